// Test entry point for widget tests: a QApplication must exist before any widget does.
#include "support/ModalDialogWatchdog.h"
#include "support/TestTimeLimit.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Widget tests run headless unless the caller asks for a real display; test discovery
    // starts this binary too, without the tests' own environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    TTestTimeLimit::Install();
    const TModalDialogWatchdog dialogs;
    return RUN_ALL_TESTS();
}
