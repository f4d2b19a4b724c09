// Timing shared by the toolkit's small animations (notifications, the message pane, the
// fly-to cue) and the font-colour flash that draws the eye to a control. UI thread only.
#pragma once

#include <QColor>

class QWidget;

class TZoAnimationUtils
{
public:
    // Every duration, delay and timeout of the toolkit's animations is multiplied by this
    // (default 1), so that tests run them in a fraction of their time.
    static void SetTimeScale(double aScale);
    static double TimeScale();
    // aMs times the scale, never below 1 for a positive aMs (0 stays 0).
    static int Scaled(int aMs);

    // Flashes aControl's text colour to aTargetColor over 300 ms, then back to its own over
    // 700 ms in bold. A flash started while another runs on the same control finishes that
    // one first, so the control always returns to its own colour and weight.
    static void AnimateFontColor(QWidget* aControl, const QColor& aTargetColor);
    // Whether a flash is running on aControl.
    static bool IsFlashing(const QWidget* aControl);
    // Ends a running flash at once: the control's own colour and weight come back.
    static void FinishFontColor(QWidget* aControl);

    TZoAnimationUtils() = delete;
};
