#include "app/VaStartup.h"

#include "app/AppCommandServices.h"
#include "app/AppFileMgrImpl.h"
#include "app/CrashReportDialog.h"
#include "app/EditorFactory.h"
#include "app/GlobalModule.h"
#include "app/MainFormCustom.h"
#include "app/MyApp.h"
#include "app/SingleInstanceAlertForm.h"
#include "app/UnixSignalWatcher.h"
#include "app/VaApplication.h"
#include "app/ZoCef3Utils.h"
#include "commands/AppMainMenuDataProviderImpl.h"
#include "commands/AppMainMenuForm.h"
#include "editors/CodeCompListForm.h"
#include "editors/CodeEditorClass.h"
#include "editors/CssEditorFrame.h"
#include "editors/EditorCompletion.h"
#include "editors/FindReplaceForm.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/ImageNodeEditor.h"
#include "editors/JavaScriptEditorFrame.h"
#include "editors/LangProcMgr.h"
#include "editors/NodeEditorMgr.h"
#include "editors/TextEditorFrame.h"
#include "foundation/ZoGlobalMutex.h"
#include "foundation/ZoTask.h"
#include "interfaces/IWorkSpace.h"
#include "lang/CodeCompleteIntf.h"
#include "preview/BrowserJsEngine.h"
#include "preview/VaBrowserEngine.h"
#include "toolkit/AnimatedForm.h"
#include "toolkit/NotificationWindowHelper.h"
#include "toolkit/ZoUiUtils.h"

#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// What the editors reach of the program: the content service of the main window, its
// workspace and the window itself, a file manager per HTML editor for the pages' includes,
// the settings, the command catalogue, and the process's single completion items, language
// processors, caret cue and find window.
TEditorServices ProgramEditorServices()
{
    TEditorServices services;
    services.ContentService = [] { return TVaBrowserEngine::EditorContentService(); };
    services.Workspace = []() -> IWorkSpace* {
        return App().MainFormWidget() ? App().GetWorkspace() : nullptr;
    };
    services.MainForm = []() -> IMainForm* {
        return App().MainFormWidget() ? App().GetMainForm() : nullptr;
    };
    services.RememberUrlFile = [](const QString& aUrl, const QString& aFileName) {
        App().ForceStringValueAsync(aUrl, aFileName, QStringLiteral("UrlFilenameMaps"));
    };
    services.ExecCommand = [](const QString& aCommandId) {
        IMenuDataProvider* commands = App().GlobalCommands();
        return commands && commands->ExecMenuItemByCommandId(aCommandId);
    };
    services.CompletionList = []() -> ICodeCompListWindow* { return &TfrmCodeCompList::Inst(); };
    TCodeCompMgr& completionItems = TCodeCompMgr::Inst();
    TEditorCompletion::RegisterProgramProviders(completionItems);
    services.CodeComp = &completionItems;
    services.LangProcs = &TLangProcMgr::Inst();
    // Windows: made when first shown, not when the editors are wired.
    services.Animator = [] { return &TfrmAnimated::Inst(); };
    services.FindWindow = [] { return &TfrmFindReplace::Inst(); };
    services.NodeEditors = []() -> const TNodeEditorMgr* {
        static const TNodeEditorMgr registry = [] {
            // The image editor of img start tags, with the working folder's images to choose.
            static const THtmlImgNodeEditorClass image(TImageEditorServices{
                [] {
                    IWorkSpace* workspace = App().MainFormWidget() ? App().GetWorkspace() : nullptr;
                    return workspace ? workspace->GetCurrentWorkingFolder() : QString();
                },
                [](const QString& aText) { ShowNotificationMsg(aText, ntError, 5000, true); }});
            TNodeEditorMgr kinds;
            kinds.RegisterEditorClass(image);
            return kinds;
        }();
        return &registry;
    };
    services.NewAppFileMgr = []() -> std::unique_ptr<IAppFileMgr> {
        IWorkSpace* workspace = App().MainFormWidget() ? App().GetWorkspace() : nullptr;
        if (!workspace)
            return nullptr;
        return std::make_unique<TAppFileMgr>(workspace, TVaBrowserEngine::EditorContentService());
    };
    return services;
}

// The editor frames, asked in this order: HTML, CSS, JavaScript, plain text, the plain-text
// frame also taking every other text file. The kinds live for the whole run.
void RegisterEditorFrames(TEditorFactory& aFactory)
{
    static const TEditorServices services = ProgramEditorServices();
    static const TCodeEditorClassOf<TfraHtmlEditor> html(services);
    static const TCodeEditorClassOf<TfraCssEditor> css(services);
    static const TCodeEditorClassOf<TfraJavaScriptEditor> js(services);
    static const TCodeEditorClassOf<TfraTextEditor> text(services);
    aFactory.RegisterEditorClass(html);
    aFactory.RegisterEditorClass(css);
    aFactory.RegisterEditorClass(js);
    aFactory.RegisterEditorClass(text);
    aFactory.SetTextFileClass(&text);
}

// What `vantle --help` prints.
constexpr char Usage[] =
    "Usage: vantle [file]\n"
    "\n"
    "Opens the file in the editor; a web page opens with its live preview.\n"
    "\n"
    "Environment:\n"
    "  QTWEBENGINE_REMOTE_DEBUGGING=[address:]port\n"
    "      Lets Chromium's developer tools attach to the preview at that port. Unset, no\n"
    "      port is opened: anyone who can reach it can run script in the previewed page.\n";

