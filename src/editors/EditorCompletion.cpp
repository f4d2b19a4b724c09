/*
 * Connects one code editor to the completion list window. ShowWindow asks the hooks for the
 * context at the caret and for matching items, then opens the list; accepting an item comes back
 * through AcceptCodeCompleteItem, which replaces the target text. Every text change is noted in a
 * ring of edit positions, which lets an open list follow typing before a new parse is ready and
 * tells how much of the text's start is unchanged since a revision. Contexts count characters from
 * 1, the editor from 0.
 */
#include "editors/EditorCompletion.h"

#include "editors/ZoCodeEditor.h"
#include "interfaces/ICodeCompListWindow.h"
#include "lang/CodeCompItemsProviders.h"
#include "lang/CodeCompleteIntf.h"
#include "lang/CompletionData.h"
#include "lang/ZoStrUtils.h"

#include <QKeyEvent>

#include <algorithm>

TCodeCompTextReader EditorTextReader(const TzoCodeEditor& aEditor)
{
    return [&aEditor](int aFirst, int aLast) -> std::string {
        // Callers give a 1-based range with both ends included, the editor takes a 0-based one
        // with the end left out: 3 to 5 becomes 2 to 5, three characters. The editor is held by
        // reference and must outlive the reader.
        if (aFirst < 1 || aLast < aFirst)
            return {};
        return aEditor.GetTextRange_CharPos(aFirst - 1, aLast).toStdString();
    };
}

void TEditorCompletion::RegisterProgramProviders(TCodeCompMgr& aMgr)
{
    aMgr.RegisterCodeCompProvder(std::make_shared<TCssCodeCompItemsProvider>(CompletionDataCss()));
    aMgr.RegisterCodeCompProvder(std::make_shared<THtmlCodeCompItemsProvider>(
        CompletionDataHtmlElements(), CompletionDataHtmlAttrNames()));
}

TEditorCompletion::TEditorCompletion(TzoCodeEditor& aEditor, THooks aHooks, QObject* aParent)
    : QObject(aParent), FEditor(aEditor), FHooks(std::move(aHooks))
{
    // Each insert or delete is one revision of the text.
    connect(&FEditor, &TzoCodeEditor::TextModified, this,
            [this](int, int aPosition, int) { NoteEdit(aPosition); });
}

TEditorCompletion::~TEditorCompletion()
{
    // The window was given this object when it opened, so it must not stay up after it.
    if (ICodeCompListWindow* list = IsListShowingForMe() ? List() : nullptr)
        list->HideListWindow();
}

ICodeCompListWindow* TEditorCompletion::List() const
{
    return FHooks.List ? FHooks.List() : nullptr;
}

bool TEditorCompletion::IsListShowingForMe() const
{
    const ICodeCompListWindow* list = List();
    // The flag outlasts a list that closes without an accept, so the window is asked as well.
    return FShownByMe && list && list->IsDisplaying();
}

bool TEditorCompletion::GetCodeCompleteContextAtCursor(TCodeCompContext& aToken) const
{
    return FHooks.ContextAtCaret && FHooks.ContextAtCaret(aToken);
}

int TEditorCompletion::GetCurrentLinePixelHeight() const
{
    return FEditor.GetCurrentLinePixelHeight();
}

bool TEditorCompletion::ShowWindow(bool aForceShow)
{
    ICodeCompListWindow* list = List();
    if (!list || list->IsDisplaying() || (FHooks.IsFormActive && !FHooks.IsFormActive()))
        return false;
    TCodeCompContext context;
    if (!GetCodeCompleteContextAtCursor(context))
        return false;
    // A list the user asks for may open with nothing typed yet; an automatic one needs a valid
    // context.
    if (aForceShow)
        context.AllowBlankToken = true;
    else if (!context.IsValid())
        return false;
    TCodeCompItemList items;
    if (!FHooks.Items || !FHooks.Items->QueryCodeCompItems(context, nullptr, items, true))
        return false;
    // The flag and the context are recorded before the window opens, so that code running during
    // that call already finds them.
    FShownByMe = true;
    HandedToList(context);
    list->ShowListWindow(context, items, FEditor.GetCurrentPoint_LineBottom(true), this);
    return list->IsDisplaying();
}

