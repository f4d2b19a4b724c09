// Entry point of the whole-program tests: the browser engine is prepared before the
// application object exists, as the program's start-up does, and the program keeps its
// settings in a folder of the run's own.
#include "app/MyApp.h"
#include "app/VaApplication.h"
#include "preview/VaBrowserEngine.h"
#include "support/HeadlessBrowserEnv.h"
#include "support/ModalDialogWatchdog.h"
#include "support/TestTimeLimit.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    SetHeadlessBrowserEnvironment();
    QTemporaryDir dataDir;
    QTemporaryDir home;
    SetPrivateHome(home.path());
    qputenv(TVaApp::DataFolderEnvVar, dataDir.path().toUtf8());
    TVaBrowserEngine::PrepareProcess();
    TVaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    TTestTimeLimit::Install();
    const TModalDialogWatchdog dialogs;
    const int result = RUN_ALL_TESTS();
    FreeApp();
    return result;
}
