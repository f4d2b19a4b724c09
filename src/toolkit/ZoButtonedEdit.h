// A line edit with buttons inside it at either end; Qt keeps them vertically centred
// whatever the edit's height.
#pragma once

#include <QLineEdit>

class QAction;

class TZoButtonedEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TZoButtonedEdit(QWidget* aParent = nullptr);

    // A button showing aIcon with aHint as its tool tip; triggering the action is the click.
    QAction* AddButton(const QIcon& aIcon, const QString& aHint,
                       QLineEdit::ActionPosition aPosition);
};
