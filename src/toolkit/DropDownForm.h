// A borderless pop-up that drops down under an edit control, resizable by the grip at its
// lower right, and hands the chosen value to the form that owns the control (through
// IDropDownClient) and to Accepted. Escape, wherever the focus is in it, or a click outside,
// closes it without a value.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QVBoxLayout;
class TfrmBaseDropdown;

// A widget holding a control that a drop-down serves takes the chosen value through this.
class IDropDownClient
{
public:
    virtual ~IDropDownClient() = default;
    virtual void AcceptDropDownValue(TfrmBaseDropdown* aDropDown, const QString& aValue) = 0;

protected:
    IDropDownClient() = default;
    Q_DISABLE_COPY_MOVE(IDropDownClient)
};

class TfrmBaseDropdown : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmBaseDropdown(QWidget* aParent = nullptr);

    // Shows the form under aControl (as wide as it when asked); aCurrentSelectedText is the
    // value the control holds now. A value accepted later goes to the nearest of aControl
    // and its ancestors that is an IDropDownClient.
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
    // The form's look at a key before the control with the focus gets it; true when the form
    // used it. Descendants call it first from their controls' event filters.
    bool PreviewKeyPress(const QKeyEvent* aEvent);
    void keyPressEvent(QKeyEvent* aEvent) override;

private:
    QVBoxLayout* FBody;
    QLabel* FNote;
    QString FCurrentSelectedText;
    QPointer<QWidget> FControl;
};
