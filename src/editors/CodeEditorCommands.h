// The editing commands of the code editors that do more than send one message to the
// control. Each works on the control alone, so that a frame's operation is one call and
// the commands can be tested on a bare control.
//
// Byte positions that come from outside (find results, line offsets) are moved to
// character boundaries before they reach the control; line breaks the commands insert
// are the control's end-of-line mode, which the frame sets to the file's dominant one.
#pragma once

#include <QString>

#include <functional>

class TzoScintilla;
class TzoCodeEditor;

namespace CodeEditorCommands {

// The line break the control writes for its end-of-line mode.
QString LineBreak(const TzoScintilla& aEditor);

// Scrolls so that aLine sits in the middle of the view; with word wrap on, the caret's
// display line is centred instead, since document lines no longer map to view lines.
void CenterLine(TzoCodeEditor& aEditor, int aLine);

// Selects aByteLen bytes from aBytePosInLine bytes into line aLineNo (both moved to
// character boundaries and kept within the line's text for the start) and makes the line
// visible. False, selection untouched, when the start equals the anchor. Centres the line
// when asked, either way.
bool SelectLine(TzoCodeEditor& aEditor, int aLineNo, int aBytePosInLine, int aByteLen,
                bool aCenterLineVertically);

// aStartPos counts characters from 1. With aBackward the caret ends at the start.
void SelectText(TzoCodeEditor& aEditor, int aStartPos, int aLen, bool aCenterLineVertically,
                bool aBackward);

// Line aLineNo's text becomes aLineStr; its line end becomes the control's line break. The
// last line, which has no line end, gets none. Nothing for a line that does not exist.
void ReplaceLine(TzoCodeEditor& aEditor, int aLineNo, const QString& aLineStr);

// Nothing for an empty selection unless aAllowEmptySel; the selected text stays selected.
void SurroundSelectionWith(TzoCodeEditor& aEditor, const QString& aPrefix, const QString& aPostfix,
                           bool aAllowEmptySel);
bool IsSelectionSurroundedBy(const TzoCodeEditor& aEditor, const QString& aPrefix,
                             const QString& aPostfix, bool aCaseSensitive);
void RemoveSurroundings(TzoCodeEditor& aEditor, const QString& aPrefix, const QString& aPostfix,
                        bool aCaseSensitive);

void ReplaceSelectedText(TzoCodeEditor& aEditor, const QString& aStr, bool aKeepSelection);
// With an empty selection: the word at the caret becomes selected.
void SelectWordAtCursor(TzoCodeEditor& aEditor);
// The copy follows the selection, which stays as it was.
void DuplicateSelection(TzoCodeEditor& aEditor);

// Asked for the comment delimiters of the selected text: false when there are none.
using TCommentDelimiters =
    std::function<bool(const QString& aSelText, QString& aStart, QString& aEnd)>;
// Widens the selection to whole lines (a selection ending at a line's start leaves that line
// out) and wraps them in a comment on lines of their own, which stays selected. Lines that
// are exactly such a comment (its delimiter lines, with or without the blank lines put
// around them), or lie inside one, get the comment's lines back instead, selected. Nothing
// when nothing is selected and the caret's line is blank.
void CommentSelectedLines(TzoCodeEditor& aEditor, const TCommentDelimiters& aDelimiters);

// What Enter with indentation inserts: a line break, then nothing at a line start, else
// the line's leading blanks, or the whole line when it holds only blanks.
QString NewLineWithIndent(const TzoCodeEditor& aEditor);

// The 0-based line that the go-to-line box's text names in a text of aLineCount lines:
// 0 and 1 both the first line, numbers past the end the last; -1 for anything but a
// non-negative whole number.
int ParseGotoLineInput(const QString& aText, int aLineCount);

} // namespace CodeEditorCommands
