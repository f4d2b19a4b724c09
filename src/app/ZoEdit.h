// A line edit that tells, after every change of its text (typed or set by the program),
// through one handler.
#pragma once

#include <QLineEdit>

#include <functional>

class TZoEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TZoEdit(QWidget* aParent = nullptr);

    std::function<void(QObject* aSender)> CM_TEXTCHANGED_Handler;
};
