/*
 * Shows a small message window that runs its own life: the constructor starts the fade-in and a
 * timer together, the timer calls FadeOut, and the end of that animation closes the widget and so
 * deletes it. ShowTransientTip builds the tip, centres it over a window or the screen and shows
 * it.
 */
#include "toolkit/ZoTransientTip.h"

#include "toolkit/ZoAnimationUtils.h"
#include "toolkit/ZoUiUtils.h"

#include <QApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int FadeInMs = 200;
constexpr int FadeOutMs = 300;

} // namespace

TZoTransientTip::TZoTransientTip(const QString& aText, Qt::TextFormat aFormat, int aShowTime,
                                 QWidget* aParent)
    : QFrame(aParent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      FLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("zoTransientTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing deletes the tip, so a pointer kept from ShowTransientTip dangles once the tip has
    // faded out.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 225));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(FLabel);
    FLabel->setTextFormat(aFormat);
    // A tip only tells; a link in it opens nothing.
    FLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    FLabel->setText(aText);
    FLabel->setWordWrap(true);
    FLabel->setAlignment(Qt::AlignCenter);

    setWindowOpacity(0);
    auto* fadeIn = new QPropertyAnimation(this, "windowOpacity", this);
    fadeIn->setEndValue(1.0);
    fadeIn->setDuration(TZoAnimationUtils::Scaled(FadeInMs));
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
    // The time runs from construction and so includes the fade-in: with unscaled times and
    // aShowTime 3000, the tip is opaque from 200 to 3000 ms and gone at about 3300. Zero or less
    // counts as 1 ms.
    QTimer::singleShot(TZoAnimationUtils::Scaled(std::max(aShowTime, 1)), this,
                       &TZoTransientTip::FadeOut);
}

void TZoTransientTip::FadeOut()
{
    // With no start value the animation begins at the opacity of the moment, so a fade-in cut
    // short does not jump.
    auto* fadeOut = new QPropertyAnimation(this, "windowOpacity", this);
    fadeOut->setEndValue(0.0);
    fadeOut->setDuration(TZoAnimationUtils::Scaled(FadeOutMs));
    connect(fadeOut, &QAbstractAnimation::finished, this, &QWidget::close);
    fadeOut->start(QAbstractAnimation::DeleteWhenStopped);
}

TZoTransientTip* ShowTransientTip(const QString& aText, int aWidth, int aHeight, int aShowTime,
                                  Qt::TextFormat aFormat)
{
    QWidget* over = QApplication::activeWindow();
    if (!over)
        over = GetMessageBoxMainForm();
    auto* tip = new TZoTransientTip(aText, aFormat, aShowTime, over);
    tip->resize(aWidth, aHeight);
    QRect area = over ? over->frameGeometry() : QRect();
    if (area.isEmpty())
        if (const QScreen* s = QGuiApplication::primaryScreen())
            area = s->availableGeometry();
    // In a 1000 x 800 area at the origin, whose centre QRect gives as (499, 399), a 300 x 100 tip
    // lands at (350, 350).
    QRect bounds(QPoint(0, 0), tip->size());
    bounds.moveCenter(area.center());
    tip->move(bounds.topLeft());
    tip->show();
    return tip;
}
