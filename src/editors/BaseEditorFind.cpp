// The code editor frame's part in find and replace: the snapshot of its text that
// background searches read, the exact span replaces made in it, and find-next (F3).
#include "editors/BaseEditorFrame.h"

#include "editors/FindReplaceForm.h"
#include "interfaces/CommandIds.h"
#include "editors/ZoCodeEditor.h"
#include "toolkit/ZoTransientTip.h"

namespace {

// Every edit inside is one step for Undo, however the block is left.
class TUndoActionGuard
{
public:
    explicit TUndoActionGuard(TzoCodeEditor& aEditor) : FEditor(aEditor)
    {
        FEditor.BeginUndoAction();
    }
    ~TUndoActionGuard() { FEditor.EndUndoAction(); }
    TUndoActionGuard(const TUndoActionGuard&) = delete;
    TUndoActionGuard& operator=(const TUndoActionGuard&) = delete;

private:
    TzoCodeEditor& FEditor;
};

} // namespace

TEditorTextSnapshot TfraBaseEditor::GetTextSnapshot() const
{
    // A search of every open editor asks again on each keystroke of its query.
    if (FSnapshot.Revision != TextRevision())
        FSnapshot = {Editor()->GetTextBytes(), TextRevision()};
    return FSnapshot;
}

bool TfraBaseEditor::ReplaceTextSpans(qint64 aRevision, const TEditorByteEdits& aEdits)
{
    if (aRevision != TextRevision())
        return false;
    const qint64 length = Editor()->GetLength();
    qint64 limit = length;
    for (auto it = aEdits.crbegin(); it != aEdits.crend(); ++it) {
        if (it->BytePos < 0 || it->ByteLen < 0 || it->BytePos + it->ByteLen > limit)
            return false; // unsorted, overlapping or outside the text: nothing is changed
        limit = it->BytePos;
    }
    if (aEdits.isEmpty())
        return true;
    TUndoActionGuard undoStep(*Editor());
    // Last to first, so that each span's position still holds when its turn comes.
    for (auto it = aEdits.crbegin(); it != aEdits.crend(); ++it) {
        Editor()->Call(QsciScintillaBase::SCI_SETTARGETRANGE, long(it->BytePos),
                       long(it->BytePos + it->ByteLen));
        Editor()->CallWithText(QsciScintillaBase::SCI_REPLACETARGET, long(it->Utf8.size()),
                               it->Utf8);
    }
    return true;
}

void TfraBaseEditor::FindNextMatch()
{
    TfrmFindReplace* findWindow = FServices.GetFindWindow();
    if (!findWindow || !findWindow->HasQueryString()) {
        ExecMenuItemByCommandId(CmdId::Find);
        return;
    }
    // From the selection's end: the selected match is not found again, an adjacent one is,
    // and an empty match at the caret is passed over so that F3 moves on.
    TfrmFindReplace::TFindNextMatch match;
    const auto outcome =
        findWindow->FindNext(GetTextSnapshot().Utf8, Editor()->GetSelectionEnd(),
                            Editor()->GetSelectionEmpty(), match, GetFileNameOrUrl());
    if (outcome == TfrmFindReplace::TFindNextOutcome::Found)
        SelectText(match.CharPos + 1, match.CharLen, /*aCenterLineVertically*/ true,
                   /*aBackward*/ false);
    else if (outcome == TfrmFindReplace::TFindNextOutcome::NotFound)
        ShowTransientTip(
            QStringLiteral("Can't find the next match. Maybe go to file beginning and try again."),
            500, 200, 3000);
    else
        ShowTransientTip(match.Message, 500, 200, 3000);
}
