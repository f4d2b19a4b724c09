#include "editors/ZoCodeEditor.h"

#include "editors/ZoCodeEditorAccessible.h"
#include "foundation/ProcQueue.h"

#include <algorithm>

TzoCodeEditor::TzoCodeEditor(QWidget* aParent) : TzoScintilla(aParent)
{
    EnsureCharIndex();
    // With word wrap on, an edit made while the text is still being wrapped in the
    // background sends the wrapping back to the edited line: keeping every line's layout
    // turns re-wrapping the lines below from a relayout of the text (20 ms a keystroke in a
    // 100 KB page) into a lookup, for a few MB more. But Scintilla marks every kept layout
    // on every edit, so a long text keeps only the page's (FitLayoutCacheToText).
    Call(SCI_SETLAYOUTCACHE, SC_CACHE_DOCUMENT);
    FollowAccessibility();
    connect(
        this, &QsciScintillaBase::SCN_MODIFIED, this,
        [this](int aPosition, int aType, const char*, int aLength, int, int, int, int, int, int) {
            // A "before" notice is always followed by its change.
            const int performed =
                aType & (SC_PERFORMED_USER | SC_PERFORMED_UNDO | SC_PERFORMED_REDO);
            int type = 0;
            if (aType & SC_MOD_BEFOREINSERT)
                type = SC_MOD_INSERTTEXT;
            else if (aType & SC_MOD_BEFOREDELETE)
                type = SC_MOD_DELETETEXT;
            else
                return;
            // Before the change, so that it already reaches the component or not.
            FollowAccessibility();
            QueueLayoutCacheFit();
            emit TextModified(type | performed, aPosition, aLength);
        });
    TzoCodeEditorAccessible::Attach(*this);
}

TzoCodeEditor::~TzoCodeEditor() = default;

void TzoCodeEditor::FollowAccessibility()
{
    const bool listening = TzoCodeEditorAccessible::IsListening();
    if (listening == FComponentSeesChanges)
        return;
    FComponentSeesChanges = listening;
    // Scintilla sends a notice when its type shares any bit with the mask, the
    // SC_PERFORMED_* bits included: without the changes themselves, only the two "before"
    // kinds may be in it.
    Call(SCI_SETMODEVENTMASK,
         listening ? long(SC_MODEVENTMASKALL) : long(SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE));
}

void TzoCodeEditor::QueueLayoutCacheFit()
{
    // Once a turn, after the change: the notice comes before it.
    ProcQueue::EnqueueOnce(FLayoutCacheFitQueued, [this] { FitLayoutCacheToText(); }, *this);
}

void TzoCodeEditor::FitLayoutCacheToText()
{
    const int lines = GetLineCount();
    // A text hovering about the limit does not drop and rebuild its layouts back and forth.
    const bool whole = FWholeTextLayouts ? lines <= WholeTextLayoutLineLimit
                                         : lines < WholeTextLayoutLineLimit * 4 / 5;
    if (whole == FWholeTextLayouts)
        return;
    FWholeTextLayouts = whole;
    Call(SCI_SETLAYOUTCACHE, whole ? SC_CACHE_DOCUMENT : SC_CACHE_PAGE);
}

void TzoCodeEditor::EnsureCharIndex() const
{
    if ((Call(SCI_GETLINECHARACTERINDEX) & SC_LINECHARACTERINDEX_UTF32) == 0)
        Call(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF32);
}

// ---- Conversions ---------------------------------------------------------------------------

int TzoCodeEditor::CharPosToBytePos(int aCharPos) const
{
    if (aCharPos <= 0)
        return 0;
    EnsureCharIndex();
    const long line = Call(SCI_LINEFROMINDEXPOSITION, aCharPos, SC_LINECHARACTERINDEX_UTF32);
    const long lineStartChar = Call(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF32);
    const long lineStart = Call(SCI_POSITIONFROMLINE, line);
    const long bytePos = Call(SCI_POSITIONRELATIVE, lineStart, aCharPos - lineStartChar);
    // Scintilla answers 0 for a character beyond the end of the text.
    if (bytePos == 0 && aCharPos > lineStartChar)
        return GetLength();
    return int(bytePos);
}

int TzoCodeEditor::BytePosToCharPos(int aBytePos) const
{
    if (aBytePos <= 0)
        return 0;
    if (aBytePos >= GetLength())
        return GetCharCount();
    EnsureCharIndex();
    const long line = Call(SCI_LINEFROMPOSITION, aBytePos);
    const long lineStart = Call(SCI_POSITIONFROMLINE, line);
    // Counting stops at the start of the character that holds aBytePos.
    return int(Call(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF32) +
               Call(SCI_COUNTCHARACTERS, lineStart, aBytePos));
}

int TzoCodeEditor::GetCharCount() const
{
    EnsureCharIndex();
    const long lastLine = Call(SCI_GETLINECOUNT) - 1;
    return int(Call(SCI_INDEXPOSITIONFROMLINE, lastLine, SC_LINECHARACTERINDEX_UTF32) +
               Call(SCI_COUNTCHARACTERS, Call(SCI_POSITIONFROMLINE, lastLine), GetLength()));
}

// ---- Operations in character positions -----------------------------------------------------

void TzoCodeEditor::SetSel_CharPos(int aStart, int aEnd, bool aEnsureLineVisible)
{
    const int start = CharPosToBytePos(aStart);
    SetSel(start, CharPosToBytePos(aEnd));
    if (aEnsureLineVisible)
        EnsureVisibleEnforcePolicy(LineFromPosition(start));
}

