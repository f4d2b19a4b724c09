// Entry point of the end-to-end tests: the browser engine is prepared before the application
// object exists, as the program's start-up does.
#include "preview/VaBrowserEngine.h"
#include "support/HeadlessBrowserEnv.h"
#include "support/ModalDialogWatchdog.h"
#include "support/TestTimeLimit.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    SetHeadlessBrowserEnvironment();
    QTemporaryDir home;
    SetPrivateHome(home.path());
    TVaBrowserEngine::PrepareProcess();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    TTestTimeLimit::Install();
    const TModalDialogWatchdog dialogs;
    return RUN_ALL_TESTS();
}