// Chromium starts its helper processes from this program too, never with --help.
bool AsksForHelp(int aArgc, char** aArgv)
{
    for (int i = 1; i < aArgc; ++i) {
        if (std::strcmp(aArgv[i], "--help") == 0 || std::strcmp(aArgv[i], "-h") == 0)
            return true;
    }
    return false;
}

int ShowSecondInstanceAlert()
{
    const QString appName = QString::fromLatin1(TVaStartup::AppName);
    std::fprintf(stderr, "%s\n",
                 qPrintable(TfrmSingleInstanceAlert::FormatWithAppName(
                     QStringLiteral("Another instance of % is already running."), appName)));
    TfrmSingleInstanceAlert alert(nullptr, appName);
    alert.exec();
    return 0;
}

} // namespace

QString TVaStartup::ResolveInstanceLockName()
{
    const QString overridden = qEnvironmentVariable(InstanceLockEnvVar);
    return overridden.isEmpty() ? QString::fromLatin1(InstanceLockName) : overridden;
}

int TVaStartup::SharedPoolMaxThreads()
{
    // Tasks wait on the file system and on each other's cancellation; far more threads
    // than cores keeps a slow folder load from holding back a parse.
    return std::max(64, QThread::idealThreadCount() * 8);
}

void TVaStartup::ConfigureGlobalThreadPool()
{
    TZoTaskPool::Inst().Configure(SharedPoolMaxThreads(), 60000, 5000);
}

std::unique_ptr<TfrmMainCustom> TVaStartup::CreateMainWindow(const QStringList& aArguments)
{
    static const bool registered = [] {
        RegisterEditorFrames(TEditorFactory::Inst());
        return true;
    }();
    Q_UNUSED(registered);
    // Built whole before the window exists, so key routing never meets a partial catalogue.
    if (!App().GlobalCommands())
        App().SetGlobalCommands(
            std::make_unique<TdmAppMainMenuDataProviderImpl>(ProgramCatalogueServices()));
    // Starts the editor-content service now and stops it when it agrees to close.
    auto mainWindow = std::make_unique<TfrmMainCustom>(TMainFormServices::ForProgram(aArguments));
    App().SetMainForm(mainWindow.get());
    SetMessageBoxMainForm(mainWindow.get());
    return mainWindow;
}

int TVaStartup::Run(int& aArgc, char** aArgv)
{
    // Before anything needs a display or starts Chromium.
    if (AsksForHelp(aArgc, aArgv)) {
        std::fputs(Usage, stdout);
        return 0;
    }
    // Pop-ups that must sit at exact screen positions without taking the focus are built
    // for X11; under Wayland the program asks for XWayland.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // URL schemes and Chromium's switches are read when the application object is made.
    TVaBrowserEngine::PrepareProcess();
    TVaApplication application(aArgc, aArgv);
    QCoreApplication::setApplicationName(QString::fromLatin1(AppName));
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(AppName));
    InstallCrashHandler();

    const QStringList arguments = QCoreApplication::arguments();
    // A browser helper process has nothing of the editor to do.
    if (!TZoCef3Utils::IsMainUIProcess(arguments))
        return 0;

    TGlobalMutex instanceLock;
    QString lockError;
    switch (TryCreateGlobalMutex(ResolveInstanceLockName(), instanceLock, true, &lockError)) {
    case TGlobalMutexResult::Created:
        break;
    case TGlobalMutexResult::AlreadyExists:
        return ShowSecondInstanceAlert();
    case TGlobalMutexResult::Failed:
        // Running on without the lock could put two instances on one settings file.
        std::fprintf(stderr, "%s\n", qPrintable(lockError));
        ShowErrorMsg(QStringLiteral("%1 cannot make sure that it runs only once:\n%2")
                         .arg(QString::fromLatin1(AppName), lockError));
        return 1;
    }

    ConfigureGlobalThreadPool();

    // First use of the application object: its folders are resolved here, on the UI thread.
    TVaApp& app = App();
    if (const QString notice = app.TakeDataFolderNotice(); !notice.isEmpty())
        ShowInfoMsg(notice);
    app.AppSettings();

    // Shared images for every window; freed after the main window, before the application.
    TdmGlobal images;
    std::unique_ptr<TfrmMainCustom> mainWindow = CreateMainWindow(arguments);
    // Without a window manager nothing maximizes the window: it covers the screen anyway.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        mainWindow->setGeometry(screen->availableGeometry());
    mainWindow->showMaximized();
    // The script engine's page loads once the window is up, not before it.
    QTimer::singleShot(0, [] { TBrowserJsEngine::Inst().Start(); });

    app.IncreaseAppRunCount();

    // SIGTERM and friends close the main window, so they take the same road as the user.
    TUnixSignalWatcher signalWatcher([window = QPointer<QWidget>(mainWindow.get())](int) {
        if (window && window->isVisible())
            window->close();
        else
            QCoreApplication::quit();
    });
    signalWatcher.SetHasEnded(
        [window = QPointer<QWidget>(mainWindow.get())] { return !window || !window->isVisible(); });

    const int exitCode = QApplication::exec();

    app.SetIsQuiting(true);
    TZoTaskPool::Inst().Shutdown();
    SetMessageBoxMainForm(nullptr);
    app.SetMainForm(nullptr);
    TfrmAppMainMenu::FreeInst();
    mainWindow.reset();
    FreeApp();  // drains the settings writes, then closes the store
    instanceLock.Close();
    return exitCode;
}
