/*
 * Plays a short grow-and-fade animation on one reusable window that takes neither mouse input nor
 * focus. The other entry points work out a start point or a target rectangle and end in
 * AnimatedSlideAndResize, which sets the window to its starting state and runs size and opacity in
 * parallel. When the group finishes, AnimationFinished hides the window again. FHollow, set at
 * each start, decides whether UpdateMask cuts the middle out of the window as it grows.
 */
#include "toolkit/AnimatedForm.h"

#include "toolkit/ZoAnimationUtils.h"
#include "toolkit/ZoUiUtils.h"
#include "toolkit/ZoWindowCompositing.h"

#include <QCursor>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRegion>

TfrmAnimated::TfrmAnimated(THasCompositing aHasCompositing, QWidget* aParent)
    : TfrmBase(aParent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                            Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
      FHasCompositing(aHasCompositing ? std::move(aHasCompositing)
                                      : THasCompositing(&IsCompositingWindowManagerRunning))
{
    setObjectName(QStringLiteral("frmAnimated"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(pal);
    setGeometry(0, 0, 0, 0);
}

TfrmAnimated::~TfrmAnimated() = default;

TfrmAnimated& TfrmAnimated::Inst()
{
    // The guarded pointer empties itself when the main window deletes the form as its child, and
    // the next call then makes a new one.
    static QPointer<TfrmAnimated> inst;
    if (!inst)
        inst = new TfrmAnimated({}, GetMessageBoxMainForm());
    return *inst;
}

void TfrmAnimated::AnimatedSlideAndResize(const QPoint& aSrcScreenPt,
                                          const QRect& aTargetScreenRect, int aDuration)
{
    // Must come first: ending the old group runs AnimationFinished, which hides the window and
    // empties its geometry, and would otherwise undo the setup below.
    StopCurrentAnimation();
    FHollow = !FHasCompositing();
    setWindowOpacity(1.0);
    // A 2 by 2 square around the point: (100, 50) gives the pixels 99 to 100 across and 49 to 50
    // down.
    setGeometry(aSrcScreenPt.x() - 1, aSrcScreenPt.y() - 1, 2, 2);
    UpdateMask();
    ShowNoActive();

    FAnimation = new QParallelAnimationGroup(this);
    // Neither animation is given a start value, so each begins at the geometry and opacity set
    // above.
    auto* bounds = new QPropertyAnimation(this, "geometry", FAnimation);
    bounds->setEndValue(aTargetScreenRect);
    bounds->setDuration(TZoAnimationUtils::Scaled(aDuration / 2));
    auto* alpha = new QPropertyAnimation(this, "windowOpacity", FAnimation);
    alpha->setEndValue(0.0);
    alpha->setDuration(TZoAnimationUtils::Scaled(aDuration));
    FAnimation->addAnimation(bounds);
    FAnimation->addAnimation(alpha);
    connect(FAnimation, &QAbstractAnimation::finished, this, &TfrmAnimated::AnimationFinished);
    FAnimation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TfrmAnimated::AnimatedSlideAndResizeFromMousePos(const QRect& aTargetScreenRect, int aDuration)
{
    AnimatedSlideAndResize(QCursor::pos(), aTargetScreenRect, aDuration);
}

void TfrmAnimated::AnimatedSlideAndResizeToControlFromMousePos(const QWidget* aTargetCtrl,
                                                               int aDuration)
{
    if (!aTargetCtrl || !aTargetCtrl->parentWidget())
        return;
    AnimatedSlideAndResizeFromMousePos(
        QRect(aTargetCtrl->mapToGlobal(QPoint(0, 0)), aTargetCtrl->size()), aDuration);
}

void TfrmAnimated::StopCurrentAnimation()
{
    if (FAnimation && FAnimation->state() == QAbstractAnimation::Running)
        FAnimation->setCurrentTime(FAnimation->totalDuration());
}

bool TfrmAnimated::IsAnimating() const
{
    return FAnimation && FAnimation->state() == QAbstractAnimation::Running;
}

void TfrmAnimated::AnimationFinished()
{
    hide();
    setGeometry(0, 0, 0, 0);
}

void TfrmAnimated::resizeEvent(QResizeEvent* aEvent)
{
    TfrmBase::resizeEvent(aEvent);
    UpdateMask();
}

void TfrmAnimated::UpdateMask()
{
    if (!FHollow) {
        clearMask();
        return;
    }
    const QRect outer = rect();
    const QRect inner = outer.adjusted(HollowBorder, HollowBorder, -HollowBorder, -HollowBorder);
    // The hole needs more than 6 pixels each way: 100 by 40 leaves one of 94 by 34, while the 2 by
    // 2 start stays solid.
    setMask(inner.isEmpty() ? QRegion(outer) : QRegion(outer).subtracted(QRegion(inner)));
}
