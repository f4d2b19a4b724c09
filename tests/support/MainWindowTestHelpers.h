// The program's own main window for the tests that drive the whole program: made by the
// start-up code from a command line, and closed the way those tests close it.
#pragma once

#include "app/MainFormCustom.h"
#include "app/MyApp.h"
#include "app/VaStartup.h"
#include "commands/AppMainMenuForm.h"
#include "foundation/ZoTask.h"
#include "interfaces/IWorkSpace.h"
#include "preview/WebPreviewFrame.h"
#include "support/EventLoopTestHelpers.h"
#include "support/PageScriptRunner.h"

#include <QApplication>
#include <QSize>
#include <QStringList>

#include <memory>

// The window start-up makes from aArguments (the program's name first), shown at aSize;
// aActivate makes it the active window, as the window a user works in. The shared pool is
// the caller's to configure (a test may hold it back).
inline std::unique_ptr<TfrmMainCustom>
ShowMainWindow(const QStringList& aArguments, QSize aSize = QSize(1200, 800), bool aActivate = true)
{
    std::unique_ptr<TfrmMainCustom> window = TVaStartup::CreateMainWindow(aArguments);
    window->resize(aSize);
    window->show();
    if (aActivate)
        QApplication::setActiveWindow(window.get());
    return window;
}

// Closes aWindow without asking (unsaved edits are dropped), with the menu window it may
// have opened, and waits for the tasks it left on the shared pool.
inline void CloseMainWindow(std::unique_ptr<TfrmMainCustom>& aWindow)
{
    TfrmAppMainMenu::FreeInst();
    App().SetMainForm(nullptr);
    aWindow.reset();
    TZoTaskPool::Inst().WaitForDone(5000);
}

// The active preview of aWindow once it has shown its page; nullptr when none has within
// aTimeoutMs.
inline TfraWebPreview* WaitForShownPreview(TfrmMainCustom& aWindow, int aTimeoutMs)
{
    TfraWebPreview* preview = nullptr;
    WaitUntil(
        [&] {
            IWorkSpace* workspace = aWindow.GetWorkSpace();
            preview = workspace ? dynamic_cast<TfraWebPreview*>(workspace->GetActiveWebPreview())
                                : nullptr;
            return preview && preview->IsMainFrameLoaded();
        },
        aTimeoutMs);
    return preview && preview->IsMainFrameLoaded() ? preview : nullptr;
}

// What aScript gives, as text, run in the page aPreview shows (in the page's own world);
// empty when it gives nothing within aTimeoutMs.
inline QString PageValue(TfraWebPreview& aPreview, const QString& aScript, int aTimeoutMs)
{
    return RunPageScriptAndWait(aPreview.Page(), aScript, /*aIsolatedWorld*/ false, aTimeoutMs)
        .value_or(QVariant())
        .toString();
}
