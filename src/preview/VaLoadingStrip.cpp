/*
 * Builds a hidden bar as a child of the page area and watches two objects through one event
 * filter: the URL label for clicks and the parent for resizes. The label's text is the only store
 * of the URL, so SetUrl, Url and the copy to the clipboard all work on it. The constructor
 * installs its filter on aParent, which must therefore not be null.
 */
#include "preview/VaLoadingStrip.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TVaLoadingStrip::TVaLoadingStrip(QAction* aAbortAction, QWidget* aParent)
    : QFrame(aParent), FBtnAbortLoading(new QToolButton(this)), FLblUrlName(new QLabel(this))
{
    setObjectName(QStringLiteral("pnlLoading"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF5, 0xF7, 0xFE));
    setPalette(pal);

    FBtnAbortLoading->setObjectName(QStringLiteral("btnAbortLoading"));
    FBtnAbortLoading->setDefaultAction(aAbortAction);
    FLblUrlName->setObjectName(QStringLiteral("lblUrlName"));
    FLblUrlName->setTextFormat(Qt::PlainText);
    FLblUrlName->setCursor(Qt::PointingHandCursor);
    FLblUrlName->installEventFilter(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(FBtnAbortLoading);
    layout->addWidget(FLblUrlName, 1);
    // Hidden explicitly, so that showing the parent does not show the strip with it.
    hide();
    // Resizes of the page area keep the strip on its bottom edge.
    aParent->installEventFilter(this);
}

void TVaLoadingStrip::SetUrl(const QString& aUrl)
{
    FLblUrlName->setText(aUrl);
    FLblUrlName->setToolTip(aUrl);
}

QString TVaLoadingStrip::Url() const
{
    return FLblUrlName->text();
}

void TVaLoadingStrip::PlaceOverParentBottom()
{
    const QWidget* area = parentWidget();
    if (!area)
        return;
    const int height = sizeHint().height();
    // In an area 800 wide and 600 high, a strip 30 high lies at y 570 and is 801 wide.
    setGeometry(0, area->height() - height, area->width() + 1, height);
    raise();
}

bool TVaLoadingStrip::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Resizes are ignored while the strip is hidden, so it needs PlaceOverParentBottom when it is
    // shown again.
    if (aWatched == FLblUrlName && aEvent->type() == QEvent::MouseButtonRelease)
        QApplication::clipboard()->setText(FLblUrlName->text());
    else if (aWatched == parentWidget() && aEvent->type() == QEvent::Resize && isVisible())
        PlaceOverParentBottom();
    return QFrame::eventFilter(aWatched, aEvent);
}
