/*
 * Builds a fixed-height bar whose one button runs the action passed in; the action's enabled state
 * is the only record of availability, and the flash depends on it changing.
 */
#include "editors/EditorToolbar.h"

#include "toolkit/ZoAnimationUtils.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

constexpr int BarHeight = 28;

} // namespace

TEditorToolbar::TEditorToolbar(QAction* aShowPopupEditor, QWidget* aParent)
    : QWidget(aParent), FActShowPopupEditor(aShowPopupEditor),
      FBtnShowPopupEditor(new QToolButton(this))
{
    setObjectName(QStringLiteral("pnlEditorToolbar"));
    setFixedHeight(BarHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    FBtnShowPopupEditor->setObjectName(QStringLiteral("btnShowPopupEditor"));
    // The button takes its caption and enabled state from the action from here on.
    FBtnShowPopupEditor->setDefaultAction(FActShowPopupEditor);
    FBtnShowPopupEditor->setAutoRaise(true);
    // Clicking it must leave the keyboard in the text.
    FBtnShowPopupEditor->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(FBtnShowPopupEditor);
    layout->addStretch(1);
    // Starting disabled makes the first SetPopupEditorAvailable(true) a change, so it flashes.
    FActShowPopupEditor->setEnabled(false);
}

void TEditorToolbar::SetPopupEditorAvailable(bool aAvailable)
{
    // Without this return a repeated true would start the flash again.
    if (aAvailable == FActShowPopupEditor->isEnabled())
        return;
    FActShowPopupEditor->setEnabled(aAvailable);
    if (aAvailable)
        TZoAnimationUtils::AnimateFontColor(FBtnShowPopupEditor, QColor(0xFF, 0x00, 0x00));
}
