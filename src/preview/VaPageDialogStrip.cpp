/*
 * Shows a page's dialogs as one strip that holds the newest message and counts those since the
 * last Dismiss. ShowDialog stores title and text at once, but only Refresh copies them to the
 * labels, and FThrottle spaces the refreshes, so a page that raises dialogs in a loop does not
 * make the strip redraw for each. FDirty marks what is stored but not yet shown.
 */
#include "preview/VaPageDialogStrip.h"

#include "preview/VaTessUrls.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

// Longer messages are cut: the notice is one short strip above the page.
constexpr qsizetype MaxShownChars = 500;
constexpr int MaxShownLines = 3;
constexpr int RefreshIntervalMs = 200;

QString ShownText(TVaPageDialogStrip::TKind aKind, const QString& aMessage)
{
    // A message of exactly 500 characters passes whole; one of 501 becomes its first 500 and an
    // ellipsis.
    QString text =
        aMessage.size() > MaxShownChars ? aMessage.left(MaxShownChars) + QChar(0x2026) : aMessage;
    // Added after the cut, so a long message cannot push it out of the text.
    if (aKind != TVaPageDialogStrip::pdAlert)
        text += QStringLiteral(" (answered Cancel)");
    return text;
}

} // namespace

TVaPageDialogStrip::TVaPageDialogStrip(QWidget* aParent)
    : QFrame(aParent), FLblTitle(new QLabel(this)), FLblText(new QLabel(this)),
      FLblCount(new QLabel(this)), FBtnClose(new QToolButton(this)), FThrottle(new QTimer(this))
{
    setObjectName(QStringLiteral("pnlPageDialog"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    // A strip above the page, never a share of the page's height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    FLblTitle->setObjectName(QStringLiteral("lblPageDialogTitle"));
    FLblText->setObjectName(QStringLiteral("lblPageDialogText"));
    FLblCount->setObjectName(QStringLiteral("lblPageDialogCount"));
    // The page writes these texts: never markup.
    for (QLabel* label : {FLblTitle, FLblText, FLblCount}) {
        label->setTextFormat(Qt::PlainText);
        label->setForegroundRole(QPalette::ToolTipText);
    }
    QFont bold = FLblTitle->font();
    bold.setBold(true);
    FLblTitle->setFont(bold);
    FLblText->setWordWrap(true);
    FLblText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FLblText->setMaximumHeight(FLblText->fontMetrics().lineSpacing() * MaxShownLines);

    FBtnClose->setObjectName(QStringLiteral("btnPageDialogClose"));
    FBtnClose->setAutoRaise(true);
    FBtnClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    FBtnClose->setToolTip(QStringLiteral("Close"));
    connect(FBtnClose, &QToolButton::clicked, this, &TVaPageDialogStrip::Dismiss);

    FThrottle->setSingleShot(true);
    FThrottle->setInterval(RefreshIntervalMs);
    connect(FThrottle, &QTimer::timeout, this, [this] {
        // Dialogs at 0, 50 and 120 ms give two refreshes: the first at once, and one at about 200
        // ms with the third text and "(3 times)". The timer then runs once more and stays stopped
        // if nothing new came.
        if (FDirty) {
            Refresh();
            FThrottle->start();
        }
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->addWidget(FLblTitle, 0, Qt::AlignTop);
    layout->addWidget(FLblText, 1, Qt::AlignTop);
    layout->addWidget(FLblCount, 0, Qt::AlignTop);
    layout->addWidget(FBtnClose, 0, Qt::AlignTop);
    hide();
}

void TVaPageDialogStrip::ShowDialog(TKind aKind, const QUrl& aPageUrl, const QString& aMessage)
{
    FTitle = PageTitle(aPageUrl);
    FText = ShownText(aKind, aMessage);
    ++FCount;
    FDirty = true;
    if (!FThrottle->isActive()) {
        Refresh();
        FThrottle->start();
    }
}

void TVaPageDialogStrip::Dismiss()
{
    // Stopped so that a refresh still due cannot bring the closed strip back; the next dialog
    // counts from 1 and shows at once.
    FThrottle->stop();
    FCount = 0;
    FDirty = false;
    hide();
}

QString TVaPageDialogStrip::PageTitle(const QUrl& aPageUrl)
{
    const QString path = LocalPathOfUrl(aPageUrl.toString(QUrl::FullyEncoded));
    if (!path.isEmpty())
        return QFileInfo(path).fileName();
    if (const QString name = aPageUrl.fileName(); !name.isEmpty())
        return name;
    // A URL whose path ends in a slash has no file name, so its host stands in, or the whole URL
    // where there is no host.
    return aPageUrl.host().isEmpty() ? aPageUrl.toDisplayString() : aPageUrl.host();
}

void TVaPageDialogStrip::Refresh()
{
    FDirty = false;
    FLblTitle->setText(FTitle);
    FLblText->setText(FText);
    FLblCount->setText(FCount > 1 ? QStringLiteral("(%1 times)").arg(FCount) : QString());
    show();
}
