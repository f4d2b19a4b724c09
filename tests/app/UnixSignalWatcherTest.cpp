// A signal closes the program from its own event loop only: a modal dialog or a pop-up menu
// running its loop is dismissed first (a message box as by Escape) and the signal waits for
// that loop to end.
#include "app/UnixSignalWatcher.h"
#include "support/EventLoopTestHelpers.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace {

// Raises aSignal from inside aNestedLoop, which returns what it was answered, and gives the
// order in which the loop ended and the watcher's callback ran.
std::vector<std::string> SignalDuring(int aSignal, const std::function<std::string()>& aNestedLoop)
{
    std::vector<std::string> order;
    TUnixSignalWatcher watcher([&](int aReceived) {
        QWidget* inTheWay = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                              : QApplication::activeModalWidget();
        order.push_back("signal " + std::to_string(aReceived) +
                        (inTheWay ? " under a dialog" : ""));
        // So that a failing run ends instead of waiting for a user.
        if (inTheWay)
            inTheWay->hide();
    });
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [aSignal] { ::raise(aSignal); });
        order.push_back(aNestedLoop());
    });
    EXPECT_TRUE(WaitUntil([&] { return order.size() >= 2; }));
    return order;
}

} // namespace

TEST(UnixSignalWatcher, ASignalDuringAModalMessageBoxAnswersItsEscapeButtonThenCloses)
{
    const std::vector<std::string> order = SignalDuring(SIGTERM, [] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Vantle"),
                        QStringLiteral("Save changes?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        box.exec();
        return std::string(box.standardButton(box.clickedButton()) == QMessageBox::Cancel
                               ? "answered Cancel"
                               : "answered otherwise");
    });
    EXPECT_EQ(order, (std::vector<std::string>{"answered Cancel", "signal 15"}));
}

TEST(UnixSignalWatcher, ASignalDuringAPopupMenuClosesItThenCloses)
{
    const std::vector<std::string> order = SignalDuring(SIGHUP, [] {
        QMenu menu;
        menu.addAction(QStringLiteral("Open"));
        const QAction* chosen = menu.exec(QPoint(10, 10));
        return std::string(chosen ? "chose" : "menu closed");
    });
    EXPECT_EQ(order, (std::vector<std::string>{"menu closed", "signal 1"}));
}

TEST(UnixSignalWatcher, EachSignalRunsTheCallbackOnce)
{
    std::vector<int> received;
    TUnixSignalWatcher watcher([&](int aSignal) { received.push_back(aSignal); });
    ::raise(SIGINT);
    ::raise(SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return received.size() >= 2; }));
    EXPECT_EQ(received, (std::vector<int>{SIGINT, SIGTERM}));
}

// A box that start-up work still queued opens after the program gave in to a signal has
// nobody to answer it; one that opens while the program goes on is the user's to answer.
TEST(UnixSignalWatcher, ABoxOpeningAfterTheProgramEndedIsDismissedOnlyThen)
{
    for (const bool ended : {true, false}) {
        SCOPED_TRACE(ended ? "ended" : "went on");
        bool received = false;
        TUnixSignalWatcher watcher([&](int) { received = true; });
        watcher.SetHasEnded([&] { return ended; });
        ::raise(SIGTERM);
        ASSERT_TRUE(WaitUntil([&] { return received; }));

        QMessageBox box(QMessageBox::Critical, QStringLiteral("Vantle"),
                        QStringLiteral("The script engine did not start."),
                        QMessageBox::Ok | QMessageBox::Retry);
        box.setEscapeButton(QMessageBox::Ok);
        bool stillOpen = false;
        QTimer::singleShot(0, &box, [&] {
            SettleEvents();
            stillOpen = box.isVisible();
            // So that a failing run ends instead of waiting for a user.
            box.done(-1);
        });
        box.exec();
        EXPECT_EQ(stillOpen, !ended);
        EXPECT_EQ(box.clickedButton() == box.button(QMessageBox::Ok), ended);
    }
}
