// Stops an editor's caret from blinking once the user has left the editor alone for a while
// (it then stays shown), and lets it blink again at the next key, click or focus.
//
// Every blink repaints the caret, and in a window that also holds the preview Qt 6.4
// composes the whole window anew for each repaint (the web view is a texture-based widget,
// and a native child window for the editor is flushed through the same composition on this
// Qt version). With a software renderer that is about 30 ms of CPU per blink, so a caret
// blinking for ever kept an idle program at 5 to 7 % of a core. GTK stops the caret after
// 10 s in the same way.
#pragma once

#include <QObject>

class QTimer;
class TzoScintilla;

class TCaretBlinkTimeout : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 10000;

    // Watches aEditor, which becomes its parent.
    explicit TCaretBlinkTimeout(TzoScintilla* aEditor);

    // 0 lets the caret blink for ever.
    void SetTimeoutMs(int aTimeoutMs);
    int TimeoutMs() const { return FTimeoutMs; }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void Resume();
    void Stop();

    TzoScintilla* FEditor; // parent
    QTimer* FTimer;        // child
    int FTimeoutMs = DefaultTimeoutMs;
    // The blink period taken away by Stop, given back by Resume; 0 while the caret blinks
    // as it was told to (or not at all, where the desktop turned blinking off).
    int FStoppedPeriodMs = 0;
};
