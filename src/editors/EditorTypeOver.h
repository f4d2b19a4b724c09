// Text a typing aid wrote for the user, which the user's next keys may type again. What
// the aid wrote before the caret ("li>" after "</", the ">" of a completed tag name, the
// line break of a style sheet's block) is taken as typed while the next keys repeat it;
// what it wrote after the caret (a closing quote, a completed tag's end tag) is stepped
// over by the same characters typed in front of it. Whether the user leans on the aid or
// types every character, the text ends up as typed, never with the aid's part twice.
#pragma once

#include <QObject>
#include <QString>

class QKeyEvent;
class TzoCodeEditor;

class TEditorTypeOver final : public QObject
{
    Q_OBJECT

public:
    // aEditor outlives this object.
    explicit TEditorTypeOver(TzoCodeEditor& aEditor);

    // An aid has just written aBehind before the caret and aAhead after it.
    void AidWrote(const QString& aBehind, const QString& aAhead);
    // The key's text typed with nothing selected ("\r" for Enter); true when it was taken
    // here and must not reach the control.
    bool KeyTyped(const QString& aText);
    // KeyTyped for a key event, when it only types text.
    bool KeyDown(const QKeyEvent& aEvent);
    // The aid's text just before the caret, still untyped; empty when there is none.
    QString PendingBehind() const;

private:
    // An insert or delete (Scintilla's SC_MOD_* bits), as it begins.
    void TextModified(int aModificationType, int aPosition, int aLength);
    void StepOver();
    void Forget();

    TzoCodeEditor& FEditor;
    // The aid's text before the caret at FBehindCaret (a byte position); any edit ends it.
    QString FBehind;
    int FBehindCaret = -1;
    // The aid's text after the caret, from byte FAheadByte, and what of it the user typed
    // over so far. Typing between FAnchorByte (where the caret was when the aid wrote) and
    // FAheadByte moves it on; any other edit ends it.
    QString FAhead;
    QString FSteppedOver;
    int FAheadByte = -1;
    int FAnchorByte = -1;
};