bool TEditorCompletion::TryAutoShow(bool aModified)
{
    const qint64 revision = FHooks.Revision ? FHooks.Revision() : 0;
    // Revisions up to the last accepted item are skipped, or the insertion itself would open the
    // list again.
    if (!aModified || revision <= FAcceptedRevision || !FEditor.hasFocus())
        return false;
    if (IsListShowingForMe()) {
        UpdateList();
        return true;
    }
    return ShowWindow(false);
}

void TEditorCompletion::UpdateList()
{
    if (!IsListShowingForMe())
        return;
    ICodeCompListWindow* list = List();
    TCodeCompContext context;
    if (GetCodeCompleteContextAtCursor(context)) {
        HandedToList(context);
        list->HandleNewCodeCompleteContext(context);
    } else {
        list->HideListWindow();
    }
}

void TEditorCompletion::FollowTyping()
{
    // Cleared first, so that an edit made from here on can queue another call.
    FFollowTypingQueued = false;
    if (!IsListShowingForMe() || !FEditor.isVisible())
        return;
    TCodeCompContext context;
    // When neither source yields a context the list is left as it is, whereas UpdateList would
    // hide it.
    if (GetCodeCompleteContextAtCursor(context) || FollowWithinTarget(context)) {
        HandedToList(context);
        List()->HandleNewCodeCompleteContext(context);
    }
}

void TEditorCompletion::HandedToList(const TCodeCompContext& aContext)
{
    FListContext = aContext;
    // Edits numbered from this count on are the ones made after the context was taken.
    FListEditCount = FEditCount;
}

// Rebuilds the context from the last one handed to the list, without a parse. With TargetStart 11,
// "co" typed up to caret 12 and "lor: red" after it, where ":" ends a target, the token is
// "color", the match string "co" and TargetEnd 15.
bool TEditorCompletion::FollowWithinTarget(TCodeCompContext& aContext) const
{
    const int start = FListContext.TargetStart - 1; // 0-based
    const int caret = FEditor.GetCurrentPos_Char();
    // With more edits than the ring has slots, some positions are overwritten and can no longer be
    // checked.
    if (start < 0 || caret < start || FEditCount - FListEditCount > qint64(FEditStarts.size()))
        return false;
    // An edit before the target would have shifted its start, so the old context no longer fits.
    for (qint64 i = FListEditCount; i < FEditCount; ++i)
        if (FEditStarts[static_cast<std::size_t>(i % qint64(FEditStarts.size()))] < start)
            return false;
    const std::string& ends = FListContext.TerminatingChars;
    const auto inTarget = [&ends](QChar aChar) {
        return !aChar.isSpace() &&
               (aChar.unicode() > 0x7f || ends.find(char(aChar.unicode())) == std::string::npos);
    };
    const QString typed = FEditor.GetTextRange_CharPos(start, caret);
    if (!std::all_of(typed.begin(), typed.end(), inTarget))
        return false;
    // The rest of the target after the caret, as far as a character that ends it.
    constexpr int MaxTargetTail = 256;
    const QString after =
        FEditor.GetTextRange_CharPos(caret, std::min(caret + MaxTargetTail, FEditor.GetCharCount()));
    const qsizetype tail = std::find_if_not(after.begin(), after.end(), inTarget) - after.begin();
    aContext = FListContext;
    aContext.MatchStr = typed.toStdString();
    aContext.TargetToken = aContext.MatchStr + after.left(tail).toStdString();
    // Positions count whole characters, but a QString counts UTF-16 units; a character outside the
    // basic plane has two of those, hence the conversion.
    aContext.TargetEnd = caret + int(after.left(tail).toUcs4().size());
    // Erased back to where the target starts: the showing list offers everything again.
    if (typed.isEmpty())
        aContext.AllowBlankToken = true;
    return true;
}

