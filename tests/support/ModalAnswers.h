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
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <utility>

// Answers the modal dialogs that open while it lives, one answer each, in order, and
// records the text of every message box. A dialog past the last answer is rejected.
//
// A dialog is answered only from inside its own event loop: one answered while exec() is
// still showing it (a busy machine lets the timer fire there) would be hidden before its
// loop starts, and that loop would then wait for ever.
class TModalAnswers
{
public:
    explicit TModalAnswers(std::deque<std::function<void(QDialog&)>> aAnswers)
        : FAnswers(std::move(aAnswers)), FLoopLevel(QThread::currentThread()->loopLevel())
    {
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() ||
                QThread::currentThread()->loopLevel() <= FLoopLevel)
                return;
            if (dialog == FLast) {
                // Still open after its answer: a file dialog still reading its folder on a
                // busy machine may take a chosen name for a change of folder. The same answer
                // again.
                FLastAnswer(*dialog);
                return;
            }
            FLast = dialog;
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                Boxes << box->text();
            if (FAnswers.empty()) {
                FLastAnswer = [](QDialog& aDialog) { aDialog.reject(); };
            } else {
                FLastAnswer = std::move(FAnswers.front());
                FAnswers.pop_front();
            }
            FLastAnswer(*dialog);
        });
        FPoll.start(20);
    }

    QStringList Boxes;
    bool AllAnswered() const { return FAnswers.empty(); }

private:
    std::deque<std::function<void(QDialog&)>> FAnswers;
    int FLoopLevel;
    QPointer<QDialog> FLast;
    std::function<void(QDialog&)> FLastAnswer;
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
