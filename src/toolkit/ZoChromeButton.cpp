/*
 * Styles a tool button and lets its own clicked handler end the enclosing dialog when a result has
 * been set.
 */
#include "toolkit/ZoChromeButton.h"

#include <QDialog>

#include <algorithm>

TzoChromeButton::TzoChromeButton(QWidget* aParent) : QToolButton(aParent)
{
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(false);
    QFont f = font();
    f.setPointSize(9);
    setFont(f);
    setStyleSheet(QStringLiteral("TzoChromeButton { background: white; color: black;"
                                 " border: 1px solid rgb(128, 128, 128); padding: 2px; }"
                                 "TzoChromeButton:pressed { background: rgb(192, 192, 192); }"));
    // Connected first, so the dialog's result is set before the owner's handlers run.
    connect(this, &QAbstractButton::clicked, this, &TzoChromeButton::EndDialog);
}

QSize TzoChromeButton::sizeHint() const
{
    QSize s = QToolButton::sizeHint();
    // Only a minimum: a taller hint from a bigger icon or font is kept.
    s.setHeight(std::max(s.height(), 50));
    return s;
}

void TzoChromeButton::EndDialog()
{
    // Tests whether a result is set, not its value, so 0 (QDialog::Rejected) also ends the dialog.
    if (!FModalResult)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(window()))
        dialog->done(*FModalResult);
}
