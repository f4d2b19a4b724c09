// The in-place number editor: two buttons (and the arrow keys) step the value by Step, and
// each step is written back at once. Numbers are read and written in the C locale, rounded
// to the decimals of the step and of the value as written, so that steps never leave a
// binary remainder (0.5 + 3 × 0.1 is 0.8).
#pragma once

#include "editors/BaseInplaceEditForm.h"

class QToolButton;

class TfrmNumberInplaceEdit final : public TfrmBaseInplaceEdit
{
    Q_OBJECT

public:
    explicit TfrmNumberInplaceEdit(QWidget* aParent = nullptr);

    double Step() const { return FStep; }
    void SetStep(double aStep) { FStep = aStep; }
    double Value() const { return FFloatValue; }

    void Show(int aX, int aY, int aSrcEditorLineHeight, IInplaceEditClient* aClient,
              const QString& aInitValue) override;
    // One step up (aUp) or down, written back.
    void StepValue(bool aUp);

    // aValue with at most aDecimals decimals, in the shortest form, C locale.
    static QString FormatNumber(double aValue, int aDecimals);
    // The number of decimals aText is written with ("0.50" has 2).
    static int DecimalsOf(const QString& aText);

protected:
    bool HandleArrowKey(int aKey) override;

private:
    QToolButton* FDown;
    QToolButton* FUp;
    double FFloatValue = 0;
    double FStep = 1;
    int FDecimals = 0;
};
