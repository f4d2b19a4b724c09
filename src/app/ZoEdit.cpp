/*
 * Passes Qt's textChanged on to one handler, read afresh at each change, so it may be set,
 * replaced or cleared at any time.
 */
#include "app/ZoEdit.h"

TZoEdit::TZoEdit(QWidget* aParent) : QLineEdit(aParent)
{
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (CM_TEXTCHANGED_Handler)
            CM_TEXTCHANGED_Handler(this);
    });
}
