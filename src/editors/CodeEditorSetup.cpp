/*
 * Configures a code editor control by sending it Scintilla messages. Initialize runs the whole
 * sequence: text and view settings and the default style first, then the fold margin, the caret
 * line with the brace style, and the key bindings. No state is kept here; what is set lives in the
 * control. HighlightMatchingBrace works at another time, on the caret's current position, and
 * draws with the brace style set up here.
 */
#include "editors/CodeEditorSetup.h"

#include "editors/ZoCodeEditor.h"
#include "editors/ZoCodeEditorStyles.h"

#include <QByteArray>
#include <QColor>

namespace CodeEditorSetup {

namespace {

using Sci = QsciScintillaBase;

// Scintilla's colours are 0xBBGGRR.
long Bgr(unsigned aRgb)
{
    // Swaps red and blue and leaves green in place: 0xFF8040 becomes 0x4080FF.
    return long(((aRgb & 0xFF) << 16) | (aRgb & 0xFF00) | ((aRgb >> 16) & 0xFF));
}

long KeyDef(int aKey, int aModifiers)
{
    // The key sits in the low 16 bits and the modifiers above them: 'Z' with Control (2) and Shift
    // (1) gives 0x5A | 3 << 16 = 0x3005A.
    return long(aKey | (aModifiers << 16));
}

} // namespace

void SetupMarginsAndFolding(TzoCodeEditor& aEditor)
{
    aEditor.Call(Sci::SCI_SETMARGINTYPEN, 1, Sci::SC_MARGIN_SYMBOL);
    // The mask picks the marker numbers this margin draws. Bits 25 to 31 are the fold markers, so
    // lower-numbered markers stay out of it.
    aEditor.Call(Sci::SCI_SETMARGINMASKN, 1, long(0xFE000000u));
    aEditor.Call(Sci::SCI_SETMARGINWIDTHN, 1, 16);
    aEditor.Call(Sci::SCI_SETMARGINCURSORN, 1, Sci::SC_CURSORARROW);
    // A click is now reported as a margin click; in a margin that is not sensitive it would select
    // the line.
    aEditor.Call(Sci::SCI_SETMARGINSENSITIVEN, 1, 1);
    // Lines that start a fold show an arrow, right when folded and down when open. The other
    // markers are set to empty explicitly, because a marker left undefined is drawn as a circle.
    const struct
    {
        int Marker;
        int Symbol;
    } markers[] = {
        {Sci::SC_MARKNUM_FOLDER, Sci::SC_MARK_ARROW},
        {Sci::SC_MARKNUM_FOLDEREND, Sci::SC_MARK_ARROW},
        {Sci::SC_MARKNUM_FOLDEROPEN, Sci::SC_MARK_ARROWDOWN},
        {Sci::SC_MARKNUM_FOLDEROPENMID, Sci::SC_MARK_ARROWDOWN},
        {Sci::SC_MARKNUM_FOLDERSUB, Sci::SC_MARK_EMPTY},
        {Sci::SC_MARKNUM_FOLDERMIDTAIL, Sci::SC_MARK_EMPTY},
        {Sci::SC_MARKNUM_FOLDERTAIL, Sci::SC_MARK_EMPTY},
    };
    for (const auto& marker : markers)
        aEditor.Call(Sci::SCI_MARKERDEFINE, marker.Marker, marker.Symbol);
    SetFoldMarkerColors(aEditor, QColor(0xF0F0F0), QColor(0x808080), QColor(0x008000));
    // Folded heads get colours of their own, set after the common ones so that these last.
    for (int marker : {int(Sci::SC_MARKNUM_FOLDER), int(Sci::SC_MARKNUM_FOLDEREND)})
        SetMarkerColors(aEditor, marker, QColor(0xF0F0F0), QColor(0x008000), QColor(0xFF8040));
    aEditor.SendScintilla(Sci::SCI_SETPROPERTY, "fold", "1");
    aEditor.SendScintilla(Sci::SCI_SETPROPERTY, "fold.comment", "1");
    aEditor.SendScintilla(Sci::SCI_SETPROPERTY, "fold.hypertext.comment", "1");
    // Blank lines after a block stay visible when it is folded.
    aEditor.SendScintilla(Sci::SCI_SETPROPERTY, "fold.compact", "0");
}

void SetupCaretLineAndBraceStyle(TzoCodeEditor& aEditor)
{
    aEditor.Call(Sci::SCI_SETCARETLINEBACK, Bgr(0x0000FF));
    // The alpha runs from 0 to 255, so 20 only tints the line and its text stays readable.
    aEditor.Call(Sci::SCI_SETCARETLINEBACKALPHA, 20);
    aEditor.Call(Sci::SCI_SETCARETLINEVISIBLE, 1);
    // "Consolas" names no font here: the monospace font stands in for it.
    SetStyleAttributes(aEditor, Sci::STYLE_BRACELIGHT, QColor(0xFF0000), /*aBold*/ true, false,
                       false, QColor(0xCACAFF), 10);
}

void SetupKeyBindings(TzoCodeEditor& aEditor)
{
    constexpr int ctrl = Sci::SCMOD_CTRL;
    constexpr int ctrlShift = Sci::SCMOD_CTRL | Sci::SCMOD_SHIFT;
    aEditor.Call(Sci::SCI_ASSIGNCMDKEY, KeyDef('Z', ctrlShift), Sci::SCI_REDO);
    // The keys the command menu shows for Duplicate Line and the editor's zoom. Scintilla's
    // own Control+D duplicates a selection instead of its line, and its zoom keys are the
    // keypad's, which this control does not receive as such. Plus takes Shift on many layouts.
    aEditor.Call(Sci::SCI_ASSIGNCMDKEY, KeyDef('D', ctrl), Sci::SCI_LINEDUPLICATE);
    aEditor.Call(Sci::SCI_ASSIGNCMDKEY, KeyDef('+', ctrl), Sci::SCI_ZOOMIN);
    aEditor.Call(Sci::SCI_ASSIGNCMDKEY, KeyDef('+', ctrlShift), Sci::SCI_ZOOMIN);
    aEditor.Call(Sci::SCI_ASSIGNCMDKEY, KeyDef('-', ctrl), Sci::SCI_ZOOMOUT);
    // Control+Y goes too, so Control+Shift+Z, bound above, is the redo key that remains.
    const long cleared[] = {
        KeyDef('Y', ctrl),  KeyDef('T', ctrl),       KeyDef('[', ctrl), KeyDef('[', ctrlShift),
        KeyDef(']', ctrl),  KeyDef(']', ctrlShift),  KeyDef('/', ctrl), KeyDef('/', ctrlShift),
        KeyDef('\\', ctrl), KeyDef('\\', ctrlShift), KeyDef('I', ctrl), KeyDef('I', ctrlShift),
        KeyDef('L', ctrl),
    };
    for (long key : cleared)
        aEditor.Call(Sci::SCI_CLEARCMDKEY, key);
}

void Initialize(TzoCodeEditor& aEditor)
{
    aEditor.Call(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    aEditor.Call(Sci::SCI_SETWRAPVISUALFLAGS, Sci::SC_WRAPVISUALFLAG_END);
    aEditor.Call(Sci::SCI_SETSCROLLWIDTHTRACKING, 1);
    // Tracking only widens the scroll range, so it starts at 1 pixel and grows to the widest line
    // shown; a larger start would let short texts scroll sideways.
    aEditor.Call(Sci::SCI_SETSCROLLWIDTH, 1);
    aEditor.Call(Sci::SCI_SETTABWIDTH, 2);
    aEditor.Call(Sci::SCI_SETCARETLINEVISIBLEALWAYS, 1);
    aEditor.Call(Sci::SCI_SETXCARETPOLICY, Sci::CARET_JUMPS, 1);
    // CSS names and colours select as one word.
    QByteArray words(int(aEditor.Call(Sci::SCI_GETWORDCHARS)), '\0');
    // The call without a buffer gave the length, this one fills it. Setting word characters
    // replaces the whole set, so the present ones must be passed along with the two new ones.
    aEditor.Call(Sci::SCI_GETWORDCHARS, 0, reinterpret_cast<long>(words.data()));
    aEditor.CallWithText(Sci::SCI_SETWORDCHARS, 0, words + "-#");
    aEditor.Call(Sci::SCI_SETINDENTATIONGUIDES, Sci::SC_IV_LOOKFORWARD);
    SetStyleAttributes(aEditor, Sci::STYLE_DEFAULT, QColor(Qt::black), false, false, false, {}, 9);
    SetupMarginsAndFolding(aEditor);
    SetupCaretLineAndBraceStyle(aEditor);
    aEditor.Call(Sci::SCI_STYLESETFORE, Sci::STYLE_INDENTGUIDE, Bgr(0xACACAC));
    SetupKeyBindings(aEditor);
}

// The character after the caret is tried first, then the one before it. In "a(b)" with the caret
// at the end, position 4, no brace follows, so position 3 is used and its match is 1.
void HighlightMatchingBrace(TzoCodeEditor& aEditor)
{
    const auto isBrace = [&aEditor](long aPos) {
        const int c = int(aEditor.Call(Sci::SCI_GETCHARAT, aPos));
        return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
    };
    if (aEditor.hasFocus()) {
        long pos = aEditor.Call(Sci::SCI_GETCURRENTPOS);
        if (!isBrace(pos) && pos > 0 && isBrace(pos - 1))
            --pos;
        if (isBrace(pos)) {
            const long match = aEditor.Call(Sci::SCI_BRACEMATCH, pos, 0);
            if (match >= 0) {
                aEditor.Call(Sci::SCI_BRACEHIGHLIGHT, pos, match);
                return;
            }
        }
    }
    // Reached without focus, without a brace at the caret, or when the brace has no match; -1
    // twice clears the old highlight.
    aEditor.Call(Sci::SCI_BRACEHIGHLIGHT, -1, -1);
}

} // namespace CodeEditorSetup
