/*
 * Flashes a control's text colour by animating its palette, and scales the durations used for it.
 * A flash copies the control's palette and font when constructed, runs two colour steps in
 * sequence, and ends in Restore whether it finishes by itself or is cut short. No list of flashes
 * is kept; a running one is looked up among the control's children. A running flash must be
 * finished before the next is constructed, or the new one would copy a half-changed colour or the
 * bold font.
 */
#include "toolkit/ZoAnimationUtils.h"

#include <QEasingCurve>
#include <QPointer>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

double GTimeScale = 1.0;

// The running flash of one control, a child of it: found again by a second flash, and gone
// with the control. It restores exactly what it found, palette and font.
class TFontColorFlash final : public QSequentialAnimationGroup
{
public:
    // The two WA_ flags record whether the palette and font were set on the control itself or only
    // inherited, which the copies alone cannot tell Restore.
    TFontColorFlash(QWidget* aControl, const QColor& aTarget)
        : QSequentialAnimationGroup(aControl), FControl(aControl),
          FRole(aControl->foregroundRole()), FOwnPalette(aControl->palette()),
          FOwnFont(aControl->font()), FHadPalette(aControl->testAttribute(Qt::WA_SetPalette)),
          FHadFont(aControl->testAttribute(Qt::WA_SetFont))
    {
        setObjectName(QStringLiteral("zoFontColorFlash"));
        const QColor own = FOwnPalette.color(FRole);
        auto* there = new QVariantAnimation(this);
        there->setStartValue(own);
        there->setEndValue(aTarget);
        there->setDuration(TZoAnimationUtils::Scaled(300));
        there->setEasingCurve(QEasingCurve::InCubic);
        auto* back = new QVariantAnimation(this);
        back->setStartValue(aTarget);
        back->setEndValue(own);
        back->setDuration(TZoAnimationUtils::Scaled(700));
        back->setEasingCurve(QEasingCurve::InCubic);
        addAnimation(there);
        addAnimation(back);
        for (auto* step : {there, back})
            connect(step, &QVariantAnimation::valueChanged, this,
                    [this](const QVariant& aValue) { SetColor(aValue.value<QColor>()); });
        connect(there, &QAbstractAnimation::finished, this, [this] {
            QFont bold = FOwnFont;
            bold.setBold(true);
            FControl->setFont(bold);
        });
        connect(this, &QAbstractAnimation::finished, this, &TFontColorFlash::Restore);
    }

    // Puts back the control's own colour and weight and lets the flash go.
    void Restore()
    {
        // A restored flash stays alive until the event loop deletes it, so a repeated call must
        // not overwrite a palette or font set since.
        if (FRestored)
            return;
        FRestored = true;
        // A default palette or font clears the control's own setting and lets it inherit again;
        // putting the copy back would pin the inherited values.
        FControl->setPalette(FHadPalette ? FOwnPalette : QPalette());
        FControl->setFont(FHadFont ? FOwnFont : QFont());
        // Deletion is deferred because this can run from the flash's own finished signal.
        deleteLater();
    }

    bool Restored() const { return FRestored; }

private:
    void SetColor(const QColor& aColor)
    {
        QPalette p = FControl->palette();
        p.setColor(FRole, aColor);
        FControl->setPalette(p);
    }

    QWidget* FControl;
    QPalette::ColorRole FRole;
    QPalette FOwnPalette;
    QFont FOwnFont;
    bool FHadPalette;
    bool FHadFont;
    bool FRestored = false;
};

// Skips flashes that are restored but not yet deleted.
TFontColorFlash* RunningFlash(const QWidget* aControl)
{
    const auto flashes =
        aControl->findChildren<TFontColorFlash*>(QString(), Qt::FindDirectChildrenOnly);
    for (TFontColorFlash* flash : flashes)
        if (!flash->Restored())
            return flash;
    return nullptr;
}

} // namespace

void TZoAnimationUtils::SetTimeScale(double aScale)
{
    GTimeScale = std::max(0.0, aScale);
}

double TZoAnimationUtils::TimeScale()
{
    return GTimeScale;
}

int TZoAnimationUtils::Scaled(int aMs)
{
    if (aMs <= 0)
        return aMs;
    // With a scale of 0.001, 300 ms becomes 0.3, rounds to 0 and is raised to 1.
    return std::max(1, static_cast<int>(std::lround(aMs * GTimeScale)));
}

void TZoAnimationUtils::AnimateFontColor(QWidget* aControl, const QColor& aTargetColor)
{
    if (!aControl)
        return;
    FinishFontColor(aControl);
    auto* flash = new TFontColorFlash(aControl, aTargetColor);
    flash->start();
}

bool TZoAnimationUtils::IsFlashing(const QWidget* aControl)
{
    return aControl && RunningFlash(aControl);
}

void TZoAnimationUtils::FinishFontColor(QWidget* aControl)
{
    if (!aControl)
        return;
    if (TFontColorFlash* flash = RunningFlash(aControl)) {
        // Stopped before restoring, since the flash outlives this call and would otherwise go on
        // writing colours over the restored palette.
        flash->stop();
        flash->Restore();
    }
}
