/*
 * Folds the header's parent pane to a narrow bar and back. A click on the fold mark or a
 * double-click on the title arrives in eventFilter, which calls ToggleParent; FIsFolded then picks
 * FoldParent or UnfoldParent. Folding hides the title and one sibling control, saves the pane's
 * width and limits and shows a vertical caption whose click unfolds; unfolding puts the saved
 * values back. Both do nothing without a parent and a sibling set through
 * SetHideControlWhenFolded.
 */
#include "toolkit/ZoToggleHeader.h"

#include "toolkit/ZoChromePanel.h"
#include "toolkit/ZoVerticalLabel.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace {

const QColor FoldMarkColor(128, 128, 128);

} // namespace

TZoToggleHeader::TZoToggleHeader(QWidget* aParent)
    : QWidget(aParent), FPnlTitle(new TzoChromePanel(this)), FLblTitle(new QLabel(FPnlTitle)),
      FPnlFold(new TzoChromePanel(this)), FBtnFold(new QLabel(QStringLiteral("<<"), FPnlFold))
{
    setFixedHeight(26);
    QFont f = font();
    f.setPixelSize(17);
    setFont(f);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FPnlTitle, 1);
    layout->addWidget(FPnlFold);
    for (TzoChromePanel* panel : {FPnlTitle, FPnlFold}) {
        panel->SetColors(Qt::white, Qt::white);
        panel->SetFrameColor(QColor(192, 192, 192));
        panel->SetFrameSides(Qt::BottomEdge);
    }

    auto* titleLayout = new QHBoxLayout(FPnlTitle);
    titleLayout->setContentsMargins(6, 0, 0, 0);
    titleLayout->addWidget(FLblTitle);
    FLblTitle->setObjectName(QStringLiteral("lblTitle"));
    FLblTitle->setTextFormat(Qt::PlainText);
    FLblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A QLabel has no click signal, so eventFilter watches its mouse events.
    FLblTitle->installEventFilter(this);

    FPnlFold->setFixedWidth(FToggleBtnWidth);
    auto* foldLayout = new QHBoxLayout(FPnlFold);
    foldLayout->setContentsMargins(0, 0, 0, 0);
    foldLayout->addWidget(FBtnFold);
    FBtnFold->setObjectName(QStringLiteral("btnFold"));
    FBtnFold->setAlignment(Qt::AlignCenter);
    QFont bold = FBtnFold->font();
    bold.setBold(true);
    FBtnFold->setFont(bold);
    // Copies the title panel's colours, so it has to follow the colour loop above.
    SetFoldHot(false);
    FBtnFold->installEventFilter(this);
}

QString TZoToggleHeader::Caption() const
{
    return FLblTitle->text();
}

void TZoToggleHeader::SetCaption(const QString& aCaption)
{
    if (FLblTitle->text() != aCaption)
        FLblTitle->setText(aCaption);
}

// While unfolded the width takes effect at once, at least 28 (20 gives 28, 40 stays 40); while
// folded it is only stored and UnfoldParent applies it.
void TZoToggleHeader::SetToggleBtnWidth(int aWidth)
{
    FToggleBtnWidth = aWidth;
    if (!FIsFolded)
        FPnlFold->setFixedWidth(std::max(FToggleBtnWidth, 28));
}

bool TZoToggleHeader::IsSibling(const QWidget* aControl) const
{
    return aControl && aControl != this && aControl->parentWidget() == parentWidget();
}

// A control that is not a sibling is ignored; null clears the choice, after which FoldParent does
// nothing.
void TZoToggleHeader::SetHideControlWhenFolded(QWidget* aControl)
{
    if (!aControl || IsSibling(aControl))
        FHideControlWhenFolded = aControl;
}

QColor TZoToggleHeader::Color1() const
{
    return FPnlTitle->Color1();
}

QColor TZoToggleHeader::Color2() const
{
    return FPnlTitle->Color2();
}

void TZoToggleHeader::SetColor1(const QColor& aColor)
{
    for (TzoChromePanel* panel : {FPnlTitle, FPnlFold})
        panel->SetColors(aColor, panel->Color2());
}

void TZoToggleHeader::SetColor2(const QColor& aColor)
{
    for (TzoChromePanel* panel : {FPnlTitle, FPnlFold})
        panel->SetColors(panel->Color1(), aColor);
}

