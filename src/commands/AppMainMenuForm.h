// The window that shows the searchable menu: a borderless pop-up hosting one
// TfraSearchableMenu, dropped down below a toolbar button, at a screen point (the caret) or
// centred on the main window, and closed by Esc, a click outside or a command run from it.
// It is also the last stage of key routing: HandleShortcut runs the catalogue's command
// bound to a key. One per process.
//
// As a pop-up it leaves the active window as it was; key routing leaves what is typed into
// it alone.
#pragma once

#include "toolkit/BaseForm.h"

#include <QPointer>
#include <QtCore/qnamespace.h>

class IMenuDataProvider;
class QLabel;
class TfraSearchableMenu;

class TfrmAppMainMenu final : public TfrmBase
{
    Q_OBJECT

public:
    static constexpr const char* KeyHint = "Press ↓ ↑ → ← ↵ Esc";

    // The single window over aCatalogue, made hidden on first use (and made anew for
    // another catalogue).
    static TfrmAppMainMenu& Inst(IMenuDataProvider& aCatalogue);
    // nullptr when none was made.
    static TfrmAppMainMenu* Existing();
    // Frees the window; the program does it before the application object goes.
    static void FreeInst();

    explicit TfrmAppMainMenu(IMenuDataProvider& aCatalogue);
    ~TfrmAppMainMenu() override;

    // With aAnchor below it, else at the screen point (aX, aY); one category (aCatOnly) or
    // all of them (empty). The window is kept on the screen, above the point when it would
    // run off below.
    void ShowAtScreenPoint(QWidget* aAnchor, int aX, int aY, const QString& aCatOnly);
    // Centred on aMainForm; the display mode, search text and focus stay as they were.
    void ShowAtMainFormCenter(const QWidget* aMainForm);
    // Runs the catalogue's command bound to the key: aCancelDispatch becomes true when there
    // is one, unless the command hands the key back.
    virtual void HandleShortcut(Qt::KeyboardModifiers aShift, int aKey, bool& aCancelDispatch);
    bool IsDroppedDown() const { return isVisible(); }

    TfraSearchableMenu* MenuFrame() const { return FMenuFrame; }
    QWidget* AnchorControl() const { return FAnchor.data(); }

    // Where a aSize window asked for at aTopLeft goes on aScreen: moved up to end at aAboveY
    // when it would run off below, then moved inside the screen.
    static QRect PlaceOnScreen(const QPoint& aTopLeft, const QSize& aSize, int aAboveY,
                               const QRect& aScreen);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void hideEvent(QHideEvent* aEvent) override;
    // The pop-up takes every mouse move while it shows; the control under the pointer
    // outside it is told that the pointer entered it (the toolbar's category buttons switch
    // the menu when the pointer rests on one).
    void mouseMoveEvent(QMouseEvent* aEvent) override;

private:
    void DropDownAt(const QPoint& aTopLeft, int aAboveY);
    // True when the key was the window's own (Esc, Left or Right in the empty search box).
    bool FormKeyDown(const QKeyEvent& aKey);

    IMenuDataProvider& FCatalogue;
    TfraSearchableMenu* FMenuFrame;
    QLabel* lblKeyHint;
    QPointer<QWidget> FAnchor;
    QPointer<QWidget> FHoveredOutside;
};
