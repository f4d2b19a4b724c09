// Answers the modal dialogs a test's code opens, as a user at the screen would: a test runs
// the code that opens them on its own thread, so the answers come from a timer that finds
// each one shown.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <utility>

// Answers the modal dialogs that open while it lives, one answer each, in order, and
// records the text of every message box. A dialog past the last answer is rejected.
class TModalAnswers
{
public:
    explicit TModalAnswers(std::deque<std::function<void(QDialog&)>> aAnswers)
        : FAnswers(std::move(aAnswers))
    {
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == FLast || !dialog->isVisible())
                return;
            FLast = dialog;
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                Boxes << box->text();
            if (FAnswers.empty()) {
                dialog->reject();
                return;
            }
            const auto answer = std::move(FAnswers.front());
            FAnswers.pop_front();
            answer(*dialog);
        });
        FPoll.start(20);
    }

    QStringList Boxes;
    bool AllAnswered() const { return FAnswers.empty(); }

private:
    std::deque<std::function<void(QDialog&)>> FAnswers;
    QPointer<QDialog> FLast;
    QTimer FPoll;
};

inline void ClickBoxButton(QDialog& aDialog, QMessageBox::StandardButton aButton)
{
    auto* box = qobject_cast<QMessageBox*>(&aDialog);
    ASSERT_NE(box, nullptr) << "a message box was expected, not "
                            << aDialog.metaObject()->className();
    ASSERT_NE(box->button(aButton), nullptr);
    box->button(aButton)->click();
}
