// Gives a plain line edit Ctrl+A (select all) and Ctrl+Backspace (clear the whole edit)
// before its own key handling, which still runs. Owned by the window that creates it.
#pragma once

#include <QObject>
#include <QPointer>

class QLineEdit;

class TEditControlKeyboardEnhancer : public QObject
{
    Q_OBJECT

public:
    TEditControlKeyboardEnhancer(QLineEdit* aEdit, QObject* aOwner);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    QPointer<QLineEdit> FEdit;
};
