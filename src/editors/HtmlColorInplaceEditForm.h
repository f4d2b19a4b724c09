// The in-place colour editor: a hue/saturation picker. Hovering sends the colour under the
// pointer (a live preview of it), a click accepts one, and leaving the picker or closing
// the window sends the accepted colour again, or the first one when none was accepted.
// Opening sends nothing.
#pragma once

#include "editors/BaseInplaceEditForm.h"

#include <QColor>

class TZoHSLColorPicker;

class TfrmHtmlColorInplaceEdit final : public TfrmBaseInplaceEdit
{
    Q_OBJECT

public:
    explicit TfrmHtmlColorInplaceEdit(QWidget* aParent = nullptr);

    void Show(int aX, int aY, int aSrcEditorLineHeight, IInplaceEditClient* aClient,
              const QString& aInitValue) override;
    TZoHSLColorPicker& Picker() const { return *FPicker; }

    // "#rrggbb", lower case.
    static QString ColorToHtmlHex(const QColor& aColor);

protected:
    void BeforeClose() override;
    bool ClosesOnAltRelease() const override { return !FPointerEntered; }
    bool event(QEvent* aEvent) override;

private:
    void Restore();

    TZoHSLColorPicker* FPicker;
    QColor FLastTempColor;
    bool FPointerEntered = false;
};
