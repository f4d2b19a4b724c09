// The editing component as the code editors use it: QScintilla's bare Scintilla widget
// driven by raw SCI_* messages (QsciScintilla's own key map, brace matching and lexer
// objects would fight ours), with one typed method per message the editors send.
//
// Positions here are byte offsets into the UTF-8 document, as Scintilla counts them;
// lines and columns count from 0. Every byte position a method hands to Scintilla is
// first moved back to the start of the character that holds it, so no caret, anchor or
// range can ever sit inside a multi-byte character. Code-point positions are
// TzoCodeEditor's business.
//
// Scintilla's notifications arrive as QsciScintillaBase's SCN_* signals (SCN_MODIFIED,
// SCN_UPDATEUI, SCN_CHARADDED, SCN_MARGINCLICK, SCN_PAINTED); the input events the frames
// react to are re-emitted below. UI thread only.
#pragma once

#include <Qsci/qsciscintillabase.h>

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QString>

class QKeyEvent;
class QMouseEvent;
class QResizeEvent;
class QWheelEvent;
class TCaretBlinkTimeout;

class TzoScintilla : public QsciScintillaBase
{
    Q_OBJECT

public:
    explicit TzoScintilla(QWidget* aParent = nullptr);
    ~TzoScintilla() override;

    // Any message not wrapped below; positions passed this way are not snapped.
    long Call(unsigned int aMessage, long aWParam = 0, long aLParam = 0) const;
    long CallWithText(unsigned int aMessage, long aWParam, const QByteArray& aText) const;

    // The start of the character holding aBytePos, clamped to 0..GetLength().
    int SnapToCharStart(int aBytePos) const;

    // ---- Text ------------------------------------------------------------------------------
    QString GetText() const;
    // A copy of the document's bytes; Scintilla's buffer stays as it is.
    QByteArray GetTextBytes() const;
    // The text that Scintilla's bytes stand for, a leading U+FEFF included. Any thread.
    static QString FromSci(const char* aBytes, qsizetype aLength);
    // Replaces the whole text as one undoable step; NUL characters survive.
    void SetText(const QString& aText);
    int GetLength() const { return int(Call(SCI_GETLENGTH)); } // in bytes
    QString GetTextRange(int aStart, int aEnd) const;
    QString GetSelText() const { return GetTextRange(GetSelectionStart(), GetSelectionEnd()); }
    // The caret's line, and any line, with its line end.
    QString GetCurLine() const { return GetLine(LineFromPosition(GetCurrentPos())); }
    QString GetLine(int aLine) const;
    // The line's text up to (not including) its line end becomes aText.
    void ReplaceLineText(int aLine, const QString& aText);
    void ReplaceSel(const QString& aText) { CallWithText(SCI_REPLACESEL, 0, ToSci(aText)); }
    // The byte at aPos (0..255); 0 outside the text.
    int GetCharAt(int aPos) const;

    // ---- Caret and selection ---------------------------------------------------------------
    int GetCurrentPos() const { return int(Call(SCI_GETCURRENTPOS)); }
    void SetCurrentPos(int aPos) { Call(SCI_SETCURRENTPOS, long(Snapped(aPos))); }
    int GetAnchor() const { return int(Call(SCI_GETANCHOR)); }
    void SetAnchor(int aPos) { Call(SCI_SETANCHOR, long(Snapped(aPos))); }
    void SetSel(int aAnchor, int aCaret)
    {
        Call(SCI_SETSEL, long(Snapped(aAnchor)), long(Snapped(aCaret)));
    }
    int GetSelectionStart() const { return int(Call(SCI_GETSELECTIONSTART)); }
    int GetSelectionEnd() const { return int(Call(SCI_GETSELECTIONEND)); }
    bool GetSelectionEmpty() const { return Call(SCI_GETSELECTIONEMPTY) != 0; }
    void GotoPos(int aPos) { Call(SCI_GOTOPOS, long(Snapped(aPos))); }
    void GotoLine(int aLine) { Call(SCI_GOTOLINE, aLine); }
    int PositionFromLine(int aLine) const { return int(Call(SCI_POSITIONFROMLINE, aLine)); }
    int GetLineEndPosition(int aLine) const { return int(Call(SCI_GETLINEENDPOSITION, aLine)); }
    int LineFromPosition(int aPos) const
    {
        return int(Call(SCI_LINEFROMPOSITION, long(Snapped(aPos))));
    }
    int GetColumn(int aPos) const { return int(Call(SCI_GETCOLUMN, long(Snapped(aPos)))); }
    int PositionBefore(int aPos) const
    {
        return int(Call(SCI_POSITIONBEFORE, long(Snapped(aPos))));
    }
    int PositionAfter(int aPos) const { return int(Call(SCI_POSITIONAFTER, long(Snapped(aPos)))); }
    int GetLineCount() const { return int(Call(SCI_GETLINECOUNT)); }
    int LinesOnScreen() const { return int(Call(SCI_LINESONSCREEN)); }
    int GetFirstVisibleLine() const { return int(Call(SCI_GETFIRSTVISIBLELINE)); }
    void SetFirstVisibleLine(int aLine) { Call(SCI_SETFIRSTVISIBLELINE, aLine); }
    void EnsureVisible(int aLine) { Call(SCI_ENSUREVISIBLE, aLine); }
    // Unfolds and scrolls as the visible policy says.
    void EnsureVisibleEnforcePolicy(int aLine) { Call(SCI_ENSUREVISIBLEENFORCEPOLICY, aLine); }
    void ScrollCaret() { Call(SCI_SCROLLCARET); }
    void VerticalCentreCaret() { Call(SCI_VERTICALCENTRECARET); }
    void LineScroll(int aColumns, int aLines) { Call(SCI_LINESCROLL, aColumns, aLines); }

