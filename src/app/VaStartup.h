// The program's main block: decides the role of this start, keeps a second editor
// instance from running, creates the long-lived objects in order, runs the event loop
// and shuts everything down in the reverse order.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TfrmMainCustom;

class TVaStartup
{
public:
    // The single-instance lock's name; VANTLE_INSTANCE_LOCK overrides it so that tests
    // running side by side do not see each other.
    static constexpr const char* InstanceLockName = "Mutex_Vantle__E436FFC8D236";
    static constexpr const char* InstanceLockEnvVar = "VANTLE_INSTANCE_LOCK";
    static constexpr const char* AppName = "Vantle";

    static QString ResolveInstanceLockName();

    // Threads of the shared task pool; tasks beyond it queue without limit.
    static int SharedPoolMaxThreads();
    static void ConfigureGlobalThreadPool();

    // The whole life of the process; returns its exit code.
    static int Run(int& aArgc, char** aArgv);
    // The program's main window, not shown yet, with the editor kinds registered, the
    // command catalogue made (once) and the editors wired to it; the files among aArguments
    // open in it. Needs the application object and App(). The caller frees the window
    // before App() goes.
    static std::unique_ptr<TfrmMainCustom> CreateMainWindow(const QStringList& aArguments);
};
