/*
 * Lays out the frame shared by the OK/Cancel dialogs: a stretching content panel above a row of
 * buttons. Both buttons' clicks lead to the accept and reject slots, and Escape is routed through
 * the Cancel button.
 */
#include "app/BaseDialog.h"

#include "toolkit/ZoChromeButton.h"
#include "toolkit/ZoUiUtils.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TdlgBase::TdlgBase(QWidget* aParent)
    : QDialog(aParent ? aParent : GetMessageBoxMainForm()), pnlMain(new QWidget(this)),
      pnlBottom(new QWidget(this)), btnCancel(new TzoChromeButton(pnlBottom)),
      btnOK(new TzoChromeButton(pnlBottom)), FMainLayout(new QVBoxLayout(pnlMain)),
      FBottomLayout(new QHBoxLayout(pnlBottom))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlMain, 1);
    layout->addWidget(pnlBottom);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setText(QStringLiteral("&OK"));
    btnCancel->setText(QStringLiteral("&Cancel"));
    FBottomLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the spare width, which keeps OK and Cancel at the right edge.
    FBottomLayout->addStretch(1);
    FBottomLayout->addWidget(btnOK);
    FBottomLayout->addWidget(btnCancel);
    connect(btnOK, &QToolButton::clicked, this, &TdlgBase::btnOKClick);
    connect(btnCancel, &QToolButton::clicked, this, &TdlgBase::btnCancelClick);
}

void TdlgBase::keyPressEvent(QKeyEvent* aEvent)
{
    // The keypad flag is masked out, so it does not count as a modifier; Shift+Escape, for one,
    // goes on to QDialog.
    if (aEvent->key() == Qt::Key_Escape && (aEvent->modifiers() & ~Qt::KeypadModifier) == 0) {
        // Clicking instead of calling reject() runs whatever else is connected to the button, and
        // does nothing while it is disabled.
        btnCancel->click();
        return;
    }
    QDialog::keyPressEvent(aEvent);
}
