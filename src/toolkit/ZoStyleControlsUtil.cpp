/*
 * Sets a button's checked or pressed state while its signals are blocked; a null button is
 * ignored.
 */
#include "toolkit/ZoStyleControlsUtil.h"

#include <QAbstractButton>
#include <QSignalBlocker>

void TZoStyleControlsUtil::SetDownWithoutCallingClick(QAbstractButton* aBtn, bool aDown)
{
    if (!aBtn)
        return;
    const QSignalBlocker blocker(aBtn);
    if (aBtn->isCheckable())
        aBtn->setChecked(aDown);
    else
        aBtn->setDown(aDown);
}