void TEditorCompletion::NoteEdit(int aBytePos)
{
    // Told as the change begins: the characters before it are the same before and after.
    FEditStarts[static_cast<std::size_t>(FEditCount % qint64(FEditStarts.size()))] =
        FEditor.BytePosToCharPos(aBytePos);
    ++FEditCount;
    // Once the key's edits are in, before the control paints them: the list then repaints
    // with the text, not one update later.
    if (IsListShowingForMe() && !FFollowTypingQueued) {
        // One key can cause several edits; the flag lets them share one queued call.
        FFollowTypingQueued = true;
        QMetaObject::invokeMethod(this, [this] { FollowTyping(); }, Qt::QueuedConnection);
    }
}

// Gives the length of the text's start that no edit has touched since aRevision, as the smallest
// edit position: edits at 40, 12 and 55 give 12. This relies on each edit raising the revision by
// exactly one.
int TEditorCompletion::UnchangedCharsSince(qint64 aRevision) const
{
    const qint64 since = (FHooks.Revision ? FHooks.Revision() : 0) - aRevision;
    if (since <= 0)
        return THtmlCodeCompContextParser::ModelIsCurrent;
    // Some of the edits are not in the ring, so no part of the text can be vouched for.
    if (since > std::min(FEditCount, qint64(FEditStarts.size())))
        return 0;
    int unchanged = THtmlCodeCompContextParser::ModelIsCurrent;
    for (qint64 i = FEditCount - since; i < FEditCount; ++i)
        unchanged = std::min(unchanged, FEditStarts[static_cast<std::size_t>(i % qint64(FEditStarts.size()))]);
    return unchanged;
}

bool TEditorCompletion::KeyDown(const QKeyEvent& aEvent)
{
    if (!IsListShowingForMe())
        return false;
    bool handled = false;
    List()->HandleShortcut(aEvent, handled);
    return handled;
}

void TEditorCompletion::AcceptCodeCompleteItem(const TCodeCompItem& aCCItem,
                                               const TCodeCompContext& aCCContext)
{
    // Cleared before the text changes, so that NoteEdit does not queue an update of the list for
    // the insertion.
    FShownByMe = false;
    if (aCCItem.Content.empty())
        return;
    const int start = aCCContext.TargetStart - 1; // 0-based character positions
    const bool blank = !HasNonWhitespace(aCCContext.TargetToken);
    // The text under the target changed since the context was made: nothing goes in.
    if (!blank && FEditor.GetTextRange_CharPos(start, aCCContext.TargetEnd).toStdString() !=
                      aCCContext.TargetToken)
        return;
    // The item and whatever the language adds to it undo in one step.
    FEditor.BeginUndoAction();
    // A blank target is not replaced: the item goes in at its start and the blanks stay.
    if (blank)
        FEditor.SetSel_CharPos(start, start, false);
    else
        FEditor.SetSel_CharPos(start, aCCContext.TargetEnd, false);
    FEditor.ReplaceSel(QString::fromStdString(aCCItem.Content));
    // CaretPos counts from 1 within the item: for "url()" inserted at 10, a CaretPos of 5 puts the
    // caret at 14, between the parentheses.
    if (aCCItem.CaretPos > 0)
        FEditor.SetSel_CharPos(start + aCCItem.CaretPos - 1, start + aCCItem.CaretPos - 1, false);
    if (FHooks.ItemAccepted)
        FHooks.ItemAccepted(aCCItem, aCCContext);
    FEditor.EndUndoAction();
    // Read last, so that it also covers edits the ItemAccepted hook made.
    FAcceptedRevision = FHooks.Revision ? FHooks.Revision() : 0;
}
