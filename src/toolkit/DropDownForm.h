// A borderless pop-up that drops down under an edit control, resizable by the grip at its
// lower right, and hands the chosen value back through Accepted. Escape, or a click
// outside, closes it without a value.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

class TfrmBaseDropdown : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmBaseDropdown(QWidget* aParent = nullptr);

    // Shows the form under aControl (as wide as it when asked); aCurrentSelectedText is the
    // value the control holds now.
    void DropDown(QWidget* aControl, bool aSetWidthAsControl, const QString& aCurrentSelectedText);
    // Closes with the selected value, when there is one.
    bool TryAcceptSelection();
    virtual QString GetSelectedValue() const { return {}; }
    const QString& CurrentSelectedText() const { return FCurrentSelectedText; }

signals:
    void Accepted(const QString& aValue);

protected:
    // Where descendants put their controls.
    QVBoxLayout* Body() const { return FBody; }
    // The status line beside the grip.
    QLabel* StatusNote() const { return FNote; }
    // The form was just dropped down.
    virtual void DroppedDown() {}
    void keyPressEvent(QKeyEvent* aEvent) override;

private:
    QVBoxLayout* FBody;
    QLabel* FNote;
    QString FCurrentSelectedText;
};
