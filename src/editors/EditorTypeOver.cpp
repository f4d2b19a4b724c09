/*
 * Compares each typed character with what an aid wrote around the caret and swallows those that
 * repeat it. KeyDown passes only plain typing to KeyTyped, which tries the text behind the caret
 * first, then the text ahead. The editor's TextModified signal moves the ahead position along with
 * edits or drops the record. AidWrote must follow the aid's own edits, since any later edit drops
 * the text behind.
 */
#include "editors/EditorTypeOver.h"

#include "editors/ZoCodeEditor.h"

#include <QKeyEvent>

namespace {

bool IsLineBreak(QChar aChar)
{
    return aChar == u'\r' || aChar == u'\n';
}

// The first character of aText (one or two UTF-16 units).
QString FirstChar(const QString& aText)
{
    return aText.left(aText.size() > 1 && aText.at(0).isHighSurrogate() ? 2 : 1);
}

// Scintilla positions count UTF-8 bytes, QString counts UTF-16 units: "é" is one unit but two
// bytes.
int Utf8Length(const QString& aText)
{
    return int(aText.toUtf8().size());
}

} // namespace

TEditorTypeOver::TEditorTypeOver(TzoCodeEditor& aEditor) : FEditor(aEditor)
{
    connect(
        &FEditor, &TzoCodeEditor::TextModified, this,
        [this](int aType, int aPosition, int aLength) { TextModified(aType, aPosition, aLength); });
}

void TEditorTypeOver::AidWrote(const QString& aBehind, const QString& aAhead)
{
    const int caret = FEditor.GetCurrentPos();
    FBehind = aBehind;
    FBehindCaret = caret;
    FAhead = aAhead;
    FSteppedOver.clear();
    FAheadByte = FAnchorByte = aAhead.isEmpty() ? -1 : caret;
}

QString TEditorTypeOver::PendingBehind() const
{
    return FEditor.GetCurrentPos() == FBehindCaret && FEditor.GetSelectionEmpty() ? FBehind
                                                                                  : QString();
}

void TEditorTypeOver::Forget()
{
    FBehind.clear();
    FBehindCaret = -1;
    FAhead.clear();
    FSteppedOver.clear();
    FAheadByte = FAnchorByte = -1;
}

void TEditorTypeOver::TextModified(int aModificationType, int aPosition, int aLength)
{
    FBehind.clear();
    if (FAhead.isEmpty())
        return;
    const int end = aPosition + aLength;
    // With both positions at 10, inserting 3 bytes at 10 moves FAheadByte to 13, and deleting 2
    // bytes at 11 brings it back to 11. An insert at 9 ends the record.
    if ((aModificationType & QsciScintillaBase::SC_MOD_INSERTTEXT) && aPosition >= FAnchorByte &&
        aPosition <= FAheadByte)
        FAheadByte += aLength;
    else if ((aModificationType & QsciScintillaBase::SC_MOD_DELETETEXT) &&
             aPosition >= FAnchorByte && end <= FAheadByte)
        FAheadByte -= aLength;
    else
        Forget();
}

bool TEditorTypeOver::KeyDown(const QKeyEvent& aEvent)
{
    const Qt::KeyboardModifiers typing =
        Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier;
    // Keys that type nothing (Escape, Backspace, the arrows) leave the aid's text as it is.
    const QString text = aEvent.text();
    // Enter and Tab are control characters that do type text, so they pass; Ctrl or Alt held down
    // does not.
    if ((aEvent.modifiers() & ~typing) != Qt::NoModifier || text.isEmpty() ||
        (text.at(0).category() == QChar::Other_Control && text != QStringLiteral("\r") &&
         text != QStringLiteral("\t")))
        return false;
    return KeyTyped(text);
}

bool TEditorTypeOver::KeyTyped(const QString& aText)
{
    if (aText.isEmpty() || !FEditor.GetSelectionEmpty())
        return false;
    const int caret = FEditor.GetCurrentPos();
    const QString typed = FirstChar(aText);
    if (typed.size() != aText.size())
        return false;

    if (!FBehind.isEmpty() && caret == FBehindCaret) {
        // Enter stands for the aid's whole line break, whichever line end it wrote.
        qsizetype taken = 0;
        if (IsLineBreak(typed.at(0)) && IsLineBreak(FBehind.at(0)))
            taken = FBehind.startsWith(QLatin1String("\r\n")) ? 2 : 1;
        else if (FBehind.startsWith(typed))
            taken = typed.size();
        if (taken > 0) {
            // With "li>" behind, typing "l" leaves "i>". Neither text nor caret changes, so the
            // next key still finds the caret at FBehindCaret.
            FBehind.remove(0, taken);
            return true;
        }
    }
    FBehind.clear();

    if (FAhead.isEmpty() || caret != FAheadByte)
        return false;
    const QString next = FirstChar(FAhead);
    if (typed == next && FEditor.GetTextRange(caret, caret + Utf8Length(next)) == next) {
        StepOver();
        return true;
    }
    // The user went another way after typing some of the aid's text again: what was
    // stepped over is theirs, and the aid's text follows what they type, whole again.
    if (!FSteppedOver.isEmpty()) {
        // With "</b>" ahead at byte 10, typing "</" moves the caret to 12; an "x" then puts "</"
        // back in at 12, and "</b>" is ahead again. The insert itself fires TextModified, which
        // shifts FAheadByte, so the strings are copied before it and the positions set after it.
        const QString stepped = FSteppedOver;
        const QString ahead = stepped + FAhead;
        FEditor.CallWithText(QsciScintillaBase::SCI_INSERTTEXT, caret, stepped.toUtf8());
        FAhead = ahead;
        FSteppedOver.clear();
        FAheadByte = caret;
        FAnchorByte = caret;
    }
    return false;
}

void TEditorTypeOver::StepOver()
{
    const QString next = FirstChar(FAhead);
    FAhead.remove(0, next.size());
    FSteppedOver += next;
    FAheadByte += Utf8Length(next);
    FEditor.GotoPos(FAheadByte);
    // Once all of it is stepped over, the same character typed again goes to the control.
    if (FAhead.isEmpty())
        Forget();
}
