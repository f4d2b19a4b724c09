// The text control inside every code editor: the editing component with an interface in
// character positions on top of its byte positions, caret geometry and key-binding
// helpers. Its style sets live in ZoCodeEditorStyles.h.
//
// A character position is a 0-based count of code points, one per UTF-8 sequence, in the
// whole current text; an emoji counts as one. The conversions ask Scintilla's own
// per-line character index, so each costs a walk over at most one line, never a copy of
// the text.
//
// Inserts and deletes are announced by TextModified, not by the component's SCN_MODIFIED
// for them: the component handles each of those notices by counting the characters from
// the start of the text to the change (40 ms an edit near the end of a 20 MB file). The
// control keeps them off while no assistive technology listens (which needs them), and
// passes on the notices Scintilla sends as a change begins.
#pragma once

#include "editors/ZoScintilla.h"

#include <QChar>
#include <QPoint>
#include <QString>
#include <QtCore/qnamespace.h>

class TzoCodeEditor : public TzoScintilla
{
    Q_OBJECT

public:
    explicit TzoCodeEditor(QWidget* aParent = nullptr);
    ~TzoCodeEditor() override;

    // ---- Conversions ---------------------------------------------------------------------
    // The byte offset at which character aCharPos begins: 0 for 0 or less, the byte
    // length for positions at or past the number of characters.
    int CharPosToBytePos(int aCharPos) const;
    // The index of the character that holds byte aBytePos; the number of characters for
    // positions at or past the end, 0 for 0 or less.
    int BytePosToCharPos(int aBytePos) const;
    int GetCharCount() const;

    // ---- Operations in character positions -------------------------------------------------
    // Anchor at aStart, caret at aEnd; with aEnsureLineVisible the line of aStart is
    // unfolded and scrolled to as the visible policy says.
    virtual void SetSel_CharPos(int aStart, int aEnd, bool aEnsureLineVisible);
    virtual int GetCurrentPos_Char() const;
    // Caret there, selection empty, scrolled into view.
    virtual void Goto_CharPos(int aPos);
    virtual int GetSelectionStart_Char() const;
    virtual int GetSelectionEnd_Char() const;

    // Caret there, anchor unchanged.
    void SetCurrentPos_Char(int aPos);
    QString GetTextRange_CharPos(int aStart, int aEnd) const;
    int LineFromCharPosition(int aPos) const;
    // The aCount characters that end at the selection start / begin at the selection end
    // (fewer near the ends of the text).
    QString GetTextBeforeSelection_Char(int aCount) const;
    QString GetTextAfterSelection_Char(int aCount) const;

    // ---- Caret and lines -------------------------------------------------------------------
    int GetCurrentLineNo() const;
    // The caret's column as Scintilla counts it (a tab advances to the next tab stop).
    int GetCurrentColumnNo() const;
    int GetCurrentLinePixelHeight() const;
    // The caret at the top of its line, in viewport pixels or, with aToScreen, on screen.
    QPoint GetCurrentPoint_LineTop(bool aToScreen) const;
    QPoint GetCurrentPoint_LineBottom(bool aToScreen) const;
    int GetMarginsTotalWidth() const;
    // True when the caret is at 0 or the position before it lies on another line.
    bool IsCurrPosAtLineStart() const;
    // From the start of the selection start's line to the end (before the line end) of the
    // selection end's line; the caret goes to the start.
    void ExtendSelectionToFullLine();
    // Caret to the line start, then the selection extended one line down.
    void SelectCurrentLine();

    // ---- Line ends -------------------------------------------------------------------------
    // Counts the text's CRLF, LF and lone CR line ends and makes the most frequent one what
    // Enter and every inserted line break write (LF for a text without any; on a tie the
    // order is CRLF, LF, CR). Returns the SC_EOL_* mode chosen. Call after loading a file.
    int UseDominantLineEnd();

    // ---- Keys ------------------------------------------------------------------------------
    // (shift 1, control 2, alt 4) shifted left by 16, as Scintilla's key definitions want.
    static int ShiftStateToScintillaModifiers(Qt::KeyboardModifiers aShift);
    // The upper-cased character's code plus the modifiers: 'z' and 'Z' name the same key.
    static int KeyShortcutToSciShortcut(QChar aKey, Qt::KeyboardModifiers aShift);
    void MyAssignCmdKey(QChar aKey, Qt::KeyboardModifiers aShift, int aCommand);
    void MyClearCmdKey(QChar aKey, Qt::KeyboardModifiers aShift);

    // Scintilla's focus flag; with aFocus the control also takes the keyboard focus.
    void SetFocus(bool aFocus);

    // Up to this many lines the control keeps the layout of every line, past it only the
    // page's: Scintilla marks every kept layout on every edit, 11 ms a keystroke in the
    // 157,000 lines of a 20 MB page.
    static constexpr int WholeTextLayoutLineLimit = 10000;

signals:
    // aLength bytes are inserted (aModificationType has SC_MOD_INSERTTEXT) or deleted
    // (SC_MOD_DELETETEXT) at aPosition, by the user, an undo or a redo (the SC_PERFORMED_*
    // bits). Sent as the change begins: the text still reads as before, and must not be
    // changed from here.
    void TextModified(int aModificationType, int aPosition, int aLength);

private:
    // Scintilla keeps the index only while someone asks for it; a document swapped in
    // through SCI_SETDOCPOINTER starts without one.
    void EnsureCharIndex() const;
    // Lets the component see the changes themselves exactly while assistive technology
    // listens.
    void FollowAccessibility();
    void QueueLayoutCacheFit();
    void FitLayoutCacheToText();

    bool FComponentSeesChanges = true;
    bool FLayoutCacheFitQueued = false;
    bool FWholeTextLayouts = true;
};
