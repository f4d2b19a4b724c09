// Answers the modal dialogs a test's code opens, as a user at the screen would: a test runs
// the code that opens them on its own thread, so the answers come from a timer that finds
// each one shown.
#pragma once

#include "support/ModalDialogWatchdog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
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
#include <string>
#include <utility>

// Answers the modal dialogs that open while it lives, one answer each, in order, and
// records the text of every message box. A dialog past the last answer, or one still open
// a few seconds after its answer, fails the test, naming the dialog, and is rejected: no
// test waits for ever on a dialog nobody closes.
//
// A dialog is answered only from inside its own event loop: one answered while exec() is
// still showing it (a busy machine lets the timer fire there) would be hidden before its
// loop starts, and that loop would then wait for ever.
class TModalAnswers
{
public:
    static constexpr int AnswerTakesMs = 5000;

    explicit TModalAnswers(std::deque<std::function<void(QDialog&)>> aAnswers)
        : FAnswers(std::move(aAnswers)), FLoopLevel(QThread::currentThread()->loopLevel())
    {
        QObject::connect(&FPoll, &QTimer::timeout, [this] { Poll(); });
        FPoll.start(20);
    }

    QStringList Boxes;
    bool AllAnswered() const { return FAnswers.empty(); }

private:
    void Poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || QThread::currentThread()->loopLevel() <= FLoopLevel)
            return;
        if (dialog == FLast) {
            if (FAnsweredBy.hasExpired()) {
                ADD_FAILURE() << "the " << DescribeDialog(*dialog)
                              << " stayed open after its answer";
                dialog->reject();
            }
            return;
        }
        FLast = dialog;
        FAnsweredBy.setRemainingTime(AnswerTakesMs);
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            Boxes << box->text();
        if (FAnswers.empty()) {
            ADD_FAILURE() << "the " << DescribeDialog(*dialog) << " was not expected";
            dialog->reject();
            return;
        }
        const auto answer = std::move(FAnswers.front());
        FAnswers.pop_front();
        answer(*dialog);
    }

    std::deque<std::function<void(QDialog&)>> FAnswers;
    int FLoopLevel;
    QPointer<QDialog> FLast;
    QDeadlineTimer FAnsweredBy;
    QTimer FPoll;
};

inline void ClickBoxButton(QDialog& aDialog, QMessageBox::StandardButton aButton)
{
    auto* box = qobject_cast<QMessageBox*>(&aDialog);
    ASSERT_NE(box, nullptr) << "a message box was expected, not " << DescribeDialog(aDialog);
    ASSERT_NE(box->button(aButton), nullptr);
    box->button(aButton)->click();
}

// Chooses aPath in a file dialog as a user does: types it into the file-name box and clicks
// the dialog's Open (or Save, or Choose) button. (QFileDialog::selectFile of a path in another
// folder, once the dialog has read its first folder, moves to that folder and leaves the box
// empty, so accepting would choose the folder: what the test got would depend on how fast
// the machine read it.) A file dialog the click does not close fails the test and is rejected.
inline void ChooseFile(QDialog& aDialog, const QString& aPath)
{
    auto* dialog = qobject_cast<QFileDialog*>(&aDialog);
    ASSERT_NE(dialog, nullptr) << "a file dialog was expected, not " << DescribeDialog(aDialog);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(name && buttons) << "the " << DescribeDialog(aDialog)
                                 << " has no file-name box or buttons";
    QPushButton* choose = nullptr;
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            choose = qobject_cast<QPushButton*>(button);
    ASSERT_NE(choose, nullptr) << "the " << DescribeDialog(aDialog) << " has no Open button";
    // Typing goes to the box with the focus, and a name typed there stands for the rows the
    // dialog had selected (the name it was opened with, say), as it does for a user.
    QApplication::setActiveWindow(dialog);
    name->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(name->hasFocus()) << "the " << DescribeDialog(aDialog)
                                  << " gives its file-name box no focus";
    name->setText(aPath);
    ASSERT_TRUE(choose->isEnabled())
        << "the " << DescribeDialog(aDialog) << " does not take \"" << aPath.toStdString() << "\"";
    choose->click();
    if (dialog->isVisible()) {
        ADD_FAILURE() << "the " << DescribeDialog(aDialog) << " stayed open after \""
                      << aPath.toStdString() << "\" was typed into it and "
                      << choose->text().remove(QLatin1Char('&')).toStdString() << " clicked";
        dialog->reject();
    }
}
