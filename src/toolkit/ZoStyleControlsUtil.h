// Small helpers for the program's buttons.
#pragma once

class QAbstractButton;

class TZoStyleControlsUtil
{
public:
    // Shows aBtn down (checked when it is checkable, pressed otherwise) or up without
    // running its handlers: no clicked, toggled or pressed signal is emitted.
    static void SetDownWithoutCallingClick(QAbstractButton* aBtn, bool aDown);

    TZoStyleControlsUtil() = delete;
};
