#include "editors/CodeEditorCommands.h"

#include "editors/ZoCodeEditor.h"

#include <algorithm>

namespace CodeEditorCommands {

namespace {

int Utf8Length(const QString& aText)
{
    return int(aText.toUtf8().size());
}

int CodePointCount(const QString& aText)
{
    return int(aText.toUcs4().size());
}

// The end of the character that holds aBytePos: a range end never cuts a character.
int SnapToCharEnd(const TzoScintilla& aEditor, int aBytePos)
{
    const int start = aEditor.SnapToCharStart(aBytePos);
    return start < aBytePos ? aEditor.PositionAfter(start) : start;
}

bool IsBlank(QStringView aText)
{
    return std::all_of(aText.begin(), aText.end(),
                       [](QChar aChar) { return aChar == u' ' || aChar == u'\t'; });
}

QString WithoutLineEnd(QString aLine)
{
    while (aLine.endsWith(u'\n') || aLine.endsWith(u'\r'))
        aLine.chop(1);
    return aLine;
}

} // namespace

QString LineBreak(const TzoScintilla& aEditor)
{
    switch (aEditor.GetEolMode()) {
    case QsciScintillaBase::SC_EOL_CRLF:
        return QStringLiteral("\r\n");
    case QsciScintillaBase::SC_EOL_CR:
        return QStringLiteral("\r");
    default:
        return QStringLiteral("\n");
    }
}

void CenterLine(TzoCodeEditor& aEditor, int aLine)
{
    if (aEditor.GetWrapMode() == QsciScintillaBase::SC_WRAP_NONE)
        aEditor.SetFirstVisibleLine(std::max(0, aLine - aEditor.LinesOnScreen() / 2));
    else
        aEditor.VerticalCentreCaret();
}

bool SelectLine(TzoCodeEditor& aEditor, int aLineNo, int aBytePosInLine, int aByteLen,
                bool aCenterLineVertically)
{
    bool result = false;
    const int lineStart = aEditor.PositionFromLine(aLineNo);
    // Offsets from a find over other bytes, or the go-to-line's "one after the start" on an
    // empty line, must not carry the caret into a character or onto the next line.
    const int start = aEditor.SnapToCharStart(
        std::clamp(lineStart + aBytePosInLine, lineStart, aEditor.GetLineEndPosition(aLineNo)));
    if (start != aEditor.GetAnchor()) {
        aEditor.SetSel(start, SnapToCharEnd(aEditor, start + std::max(0, aByteLen)));
        aEditor.EnsureVisibleEnforcePolicy(aLineNo);
        result = true;
    }
    if (aCenterLineVertically)
        CenterLine(aEditor, aLineNo);
    return result;
}

void SelectText(TzoCodeEditor& aEditor, int aStartPos, int aLen, bool aCenterLineVertically,
                bool aBackward)
{
    const int start = std::max(0, aStartPos - 1);
    const int end = start + std::max(0, aLen);
    if (aBackward)
        aEditor.SetSel_CharPos(end, start, false);
    else
        aEditor.SetSel_CharPos(start, end, false);
    const int line = aEditor.LineFromCharPosition(start);
    aEditor.EnsureVisibleEnforcePolicy(line);
    if (aCenterLineVertically)
        CenterLine(aEditor, line);
}

void ReplaceLine(TzoCodeEditor& aEditor, int aLineNo, const QString& aLineStr)
{
    if (aLineNo < 0 || aLineNo >= aEditor.GetLineCount())
        return;
    const int start = aEditor.PositionFromLine(aLineNo);
    const bool isLast = aLineNo == aEditor.GetLineCount() - 1;
    // The last line has no line end, and saving must not gain one the user never typed.
    const int end = isLast ? aEditor.GetLength() : aEditor.PositionFromLine(aLineNo + 1);
    const QByteArray bytes = (isLast ? aLineStr : aLineStr + LineBreak(aEditor)).toUtf8();
    aEditor.Call(QsciScintillaBase::SCI_SETTARGETRANGE, start, end);
    aEditor.CallWithText(QsciScintillaBase::SCI_REPLACETARGET, long(bytes.size()), bytes);
}

void SurroundSelectionWith(TzoCodeEditor& aEditor, const QString& aPrefix, const QString& aPostfix,
                           bool aAllowEmptySel)
{
    if (aEditor.GetSelectionEmpty() && !aAllowEmptySel)
        return;
    const QString selected = aEditor.GetSelText();
    const int start = aEditor.GetSelectionStart();
    aEditor.ReplaceSel(aPrefix + selected + aPostfix);
    const int innerStart = start + Utf8Length(aPrefix);
    aEditor.SetSel(innerStart, innerStart + Utf8Length(selected));
}

bool IsSelectionSurroundedBy(const TzoCodeEditor& aEditor, const QString& aPrefix,
                             const QString& aPostfix, bool aCaseSensitive)
{
    const Qt::CaseSensitivity cs = aCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return aEditor.GetTextBeforeSelection_Char(CodePointCount(aPrefix)).compare(aPrefix, cs) == 0 &&
           aEditor.GetTextAfterSelection_Char(CodePointCount(aPostfix)).compare(aPostfix, cs) == 0;
}

void RemoveSurroundings(TzoCodeEditor& aEditor, const QString& aPrefix, const QString& aPostfix,
                        bool aCaseSensitive)
{
    if (!IsSelectionSurroundedBy(aEditor, aPrefix, aPostfix, aCaseSensitive))
        return;
    const QString selected = aEditor.GetSelText();
    // The texts around the selection are the editor's own: their lengths in bytes may
    // differ from the arguments' when the comparison ignored case.
    const int start = aEditor.GetSelectionStart() -
                      Utf8Length(aEditor.GetTextBeforeSelection_Char(CodePointCount(aPrefix)));
    const int end = aEditor.GetSelectionEnd() +
                    Utf8Length(aEditor.GetTextAfterSelection_Char(CodePointCount(aPostfix)));
    const QByteArray bytes = selected.toUtf8();
    aEditor.Call(QsciScintillaBase::SCI_SETTARGETRANGE, start, end);
    aEditor.CallWithText(QsciScintillaBase::SCI_REPLACETARGET, long(bytes.size()), bytes);
    aEditor.SetSel(start, start + int(bytes.size()));
}

void ReplaceSelectedText(TzoCodeEditor& aEditor, const QString& aStr, bool aKeepSelection)
{
    const int start = aEditor.GetSelectionStart();
    aEditor.ReplaceSel(aStr);
    if (aKeepSelection)
        aEditor.SetSel(start, start + Utf8Length(aStr));
}

void SelectWordAtCursor(TzoCodeEditor& aEditor)
{
    if (!aEditor.GetSelectionEmpty())
        return;
    aEditor.WordPartRight();
    aEditor.WordLeft();
    aEditor.WordRightEndExtend();
}

void DuplicateSelection(TzoCodeEditor& aEditor)
{
    const int anchor = aEditor.GetAnchor();
    const int caret = aEditor.GetCurrentPos();
    aEditor.SelectionDuplicate();
    aEditor.SetSel(anchor, caret);
}

namespace {

enum class TUncomment
{
    NotAComment,
    Done,
    Refused
};

// Gives back the lines of the comment CommentSelectedLines made when the selected whole
// lines are exactly that comment: running the command again must not nest it (a nested HTML
// comment shows its inner "-->" on the page).
TUncomment Uncomment(TzoCodeEditor& aEditor, const QString& aSelected, const QString& aBr,
                     const TCommentDelimiters& aDelimiters)
{
    // The blank line the command put before or after the comment may be selected with it.
    QString lines = aSelected;
    const bool blankBefore = lines.size() > aBr.size() && lines.startsWith(aBr);
    if (blankBefore)
        lines.remove(0, aBr.size());
    const bool blankAfter = lines.size() > aBr.size() && lines.endsWith(aBr);
    if (blankAfter)
        lines.chop(aBr.size());
    const qsizetype firstEnd = lines.indexOf(aBr);
    const qsizetype lastStart = lines.lastIndexOf(aBr);
    if (firstEnd <= 0 || lastStart <= firstEnd || lastStart + aBr.size() >= lines.size())
        return TUncomment::NotAComment;
    const QString first = lines.left(firstEnd);
    const QString last = lines.mid(lastStart + aBr.size());
    const QString body = lines.mid(firstEnd + aBr.size(), lastStart - firstEnd - aBr.size());
    QString start;
    QString end;
    if (!aDelimiters(body, start, end))
        return TUncomment::Refused;
    if (first != start || last != end)
        return TUncomment::NotAComment;
    int from = aEditor.GetSelectionStart();
    int to = aEditor.GetSelectionEnd();
    // The blank lines the command put around the comment go with it.
    const int br = Utf8Length(aBr);
    const auto isBreak = [&](int aPos) {
        return aPos >= 0 && aPos + br <= aEditor.GetLength() &&
               aEditor.GetTextRange(aPos, aPos + br) == aBr;
    };
    if (!blankBefore && isBreak(from - br) && (from - br == 0 || isBreak(from - 2 * br)))
        from -= br;
    if (!blankAfter && isBreak(to) && (to + br == aEditor.GetLength() || isBreak(to + br)))
        to += br;
    aEditor.SetSel(from, to);
    aEditor.ReplaceSel(body);
    aEditor.SetSel(from, from + Utf8Length(body));
    return TUncomment::Done;
}

// How far from the selected lines the delimiter lines of the comment they lie in are looked
// for.
constexpr int CommentSearchLines = 10000;

// Widens the selection, lines aFirst to aLast, to the delimiter lines of the comment the
// command made that they lie in, when they lie in one: the start delimiter's line (aStart)
// above them and the end delimiter's (aEnd) below, with no other delimiter line between.
void SelectEnclosingComment(TzoCodeEditor& aEditor, int aFirst, int aLast, const QString& aStart,
                            const QString& aEnd)
{
    const auto lineIs = [&aEditor](int aLine, const QString& aText) {
        return WithoutLineEnd(aEditor.GetLine(aLine)) == aText;
    };
    // Walks from aFrom by aStep to the line that is aWanted; -1 past aOther or the search's end.
    const auto find = [&](int aFrom, int aStep, const QString& aWanted, const QString& aOther) {
        const int lines = aEditor.GetLineCount();
        for (int line = aFrom, n = 0; line >= 0 && line < lines && n < CommentSearchLines;
             line += aStep, ++n) {
            if (lineIs(line, aWanted))
                return line;
            if (lineIs(line, aOther))
                return -1;
        }
        return -1;
    };
    const int first = lineIs(aFirst, aStart) ? aFirst : find(aFirst - 1, -1, aStart, aEnd);
    const int last = lineIs(aLast, aEnd) ? aLast : find(aLast + 1, 1, aEnd, aStart);
    if (first < 0 || last < 0 || first == last)
        return;
    aEditor.SetSel(aEditor.PositionFromLine(first), aEditor.GetLineEndPosition(last));
}

} // namespace

void CommentSelectedLines(TzoCodeEditor& aEditor, const TCommentDelimiters& aDelimiters)
{
    if (aEditor.GetSelectionEmpty() && IsBlank(WithoutLineEnd(aEditor.GetCurLine())))
        return;
    if (!aDelimiters)
        return;
    // A selection that ends at a line's start does not take that line, as in every editor.
    const int first = aEditor.LineFromPosition(aEditor.GetSelectionStart());
    int last = aEditor.LineFromPosition(aEditor.GetSelectionEnd());
    if (last > first && aEditor.GetSelectionEnd() == aEditor.PositionFromLine(last))
        --last;
    aEditor.SetSel(aEditor.PositionFromLine(first), aEditor.GetLineEndPosition(last));
    const QString br = LineBreak(aEditor);
    const QString selected = aEditor.GetSelText();
    if (Uncomment(aEditor, selected, br, aDelimiters) != TUncomment::NotAComment)
        return;
    QString start;
    QString end;
    if (!aDelimiters(selected, start, end))
        return;
    // Lines inside a comment the command made, without its delimiter lines: the comment goes.
    const int anchor = aEditor.GetAnchor();
    const int caret = aEditor.GetCurrentPos();
    SelectEnclosingComment(aEditor, first, last, start, end);
    if (aEditor.GetAnchor() != anchor || aEditor.GetCurrentPos() != caret) {
        if (Uncomment(aEditor, aEditor.GetSelText(), br, aDelimiters) != TUncomment::NotAComment)
            return;
        aEditor.SetSel(anchor, caret);
    }
    // The comment made stays selected, so that the command run again takes it away.
    const int from = aEditor.GetSelectionStart() + Utf8Length(br);
    const QString block = start + br + selected + br + end;
    aEditor.ReplaceSel(br + block + br);
    aEditor.SetSel(from, from + Utf8Length(block));
}

QString NewLineWithIndent(const TzoCodeEditor& aEditor)
{
    const QString br = LineBreak(aEditor);
    if (aEditor.IsCurrPosAtLineStart())
        return br;
    const QString line = WithoutLineEnd(aEditor.GetCurLine());
    if (IsBlank(line))
        return br + line;
    qsizetype indent = 0;
    while (indent < line.size() && (line[indent] == u' ' || line[indent] == u'\t'))
        ++indent;
    return br + line.left(indent);
}

int ParseGotoLineInput(const QString& aText, int aLineCount)
{
    bool ok = false;
    const int n = aText.trimmed().toInt(&ok);
    if (!ok || n < 0)
        return -1;
    const int line = n > 0 ? n - 1 : 0;
    return std::min(line, std::max(0, aLineCount - 1));
}

} // namespace CodeEditorCommands