void TZoToggleHeader::ToggleParent()
{
    if (FIsFolded)
        UnfoldParent();
    else
        FoldParent();
}

void TZoToggleHeader::FoldParent()
{
    QWidget* pane = parentWidget();
    // The sibling test is repeated because either widget may have been reparented since the
    // control was set.
    if (FIsFolded || !pane || !IsSibling(FHideControlWhenFolded))
        return;
    FIsFolded = true;
    FHideControlWhenFolded->hide();
    FPnlTitle->hide();
    FBtnFold->setText(QStringLiteral(">>"));
    // The fixed width is lifted so that the fold mark can fit the narrow pane.
    FPnlFold->setMinimumWidth(0);
    FPnlFold->setMaximumWidth(QWIDGETSIZE_MAX);

    // Saved before setFixedWidth, which overwrites both limits.
    FParentOldWidth = pane->width();
    FParentOldMinWidth = pane->minimumWidth();
    FParentOldMaxWidth = pane->maximumWidth();
    pane->setFixedWidth(FFoldedWidth);

    // Made at the first fold and then reused, so the click is connected once.
    if (!FExpandControl) {
        FExpandControl = new TZoVerticalLabel(pane);
        QFont bold = FExpandControl->font();
        bold.setBold(true);
        FExpandControl->setFont(bold);
        connect(FExpandControl, &TZoVerticalLabel::clicked, this, &TZoToggleHeader::UnfoldParent);
    }
    FExpandControl->SetCaption(Caption());
    FExpandControl->SetColor(Color1());
    FExpandControl->setParent(pane);
    if (auto* box = qobject_cast<QBoxLayout*>(pane->layout()))
        box->addWidget(FExpandControl, 1);
    // A child added to an already visible pane stays hidden until it is shown.
    FExpandControl->show();

    // Called last, so the handler finds the pane already folded.
    if (FOnFolded)
        FOnFolded(FParentOldWidth, FFoldedWidth);
}

void TZoToggleHeader::UnfoldParent()
{
    QWidget* pane = parentWidget();
    if (!FIsFolded || !pane || !IsSibling(FHideControlWhenFolded))
        return;
    FIsFolded = false;
    // The limits go first: under the folded fixed width, resize would be held to FFoldedWidth.
    pane->setMinimumWidth(FParentOldMinWidth);
    pane->setMaximumWidth(FParentOldMaxWidth);
    pane->resize(FParentOldWidth, pane->height());
    FHideControlWhenFolded->show();
    FPnlTitle->show();
    FBtnFold->setText(QStringLiteral("<<"));
    FPnlFold->setFixedWidth(std::max(FToggleBtnWidth, 28));
    if (FExpandControl) {
        // removeWidget neither hides nor deletes the caption; it is hidden below and kept for the
        // next fold.
        if (pane->layout())
            pane->layout()->removeWidget(FExpandControl);
        FExpandControl->hide();
    }
    if (FOnUnfolded)
        FOnUnfolded(FParentOldWidth, FFoldedWidth);
}

// The ordinary colours are read from the title panel, which hovering does not change.
void TZoToggleHeader::SetFoldHot(bool aHot)
{
    if (aHot)
        FPnlFold->SetColors(QColor(254, 253, 216), QColor(248, 200, 109));
    else
        FPnlFold->SetColors(FPnlTitle->Color1(), FPnlTitle->Color2());
    QPalette pal = FBtnFold->palette();
    pal.setColor(QPalette::WindowText, aHot ? QColor(Qt::black) : FoldMarkColor);
    FBtnFold->setPalette(pal);
}

bool TZoToggleHeader::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == FBtnFold) {
        if (aEvent->type() == QEvent::Enter)
            SetFoldHot(true);
        else if (aEvent->type() == QEvent::Leave)
            SetFoldHot(false);
        else if (aEvent->type() == QEvent::MouseButtonRelease &&
                 static_cast<QMouseEvent*>(aEvent)->button() == Qt::LeftButton)
            ToggleParent();
    } else if (aWatched == FLblTitle && aEvent->type() == QEvent::MouseButtonDblClick) {
        ToggleParent();
    }
    // Events are only watched; passing them on leaves the labels their usual handling.
    return QWidget::eventFilter(aWatched, aEvent);
}