    // ---- Geometry (pixels in the viewport's coordinates) -----------------------------------
    int PointXFromPosition(int aPos) const
    {
        return int(Call(SCI_POINTXFROMPOSITION, 0, long(Snapped(aPos))));
    }
    int PointYFromPosition(int aPos) const
    {
        return int(Call(SCI_POINTYFROMPOSITION, 0, long(Snapped(aPos))));
    }
    // -1 when the point is outside the text.
    int PositionFromPointClose(const QPoint& aPoint) const
    {
        return int(Call(SCI_POSITIONFROMPOINTCLOSE, aPoint.x(), aPoint.y()));
    }
    int TextHeight(int aLine) const { return int(Call(SCI_TEXTHEIGHT, aLine)); }
    int GetMarginWidthN(int aMargin) const { return int(Call(SCI_GETMARGINWIDTHN, aMargin)); }
    void SetMarginWidthN(int aMargin, int aWidth) { Call(SCI_SETMARGINWIDTHN, aMargin, aWidth); }
    int GetMarginLeft() const { return int(Call(SCI_GETMARGINLEFT)); }
    void SetMarginLeft(int aWidth) { Call(SCI_SETMARGINLEFT, 0, aWidth); }

    // ---- Lexer and styles ------------------------------------------------------------------
    void SetLexer(int aLexer) { Call(SCI_SETLEXER, aLexer); }
    int GetLexer() const { return int(Call(SCI_GETLEXER)); }
    void SetLexerLanguage(const QString& aName)
    {
        CallWithText(SCI_SETLEXERLANGUAGE, 0, aName.toLatin1());
    }
    void SetProperty(const QString& aName, const QString& aValue);
    QString GetProperty(const QString& aName) const;
    // aWords separated by white space (blanks, tabs, line ends).
    void SetKeyWords(int aSet, const QString& aWords)
    {
        CallWithText(SCI_SETKEYWORDS, aSet, aWords.toUtf8());
    }
    void StyleSetFont(int aStyle, const QString& aFontName)
    {
        CallWithText(SCI_STYLESETFONT, aStyle, aFontName.toUtf8());
    }
    void StyleSetSize(int aStyle, int aPoints) { Call(SCI_STYLESETSIZE, aStyle, aPoints); }
    void StyleSetFore(int aStyle, const QColor& aColor)
    {
        SendScintilla(SCI_STYLESETFORE, static_cast<unsigned long>(aStyle), aColor);
    }
    void StyleSetBack(int aStyle, const QColor& aColor)
    {
        SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(aStyle), aColor);
    }
    void StyleSetBold(int aStyle, bool aBold) { Call(SCI_STYLESETBOLD, aStyle, aBold); }
    void StyleSetItalic(int aStyle, bool aItalic) { Call(SCI_STYLESETITALIC, aStyle, aItalic); }
    void StyleSetUnderline(int aStyle, bool aUnderline)
    {
        Call(SCI_STYLESETUNDERLINE, aStyle, aUnderline);
    }
    QColor StyleGetFore(int aStyle) const;
    QColor StyleGetBack(int aStyle) const;
    bool StyleGetBold(int aStyle) const { return Call(SCI_STYLEGETBOLD, aStyle) != 0; }
    int StyleGetSize(int aStyle) const { return int(Call(SCI_STYLEGETSIZE, aStyle)); }
    QString StyleGetFont(int aStyle) const;
    void StyleClearAll() { Call(SCI_STYLECLEARALL); }
    int GetStyleAt(int aPos) const { return int(Call(SCI_GETSTYLEAT, aPos)); }
    // Styles the range now instead of when it is painted; aEnd -1 means the end.
    void Colourise(int aStart, int aEnd);

    // ---- Folding ---------------------------------------------------------------------------
    void SetMarginTypeN(int aMargin, int aType) { Call(SCI_SETMARGINTYPEN, aMargin, aType); }
    void SetMarginMaskN(int aMargin, unsigned int aMask)
    {
        Call(SCI_SETMARGINMASKN, aMargin, long(aMask));
    }
    void SetMarginSensitiveN(int aMargin, bool aSensitive)
    {
        Call(SCI_SETMARGINSENSITIVEN, aMargin, aSensitive);
    }
    void SetMarginCursorN(int aMargin, int aCursor)
    {
        Call(SCI_SETMARGINCURSORN, aMargin, aCursor);
    }
    void MarkerDefine(int aMarker, int aSymbol) { Call(SCI_MARKERDEFINE, aMarker, aSymbol); }
    void MarkerSetFore(int aMarker, const QColor& aColor)
    {
        SendScintilla(SCI_MARKERSETFORE, static_cast<unsigned long>(aMarker), aColor);
    }
    void MarkerSetBack(int aMarker, const QColor& aColor)
    {
        SendScintilla(SCI_MARKERSETBACK, static_cast<unsigned long>(aMarker), aColor);
    }
    void MarkerSetBackSelected(int aMarker, const QColor& aColor)
    {
        SendScintilla(SCI_MARKERSETBACKSELECTED, static_cast<unsigned long>(aMarker), aColor);
    }
    void ToggleFold(int aLine) { Call(SCI_TOGGLEFOLD, aLine); }
    // aAction is SC_FOLDACTION_CONTRACT, _EXPAND or _TOGGLE.
    void FoldAll(int aAction) { Call(SCI_FOLDALL, aAction); }
    int GetFoldLevel(int aLine) const { return int(Call(SCI_GETFOLDLEVEL, aLine)); }
    bool GetFoldExpanded(int aLine) const { return Call(SCI_GETFOLDEXPANDED, aLine) != 0; }

    // ---- Look ------------------------------------------------------------------------------
    void SetCaretLineBack(const QColor& aColor) { SendScintilla(SCI_SETCARETLINEBACK, aColor); }
    void SetCaretLineBackAlpha(int aAlpha) { Call(SCI_SETCARETLINEBACKALPHA, aAlpha); }
    void SetCaretLineVisible(bool aVisible) { Call(SCI_SETCARETLINEVISIBLE, aVisible); }
    // (-1, -1) clears the highlight.
    void BraceHighlight(int aPos1, int aPos2);
    void BraceBadLight(int aPos);
    // -1 when the brace at aPos has no partner.
    int BraceMatch(int aPos) const;
    void SetWrapMode(int aMode) { Call(SCI_SETWRAPMODE, aMode); }
    int GetWrapMode() const { return int(Call(SCI_GETWRAPMODE)); }
    void SetWrapVisualFlags(int aFlags) { Call(SCI_SETWRAPVISUALFLAGS, aFlags); }
    void SetScrollWidth(int aPixels) { Call(SCI_SETSCROLLWIDTH, aPixels); }
    void SetScrollWidthTracking(bool aTracking) { Call(SCI_SETSCROLLWIDTHTRACKING, aTracking); }
    void SetTabWidth(int aColumns) { Call(SCI_SETTABWIDTH, aColumns); }
    int GetTabWidth() const { return int(Call(SCI_GETTABWIDTH)); }
    void SetXCaretPolicy(int aPolicy, int aSlop) { Call(SCI_SETXCARETPOLICY, aPolicy, aSlop); }
    void SetYCaretPolicy(int aPolicy, int aSlop) { Call(SCI_SETYCARETPOLICY, aPolicy, aSlop); }
    void SetVisiblePolicy(int aPolicy, int aSlop) { Call(SCI_SETVISIBLEPOLICY, aPolicy, aSlop); }
    void SetWordChars(const QString& aChars) { CallWithText(SCI_SETWORDCHARS, 0, aChars.toUtf8()); }
    void SetIndentationGuides(int aMode) { Call(SCI_SETINDENTATIONGUIDES, aMode); }
    void ZoomIn() { Call(SCI_ZOOMIN); }
    void ZoomOut() { Call(SCI_ZOOMOUT); }
    void SetZoom(int aZoom) { Call(SCI_SETZOOM, aZoom); }
    int GetZoom() const { return int(Call(SCI_GETZOOM)); }
    // SC_EOL_CRLF, SC_EOL_CR or SC_EOL_LF: what a typed or inserted line break writes.
    void SetEolMode(int aMode) { Call(SCI_SETEOLMODE, aMode); }
    int GetEolMode() const { return int(Call(SCI_GETEOLMODE)); }

    // ---- Commands --------------------------------------------------------------------------
    void Undo() { Call(SCI_UNDO); }
    void Redo() { Call(SCI_REDO); }
    bool CanUndo() const { return Call(SCI_CANUNDO) != 0; }
    bool CanRedo() const { return Call(SCI_CANREDO) != 0; }
    // Also marks the text unmodified.
    void EmptyUndoBuffer()
    {
        Call(SCI_EMPTYUNDOBUFFER);
        Call(SCI_SETSAVEPOINT);
    }
    void BeginUndoAction() { Call(SCI_BEGINUNDOACTION); }
    void EndUndoAction() { Call(SCI_ENDUNDOACTION); }
    void Copy() { Call(SCI_COPY); }
    void Cut() { Call(SCI_CUT); }
    void Paste() { Call(SCI_PASTE); }
    void SelectAll() { Call(SCI_SELECTALL); }
    void Tab() { Call(SCI_TAB); }
    void BackTab() { Call(SCI_BACKTAB); }
    void LineCut() { Call(SCI_LINECUT); }
    void LineCopy() { Call(SCI_LINECOPY); }
    void LineDelete() { Call(SCI_LINEDELETE); }
    void LineDuplicate() { Call(SCI_LINEDUPLICATE); }
    void SelectionDuplicate() { Call(SCI_SELECTIONDUPLICATE); }
    void UpperCase() { Call(SCI_UPPERCASE); }
    void LowerCase() { Call(SCI_LOWERCASE); }
    void DelWordLeft() { Call(SCI_DELWORDLEFT); }
    void DelWordRight() { Call(SCI_DELWORDRIGHT); }
    void DelLineLeft() { Call(SCI_DELLINELEFT); }
    void DelLineRight() { Call(SCI_DELLINERIGHT); }
    void HomeDisplay() { Call(SCI_HOMEDISPLAY); }
    void LineEndDisplay() { Call(SCI_LINEENDDISPLAY); }
    void HomeDisplayExtend() { Call(SCI_HOMEDISPLAYEXTEND); }
    void LineEndDisplayExtend() { Call(SCI_LINEENDDISPLAYEXTEND); }
    void WordPartRight() { Call(SCI_WORDPARTRIGHT); }
    void WordLeft() { Call(SCI_WORDLEFT); }
    void WordRightEndExtend() { Call(SCI_WORDRIGHTENDEXTEND); }
    void Home() { Call(SCI_HOME); }
    void LineDownExtend() { Call(SCI_LINEDOWNEXTEND); }

    // ---- State -----------------------------------------------------------------------------
    void SetReadOnly(bool aReadOnly) { Call(SCI_SETREADONLY, aReadOnly); }
    bool GetReadOnly() const { return Call(SCI_GETREADONLY) != 0; }
    bool GetModify() const { return Call(SCI_GETMODIFY) != 0; }
    // Scintilla's own focus flag (caret shown, selection drawn active).
    void SetSciFocus(bool aFocus) { Call(SCI_SETFOCUS, aFocus); }
    bool GetSciFocus() const { return Call(SCI_GETFOCUS) != 0; }
    // The caret stops blinking, and stays shown, after aTimeoutMs without a key, click or
    // focus; 0 lets it blink for ever. CaretBlinkTimeout.h says why.
    void SetCaretBlinkTimeout(int aTimeoutMs);

    // ---- Key bindings ----------------------------------------------------------------------
    // aKeyDefinition: key code plus modifiers (SCMOD_*) shifted left by 16.
    void AssignCmdKey(int aKeyDefinition, int aCommand)
    {
        Call(SCI_ASSIGNCMDKEY, aKeyDefinition, aCommand);
    }
    void ClearCmdKey(int aKeyDefinition) { Call(SCI_CLEARCMDKEY, aKeyDefinition); }

signals:
    // Before Scintilla sees the key; setting aHandled keeps it from Scintilla.
    void KeyDown(QKeyEvent* aEvent, bool& aHandled);
    void KeyUp(QKeyEvent* aEvent);
    void MouseUp(QMouseEvent* aEvent);
    // Setting aHandled keeps the wheel from scrolling the text.
    void MouseWheel(QWheelEvent* aEvent, bool& aHandled);
    void Resized();

protected:
    void keyPressEvent(QKeyEvent* aEvent) override;
    void keyReleaseEvent(QKeyEvent* aEvent) override;
    void mouseReleaseEvent(QMouseEvent* aEvent) override;
    void wheelEvent(QWheelEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;

    // The UTF-8 Scintilla stores.
    static QByteArray ToSci(const QString& aText);

private:
    // A snapped position, for the methods that take one.
    unsigned long Snapped(int aBytePos) const;

    TCaretBlinkTimeout* FCaretBlinkTimeout; // child
};
