/*
 * Steps a number up or down from buttons or arrow keys and sends each new value to the client as
 * text. Show parses the initial text and fixes the number of decimals; StepValue then rounds to
 * that many and passes the result through FormatNumber. The step must be set before Show, because
 * a later SetStep does not recompute the decimals.
 */
#include "editors/NumberInplaceEditForm.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QToolButton>

#include <algorithm>
#include <cmath>

TfrmNumberInplaceEdit::TfrmNumberInplaceEdit(QWidget* aParent)
    : TfrmBaseInplaceEdit(aParent), FDown(new QToolButton(this)), FUp(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    for (QToolButton* button : {FDown, FUp}) {
        // A click leaves the keyboard focus where it was; holding a button down repeats the step.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        layout->addWidget(button);
    }
    FDown->setArrowType(Qt::LeftArrow);
    FUp->setArrowType(Qt::RightArrow);
    connect(FDown, &QToolButton::clicked, this, [this] { StepValue(false); });
    connect(FUp, &QToolButton::clicked, this, [this] { StepValue(true); });
    adjustSize();
}

int TfrmNumberInplaceEdit::DecimalsOf(const QString& aText)
{
    const qsizetype dot = aText.indexOf(u'.');
    if (dot < 0)
        return 0;
    int count = 0;
    // Stops at the first non-digit, so "1.50px" gives 2.
    for (qsizetype i = dot + 1; i < aText.size() && aText.at(i).isDigit(); ++i)
        ++count;
    return count;
}

QString TfrmNumberInplaceEdit::FormatNumber(double aValue, int aDecimals)
{
    QString text = QString::number(aValue, 'f', std::clamp(aDecimals, 0, 15));
    // Only zeros after a point are cut: "0.50" becomes "0.5", but "100" stays.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A small negative value can round to "-0.00", which the trimming turns into "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

void TfrmNumberInplaceEdit::Show(int aX, int aY, int aSrcEditorLineHeight,
                                 IInplaceEditClient* aClient, const QString& aInitValue)
{
    TfrmBaseInplaceEdit::Show(aX, aY, aSrcEditorLineHeight, aClient, aInitValue);
    bool ok = false;
    FFloatValue = QLocale::c().toDouble(aInitValue.trimmed(), &ok);
    // Text that is not wholly a number, such as "12px", starts from 0.
    if (!ok || !std::isfinite(FFloatValue))
        FFloatValue = 0;
    // The step's decimals: 0.1 has one. Fewer than the value's own are never written.
    int stepDecimals = 0;
    // A step of 0.25 goes to 2.5, then 25: two decimals. The tolerance absorbs binary error, and
    // the cap of six ends the loop for steps like 1/3.
    for (double step = FStep; stepDecimals < 6 && std::fabs(step - std::round(step)) > 1e-9;
         step *= 10)
        ++stepDecimals;
    FDecimals = std::max(stepDecimals, DecimalsOf(aInitValue));
    move(aX - 22, aY - height() - 1);
}

void TfrmNumberInplaceEdit::StepValue(bool aUp)
{
    const double scale = std::pow(10.0, FDecimals);
    // With value 0.25 and step 0.1, two decimals give a scale of 100: 0.35 becomes 35, then 0.35
    // again.
    FFloatValue = std::round((FFloatValue + (aUp ? FStep : -FStep)) * scale) / scale;
    SendValue(FormatNumber(FFloatValue, FDecimals));
}

bool TfrmNumberInplaceEdit::HandleArrowKey(int aKey)
{
    // Any key but Up or Right steps down, so callers should pass arrow keys only.
    StepValue(aKey == Qt::Key_Up || aKey == Qt::Key_Right);
    return true;
}
