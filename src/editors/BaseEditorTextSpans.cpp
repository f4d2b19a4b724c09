// The code editor frame's snapshot of its text for background searches, and the exact
// span replaces that find and replace makes in it.
#include "editors/BaseEditorFrame.h"

#include "editors/ZoCodeEditor.h"

namespace {

// Every edit inside is one step for Undo, however the block is left.
class TUndoActionGuard
{
public:
    explicit TUndoActionGuard(TzoCodeEditor& aEditor) : FEditor(aEditor) { FEditor.BeginUndoAction(); }
    ~TUndoActionGuard() { FEditor.EndUndoAction(); }
    TUndoActionGuard(const TUndoActionGuard&) = delete;
    TUndoActionGuard& operator=(const TUndoActionGuard&) = delete;

private:
    TzoCodeEditor& FEditor;
};

} // namespace

TEditorTextSnapshot TfraBaseEditor::GetTextSnapshot() const
{
    return {Editor()->GetTextBytes(), TextRevision()};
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
        Editor()->CallWithText(QsciScintillaBase::SCI_REPLACETARGET, long(it->Utf8.size()), it->Utf8);
    }
    return true;
}
