#include "preview/VaStylesPane.h"

#include "preview/HtmlNodePropsFrame.h"

#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Narrower than this the pane is of no use.
constexpr int MinUsefulWidth = 100;

} // namespace

TVaStylesPane::TVaStylesPane(QSplitter* aSplitRight, IWebPreview* aWebPreview)
    : QWidget(aSplitRight), FSplitRight(aSplitRight), FPnlNodeProps(new QWidget(this)),
      FLblInspectorHint(new QLabel(FPnlNodeProps)), FWebPreview(aWebPreview)
{
    setObjectName(QStringLiteral("pnlRight"));
    FPnlNodeProps->setObjectName(QStringLiteral("pnlNodeProps"));
    FLblInspectorHint->setObjectName(QStringLiteral("lblInspectorHint"));
    FLblInspectorHint->setTextFormat(Qt::PlainText);
    FLblInspectorHint->setWordWrap(true);
    FLblInspectorHint->setAlignment(Qt::AlignCenter);
    FLblInspectorHint->setText(
        QStringLiteral("Click on a page element on the left to inspect CSS styles.\n"
                       "It's like using Firebug or Chrome's Dev Tools."));

    auto* propsLayout = new QVBoxLayout(FPnlNodeProps);
    propsLayout->setContentsMargins(8, 8, 8, 8);
    propsLayout->addWidget(FLblInspectorHint);
    propsLayout->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPnlNodeProps);

    // The page takes what the window gains or loses; only the user's drag narrows the pane,
    // and never to nothing: hiding it is the toggle's job.
    FSplitRight->addWidget(this);
    const int index = FSplitRight->indexOf(this);
    for (int i = 0; i < FSplitRight->count(); ++i)
        FSplitRight->setStretchFactor(i, i == index ? 0 : 1);
    FSplitRight->setCollapsible(index, false);
    SetWidth(InitialWidth);
}

void TVaStylesPane::ToggleByUser()
{
    if (isHidden()) {
        ShowPane();
        return;
    }
    HidePane();
    FStylesPaneClosedByUser = true;
}

void TVaStylesPane::ShowPane()
{
    if (!isHidden())
        return;
    // A hidden widget keeps the width it had when it was hidden.
    const int width = this->width() < MinUsefulWidth ? InitialWidth : this->width();
    show();
    SetWidth(width);
}

void TVaStylesPane::HidePane()
{
    // The splitter hides its handle with the pane.
    hide();
}

void TVaStylesPane::ShowAppliedCssStyles(const QString& aCssInfoInJson)
{
    if (!FNodeProps) {
        FLblInspectorHint->hide();
        FNodeProps = new TfraHtmlNodeProps(FWebPreview, FPnlNodeProps);
        auto* layout = static_cast<QVBoxLayout*>(FPnlNodeProps->layout());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->insertWidget(0, FNodeProps, 1);
    }
    FNodeProps->ShowAppliedCssStyles(aCssInfoInJson);
    if (!FStylesPaneClosedByUser)
        ShowPane();
}

void TVaStylesPane::SetWidth(int aWidth)
{
    resize(aWidth, height());
    // The splitter shares out its width in proportion to the sizes it is given: the page
    // gets what the pane leaves.
    const int page = FSplitRight->width() - FSplitRight->handleWidth() - aWidth;
    FSplitRight->setSizes({std::max(page, 1), aWidth});
}
