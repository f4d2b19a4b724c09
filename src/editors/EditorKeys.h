// The keys and mouse gestures a code editor handles itself before its control sees them:
// Enter with the line's indentation (offered by the main window's key routing), Alt alone
// for the in-place editor, Control with the wheel for zooming and with the keypad's slash for
// the default zoom, a click in the fold margin.
#pragma once

#include <QObject>
#include <QtCore/qnamespace.h>

#include <functional>

class QKeyEvent;
class QWheelEvent;
class TzoCodeEditor;

class TEditorKeys final : public QObject
{
    Q_OBJECT

public:
    struct THandlers
    {
        // Whether the workspace's active code editor is this one and has the focus.
        std::function<bool()> IsActiveAndFocused;
        std::function<void()> ShowInplaceEditor;
        // Enter typed: true when it only typed again the line break an aid just wrote.
        std::function<bool()> EnterTypedOver;
    };

    TEditorKeys(TzoCodeEditor& aEditor, THandlers aHandlers, QObject* aParent = nullptr);

    // A key the main window offers before dispatching it; true when the editor took it
    // and the dispatch must stop.
    bool HandleShortcut(Qt::KeyboardModifiers aShift, int aKey);
    // True when the key is consumed and must not reach the control.
    bool KeyDown(QKeyEvent* aEvent);
    // True when the wheel was taken for zooming.
    bool MouseWheel(QWheelEvent* aEvent);
    void MarginClick(int aPosition);

private:
    TzoCodeEditor& FEditor;
    THandlers FHandlers;
};
