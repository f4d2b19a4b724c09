/*
 * Builds and runs a message bar at the top of an owner widget. ShowMsgPane makes the pane, places
 * it in the owner's box layout or directly over the owner, stores the handlers and starts the
 * optional timer and slide. Hover and clicks come back through the message label's signals and,
 * for the close mark, through eventFilter. A click on the mark runs the owner's close handler and
 * then CloseMsgPane, while the timer goes straight to CloseMsgPane. FClosing is set once and makes
 * every later close request a no-op.
 */
#include "toolkit/MsgPaneFrame.h"

#include "foundation/ZoErrorBoundary.h"
#include "toolkit/ZoAnimationUtils.h"
#include "toolkit/ZoChromePanel.h"
#include "toolkit/ZoHtmlLabel.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVariantAnimation>

namespace {

const QColor NormalColor1(254, 244, 205);
const QColor NormalColor2(254, 239, 174);
const QColor HotColor1(255, 251, 234);
const QColor HotColor2(254, 243, 203);
const QColor CloseColor(114, 114, 114);
const QColor CloseHotColor(206, 70, 49);

QString UniquePaneName(const QWidget* aOwner)
{
    // The child count is only a first guess. With children fraMsgPane1 and fraMsgPane2 left after
    // another was freed, the count 2 gives a name already taken, so the search moves on to
    // fraMsgPane3. It ends because the owner has finitely many children.
    for (qsizetype n = aOwner->children().size();; ++n) {
        const QString name = QStringLiteral("fraMsgPane%1").arg(n);
        if (!aOwner->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
            return name;
    }
}

} // namespace

TfraMsgPane::TfraMsgPane(QWidget* aOwner)
    : QWidget(aOwner), FPnlMsg(new TzoChromePanel(this)), FLblMsg(new TZoHtmlLabel(FPnlMsg)),
      FLblClose(new QLabel(QStringLiteral("X"), FPnlMsg))
{
    setFixedHeight(PaneHeight);
    QFont f = font();
    f.setPixelSize(17);
    setFont(f);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(FPnlMsg);
    FPnlMsg->setObjectName(QStringLiteral("pnlMsg"));
    FPnlMsg->SetFrameColor(QColor(182, 186, 192));
    FPnlMsg->SetFrameSides(Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge);
    FPnlMsg->SetColors(NormalColor1, NormalColor2);

    auto* inner = new QHBoxLayout(FPnlMsg);
    inner->setContentsMargins(8, 0, 0, 0);
    inner->setSpacing(8);
    inner->addWidget(FLblMsg, 1);
    inner->addWidget(FLblClose);

    FLblMsg->setObjectName(QStringLiteral("lblMsg"));
    FLblMsg->SetHotColor(QColor());
    FLblMsg->setWordWrap(false);
    connect(FLblMsg, &TZoHtmlLabel::mouseEnter, this, [this] { SetMsgHot(true); });
    connect(FLblMsg, &TZoHtmlLabel::mouseLeave, this, [this] { SetMsgHot(false); });
    // Connected before ShowMsgPane stores a handler, so the handler is looked up at click time and
    // may be empty.
    connect(FLblMsg, &TZoHtmlLabel::clicked, this, [this] {
        if (FMsgClickHandler)
            RunGuarded(QStringLiteral("message pane click"), FMsgClickHandler);
    });

    FLblClose->setObjectName(QStringLiteral("lblClose"));
    // The fixed width keeps the message from shifting when SetCloseHot switches the mark to bold
    // and back.
    FLblClose->setFixedWidth(31);
    FLblClose->setAlignment(Qt::AlignCenter);
    QFont closeFont = FLblClose->font();
    closeFont.setPixelSize(20);
    FLblClose->setFont(closeFont);
    SetCloseHot(false);
    // A plain QLabel has no hover or click signals, so its events are taken in eventFilter.
    FLblClose->installEventFilter(this);
}

void TfraMsgPane::SetMsgHot(bool aHot)
{
    FPnlMsg->SetColors(aHot ? HotColor1 : NormalColor1, aHot ? HotColor2 : NormalColor2);
}

void TfraMsgPane::SetCloseHot(bool aHot)
{
    QPalette pal = FLblClose->palette();
    pal.setColor(QPalette::WindowText, aHot ? CloseHotColor : CloseColor);
    FLblClose->setPalette(pal);
    QFont f = FLblClose->font();
    f.setBold(aHot);
    FLblClose->setFont(f);
}

bool TfraMsgPane::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Arrives only when ShowMsgPane installed the pane as a filter on an owner without a box
    // layout; otherwise the layout sets the width. The height is left alone because a slide may be
    // changing it.
    if (aWatched == parent() && aEvent->type() == QEvent::Resize) {
        resize(parentWidget()->width(), height());
        return false;
    }
    if (aWatched != FLblClose)
        return QWidget::eventFilter(aWatched, aEvent);
    switch (aEvent->type()) {
    case QEvent::Enter:
        SetCloseHot(true);
        break;
    case QEvent::Leave:
        SetCloseHot(false);
        break;
    case QEvent::MouseButtonRelease:
        // Qt sends the release to the label that was pressed even if the mouse has since left it,
        // so the position test lets the user cancel by dragging off the mark.
        if (static_cast<QMouseEvent*>(aEvent)->button() == Qt::LeftButton &&
            FLblClose->rect().contains(static_cast<QMouseEvent*>(aEvent)->position().toPoint())) {
            lblCloseClick();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void TfraMsgPane::lblCloseClick()
{
    if (FClosing)
        return;
    // Runs before the pane closes, so the handler still finds it visible. A handler that calls
    // CloseMsgPane itself does no harm, as the call below then returns at once.
    if (FPaneCloseEventHandler)
        RunGuarded(QStringLiteral("message pane close"), FPaneCloseEventHandler);
    CloseMsgPane();
}

void TfraMsgPane::CloseMsgPane()
{
    if (FClosing)
        return;
    FClosing = true;
    if (FCloseTimer)
        FCloseTimer->stop();
    // The slide deletes itself when it stops, so after a finished slide this QPointer is null.
    if (FSlideIn)
        FSlideIn->stop();
    hide();
    // The click that closes the pane is still being handled by one of its labels.
    deleteLater();
}

TfraMsgPane* ShowMsgPane(const QString& aMsg, QWidget* aOwner, bool aAnimate,
                         TMsgPaneHandler aOnPaneClose, TMsgPaneHandler aOnMsgClick,
                         int aCloseAfterMs, int aTop)
{
    if (!aOwner)
        return nullptr;
    const QString name = UniquePaneName(aOwner);
    auto* pane = new TfraMsgPane(aOwner);
    pane->setObjectName(name);
    if (auto* box = qobject_cast<QBoxLayout*>(aOwner->layout())) {
        // The clamp matters at both ends: with 3 items in the layout, 9 becomes 3 and appends, and
        // -1 becomes 0, where insertWidget would take a negative index as the end.
        box->insertWidget(std::clamp(aTop, 0, static_cast<int>(box->count())), pane);
    } else {
        pane->setGeometry(0, aTop, aOwner->width(), TfraMsgPane::PaneHeight);
        pane->raise();
        // Nothing else ties the pane to the owner's width here; eventFilter follows the owner's
        // resizes from now on.
        aOwner->installEventFilter(pane);
    }

    pane->FLblMsg->setText(aMsg);
    pane->FLblMsg->setToolTip(aMsg);
    if (aOnMsgClick) {
        pane->FMsgClickHandler = std::move(aOnMsgClick);
        // The label's own cursor: it goes with the label, never stays behind as a global one.
        pane->FLblMsg->setCursor(Qt::PointingHandCursor);
    }
    pane->FPaneCloseEventHandler = std::move(aOnPaneClose);
    if (aCloseAfterMs != 0) {
        pane->FCloseTimer = new QTimer(pane);
        pane->FCloseTimer->setSingleShot(true);
        QObject::connect(pane->FCloseTimer, &QTimer::timeout, pane, &TfraMsgPane::CloseMsgPane);
        pane->FCloseTimer->start(TZoAnimationUtils::Scaled(aCloseAfterMs));
    }
    if (aAnimate) {
        // Replaces the constructor's fixed height before the pane is first shown, so it does not
        // flash at full size. Each step then fixes a new height from 0 to 33, and in a box layout
        // the rows below move down with it.
        pane->setFixedHeight(0);
        pane->FSlideIn = new QVariantAnimation(pane);
        pane->FSlideIn->setStartValue(0);
        pane->FSlideIn->setEndValue(TfraMsgPane::PaneHeight);
        pane->FSlideIn->setDuration(TZoAnimationUtils::Scaled(300));
        QObject::connect(pane->FSlideIn, &QVariantAnimation::valueChanged, pane,
                         [pane](const QVariant& aValue) { pane->setFixedHeight(aValue.toInt()); });
        pane->FSlideIn->start(QAbstractAnimation::DeleteWhenStopped);
    }
    pane->show();
    return pane;
}
