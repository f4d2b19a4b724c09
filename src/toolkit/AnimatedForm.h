// The fly-to cue: a grey, click-through window that grows from a point (usually the mouse
// cursor) to a target rectangle while fading out, to show the user where something is.
// Without a compositing window manager the window cannot fade, so it draws only a hollow
// frame rather than a solid box over its target. One window serves the whole program.
#pragma once

#include "toolkit/BaseForm.h"

#include <QPointer>

#include <functional>

class QParallelAnimationGroup;

class TfrmAnimated : public TfrmBase
{
    Q_OBJECT

public:
    // Asked at the start of every animation: whether window opacity shows on this desktop.
    using THasCompositing = std::function<bool()>;

    explicit TfrmAnimated(THasCompositing aHasCompositing = {}, QWidget* aParent = nullptr);
    ~TfrmAnimated() override;

    // Made on first use; it belongs to the main window when there is one.
    static TfrmAnimated& Inst();

    // Finishes the running animation, then grows the window from aSrcScreenPt to
    // aTargetScreenRect over half of aDuration ms while it fades out over aDuration ms;
    // then it hides.
    void AnimatedSlideAndResize(const QPoint& aSrcScreenPt, const QRect& aTargetScreenRect,
                                int aDuration);
    void AnimatedSlideAndResizeFromMousePos(const QRect& aTargetScreenRect, int aDuration);
    // To aTargetCtrl's bounds on the screen; nothing for a control without a parent.
    void AnimatedSlideAndResizeToControlFromMousePos(const QWidget* aTargetCtrl, int aDuration);
    // The running animation jumps to its end: the window hides.
    void StopCurrentAnimation();
    bool IsAnimating() const;
    // Whether the running animation draws the hollow frame.
    bool IsHollow() const { return FHollow; }

    // The width of the hollow frame's border.
    static constexpr int HollowBorder = 3;

protected:
    void resizeEvent(QResizeEvent* aEvent) override;

private:
    void UpdateMask();
    void AnimationFinished();

    THasCompositing FHasCompositing;
    QPointer<QParallelAnimationGroup> FAnimation;
    bool FHollow = false;
};
