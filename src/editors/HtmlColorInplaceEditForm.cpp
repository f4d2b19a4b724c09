/*
 * Connects the colour picker's signals to the value sent to the client. Hovering sends each new
 * colour, selecting also stores it in FAcceptedValue, and Restore sends the value that should
 * stand when the pointer leaves or the window closes.
 */
#include "editors/HtmlColorInplaceEditForm.h"

#include "lang/TessCommon.h"
#include "toolkit/ZoHSLColorPicker.h"

#include <QEvent>
#include <QVBoxLayout>

TfrmHtmlColorInplaceEdit::TfrmHtmlColorInplaceEdit(QWidget* aParent)
    : TfrmBaseInplaceEdit(aParent), FPicker(new TZoHSLColorPicker(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(FPicker);
    FPicker->SetWebSafe(true);
    FPicker->setFixedSize(FPicker->sizeHint());
    adjustSize();
    connect(FPicker, &TZoHSLColorPicker::SelectedColorChanged, this, [this](const QColor& aColor) {
        // Compared without case, so an original "#FF0000" equals a picked "#ff0000" and is not
        // sent as a change.
        const QString hex = ColorToHtmlHex(aColor);
        if (hex.compare(FOriginalValue, Qt::CaseInsensitive) == 0)
            return;
        FAcceptedValue = hex;
        SendValue(hex);
    });
    connect(FPicker, &TZoHSLColorPicker::ColorHovered, this, [this](const QColor& aColor) {
        // Moving within one colour would otherwise send the same value repeatedly.
        if (aColor == FLastTempColor)
            return;
        FLastTempColor = aColor;
        SendValue(ColorToHtmlHex(aColor));
    });
    connect(FPicker, &TZoHSLColorPicker::PointerLeft, this, [this] { Restore(); });
}

QString TfrmHtmlColorInplaceEdit::ColorToHtmlHex(const QColor& aColor)
{
    return aColor.name(QColor::HexRgb).toLower();
}

void TfrmHtmlColorInplaceEdit::Show(int aX, int aY, int aSrcEditorLineHeight,
                                    IInplaceEditClient* aClient, const QString& aInitValue)
{
    TfrmBaseInplaceEdit::Show(aX, aY, aSrcEditorLineHeight, aClient, aInitValue);
    const TZoColor color = TZoSymbolInfo::HtmlHexToColor(aInitValue.toStdString());
    // Setting the first colour sends nothing.
    FPicker->SetSelectedColor(QColor(color.R, color.G, color.B));
    // Centres the window vertically on aY: at height 200 and aY 300 its top is at 200.
    move(aX, aY - height() / 2);
}

void TfrmHtmlColorInplaceEdit::Restore()
{
    SendValue(FAcceptedValue.isEmpty() ? FOriginalValue : FAcceptedValue);
    // An invalid colour equals no hovered one, so returning to the colour last previewed sends it
    // again.
    FLastTempColor = QColor();
}

void TfrmHtmlColorInplaceEdit::BeforeClose()
{
    Restore();
}

bool TfrmHtmlColorInplaceEdit::event(QEvent* aEvent)
{
    // From now on ClosesOnAltRelease answers false.
    if (aEvent->type() == QEvent::Enter)
        FPointerEntered = true;
    return TfrmBaseInplaceEdit::event(aEvent);
}
