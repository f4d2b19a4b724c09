/*
 * Lays out a popup with a body column for derived forms above a status row of fixed height, and
 * runs its cycle of dropping down and accepting. DropDown stores the control and its text, places
 * and shows the form, then calls DroppedDown; TryAcceptSelection asks the derived GetSelectedValue
 * for the result and closes the form.
 */
#include "toolkit/DropDownForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace {

constexpr int StatusBarHeight = 28;

} // namespace

TfrmBaseDropdown::TfrmBaseDropdown(QWidget* aParent)
    : QWidget(aParent, Qt::Popup | Qt::FramelessWindowHint), FBody(new QVBoxLayout),
      FNote(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    FBody->setContentsMargins(0, 0, 0, 0);
    FBody->setSpacing(0);
    column->addLayout(FBody, 1);
    auto* status = new QWidget(this);
    status->setFixedHeight(StatusBarHeight);
    auto* row = new QHBoxLayout(status);
    row->setContentsMargins(4, 0, 0, 0);
    row->addWidget(FNote, 1);
    row->addWidget(new QSizeGrip(status), 0, Qt::AlignBottom | Qt::AlignRight);
    column->addWidget(status);
    resize(360, 300);
}

void TfrmBaseDropdown::DropDown(QWidget* aControl, bool aSetWidthAsControl,
                                const QString& aCurrentSelectedText)
{
    // Stored before DroppedDown runs, because a derived form may read it there to select the
    // current value.
    FCurrentSelectedText = aCurrentSelectedText;
    FControl = aControl;
    // Without a control the form keeps its size and is not moved, and a value goes out through
    // Accepted alone.
    if (aControl) {
        if (aSetWidthAsControl)
            resize(aControl->width(), height());
        move(aControl->mapToGlobal(QPoint(0, aControl->height())));
    }
    show();
    DroppedDown();
}

bool TfrmBaseDropdown::TryAcceptSelection()
{
    const QString value = GetSelectedValue();
    // With nothing selected the form stays open and nobody is told.
    if (value.isEmpty())
        return false;
    hide();
    // A control destroyed while the form was open leaves FControl null, which skips the loop.
    for (QWidget* owner = FControl; owner; owner = owner->parentWidget())
        if (auto* client = dynamic_cast<IDropDownClient*>(owner)) {
            client->AcceptDropDownValue(this, value);
            break;
        }
    emit Accepted(value);
    return true;
}

bool TfrmBaseDropdown::PreviewKeyPress(const QKeyEvent* aEvent)
{
    if (aEvent->key() == Qt::Key_Escape && aEvent->modifiers() == Qt::NoModifier) {
        hide();
        return true;
    }
    return false;
}

void TfrmBaseDropdown::keyPressEvent(QKeyEvent* aEvent)
{
    if (!PreviewKeyPress(aEvent))
        QWidget::keyPressEvent(aEvent);
}
