// A thin yellow bar that slides in at the top of a window or pane to tell the user something
// that invites an action: an HTML message (a click on it runs the owner's handler) and a
// close mark "X" at its right. The pane is freed when it closes (by "X", by its timer or by
// its owner); owners hold it by QPointer, since a timer close calls no handler of theirs.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;
class QVariantAnimation;
class TZoHtmlLabel;
class TzoChromePanel;

using TMsgPaneHandler = std::function<void()>;

class TfraMsgPane : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PaneHeight = 33;

    explicit TfraMsgPane(QWidget* aOwner);

    // Stops the close timer and frees the pane (after the event being handled); no handler
    // is called. Closing twice closes once.
    void CloseMsgPane();
    bool IsClosing() const { return FClosing; }

    TzoChromePanel* MsgPanel() const { return FPnlMsg; }
    TZoHtmlLabel* MsgLabel() const { return FLblMsg; }
    QLabel* CloseLabel() const { return FLblClose; }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    friend TfraMsgPane* ShowMsgPane(const QString&, QWidget*, bool, TMsgPaneHandler,
                                    TMsgPaneHandler, int, int);

    void lblCloseClick();
    void SetCloseHot(bool aHot);
    void SetMsgHot(bool aHot);

    TzoChromePanel* FPnlMsg;
    TZoHtmlLabel* FLblMsg;
    QLabel* FLblClose;
    QTimer* FCloseTimer = nullptr;
    QPointer<QVariantAnimation> FSlideIn;
    TMsgPaneHandler FPaneCloseEventHandler;
    TMsgPaneHandler FMsgClickHandler;
    bool FClosing = false;
};

// Shows aMsg (markup: data in it is escaped by the caller) in a pane at the top of aOwner:
// inserted at row aTop of aOwner's box layout (0: above everything else), or placed at
// y = aTop across aOwner's width when it has no box layout. With aOnMsgClick the message is
// clickable and shows a hand cursor; aOnPaneClose runs when the user closes the pane with
// "X"; a non-zero aCloseAfterMs closes the pane after that long. aAnimate slides it open
// over 300 ms. Returns nullptr without an owner.
TfraMsgPane* ShowMsgPane(const QString& aMsg, QWidget* aOwner, bool aAnimate,
                         TMsgPaneHandler aOnPaneClose, TMsgPaneHandler aOnMsgClick,
                         int aCloseAfterMs, int aTop);