int TzoCodeEditor::GetCurrentPos_Char() const
{
    return BytePosToCharPos(GetCurrentPos());
}

void TzoCodeEditor::Goto_CharPos(int aPos)
{
    GotoPos(CharPosToBytePos(aPos));
}

int TzoCodeEditor::GetSelectionStart_Char() const
{
    return BytePosToCharPos(GetSelectionStart());
}

int TzoCodeEditor::GetSelectionEnd_Char() const
{
    return BytePosToCharPos(GetSelectionEnd());
}

void TzoCodeEditor::SetCurrentPos_Char(int aPos)
{
    SetCurrentPos(CharPosToBytePos(aPos));
}

QString TzoCodeEditor::GetTextRange_CharPos(int aStart, int aEnd) const
{
    return GetTextRange(CharPosToBytePos(aStart), CharPosToBytePos(aEnd));
}

int TzoCodeEditor::LineFromCharPosition(int aPos) const
{
    return LineFromPosition(CharPosToBytePos(aPos));
}

QString TzoCodeEditor::GetTextBeforeSelection_Char(int aCount) const
{
    const int end = GetSelectionStart_Char();
    return GetTextRange_CharPos(std::max(0, end - std::max(0, aCount)), end);
}

QString TzoCodeEditor::GetTextAfterSelection_Char(int aCount) const
{
    const int start = GetSelectionEnd_Char();
    return GetTextRange_CharPos(start, start + std::max(0, aCount));
}

// ---- Caret and lines -----------------------------------------------------------------------

int TzoCodeEditor::GetCurrentLineNo() const
{
    return LineFromPosition(GetCurrentPos());
}

int TzoCodeEditor::GetCurrentColumnNo() const
{
    return GetColumn(GetCurrentPos());
}

int TzoCodeEditor::GetCurrentLinePixelHeight() const
{
    return TextHeight(GetCurrentLineNo());
}

QPoint TzoCodeEditor::GetCurrentPoint_LineTop(bool aToScreen) const
{
    const int pos = GetCurrentPos();
    const QPoint point(PointXFromPosition(pos), PointYFromPosition(pos));
    return aToScreen ? viewport()->mapToGlobal(point) : point;
}

QPoint TzoCodeEditor::GetCurrentPoint_LineBottom(bool aToScreen) const
{
    return GetCurrentPoint_LineTop(aToScreen) + QPoint(0, GetCurrentLinePixelHeight());
}

int TzoCodeEditor::GetMarginsTotalWidth() const
{
    int width = 0;
    for (int margin = 0; margin <= 4; ++margin)
        width += GetMarginWidthN(margin);
    return width;
}

bool TzoCodeEditor::IsCurrPosAtLineStart() const
{
    const int pos = GetCurrentPos();
    return pos == 0 || LineFromPosition(PositionBefore(pos)) != LineFromPosition(pos);
}

void TzoCodeEditor::ExtendSelectionToFullLine()
{
    const int startLine = LineFromPosition(GetSelectionStart());
    const int endLine = LineFromPosition(GetSelectionEnd());
    SetSel(GetLineEndPosition(endLine), PositionFromLine(startLine));
}

void TzoCodeEditor::SelectCurrentLine()
{
    Home();
    LineDownExtend();
}

// ---- Line ends -----------------------------------------------------------------------------

int TzoCodeEditor::UseDominantLineEnd()
{
    const auto* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    const int length = GetLength();
    int crlf = 0;
    int lf = 0;
    int cr = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] == '\n') {
            ++lf;
        } else if (text[i] == '\r') {
            if (i + 1 < length && text[i + 1] == '\n') {
                ++crlf;
                ++i;
            } else {
                ++cr;
            }
        }
    }
    int mode = SC_EOL_LF;
    if (crlf > 0 && crlf >= lf && crlf >= cr)
        mode = SC_EOL_CRLF;
    else if (cr > lf)
        mode = SC_EOL_CR;
    SetEolMode(mode);
    return mode;
}

// ---- Keys ----------------------------------------------------------------------------------

int TzoCodeEditor::ShiftStateToScintillaModifiers(Qt::KeyboardModifiers aShift)
{
    int modifiers = SCMOD_NORM;
    if (aShift & Qt::ShiftModifier)
        modifiers |= SCMOD_SHIFT;
    if (aShift & Qt::ControlModifier)
        modifiers |= SCMOD_CTRL;
    if (aShift & Qt::AltModifier)
        modifiers |= SCMOD_ALT;
    return modifiers << 16;
}

int TzoCodeEditor::KeyShortcutToSciShortcut(QChar aKey, Qt::KeyboardModifiers aShift)
{
    return int(aKey.toUpper().unicode()) + ShiftStateToScintillaModifiers(aShift);
}

void TzoCodeEditor::MyAssignCmdKey(QChar aKey, Qt::KeyboardModifiers aShift, int aCommand)
{
    AssignCmdKey(KeyShortcutToSciShortcut(aKey, aShift), aCommand);
}

void TzoCodeEditor::MyClearCmdKey(QChar aKey, Qt::KeyboardModifiers aShift)
{
    ClearCmdKey(KeyShortcutToSciShortcut(aKey, aShift));
}

void TzoCodeEditor::SetFocus(bool aFocus)
{
    SetSciFocus(aFocus);
    if (aFocus)
        setFocus(Qt::OtherFocusReason);
}
