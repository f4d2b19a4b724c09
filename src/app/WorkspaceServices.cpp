/*
 * Fills the workspace's service table from the program's singletons. The factory and the shell are
 * fetched at once and stored as plain pointers, while the rest are functions that reach the
 * application or build a part when the workspace calls them. The workspace and the folder pane are
 * given the same template function, so new files start from the same template in both.
 */
#include "app/WorkspaceServices.h"

#include "app/DesktopShell.h"
#include "app/EditorFactory.h"
#include "app/FolderViewFrame.h"
#include "app/MyApp.h"
#include "app/PreviewHostAdapter.h"
#include "app/TemplateMgr.h"
#include "interfaces/CommandIds.h"
#include "preview/BrowserJsEngine.h"
#include "interfaces/IMenuDataProvider.h"
#include "toolkit/ZoUiUtils.h"

QString ProgramDefaultTemplateFile(TZoLangType aLangType)
{
    return TTemplateMgr::EnsureDefaultTemplateFile(aLangType, App().GetAppDataFolder());
}

TWorkspaceServices TWorkspaceServices::ForProgram(bool aReopenLastFile)
{
    TWorkspaceServices services;
    services.EditorFactory = &TEditorFactory::Inst();
    services.Shell = &TDesktopShell::Inst();
    services.CreatePreviewHost = [](QWidget* aParent, IWorkSpace* aWorkSpace) -> IPreviewHost* {
        return new TPreviewHostAdapter(aParent, aWorkSpace);
    };
    services.CreateWebPreview = &TPreviewHostAdapter::CreateWebPreview;
    // The flag is captured by value because this function outlives the call to ForProgram. Each
    // call fills a fresh set of pane services, which is then moved into the new pane.
    services.CreateFolderPane = [aReopenLastFile](QWidget* aParent,
                                                  IWorkSpace* aWorkSpace) -> IFolderPane* {
        TFolderViewServices pane = TFolderViewServices::ForProgram();
        pane.ReopenRecentFile = aReopenLastFile;
        pane.ReadSetting = [](const QString& aKey) {
            return App().AppSettings().ReadStringValue(aKey, QStringLiteral("default"));
        };
        pane.DefaultTemplateFile = &ProgramDefaultTemplateFile;
        pane.OpenAnotherFolder = [] {
            // Without a command provider the request to open another folder does nothing.
            if (IMenuDataProvider* commands = App().GlobalCommands())
                commands->ExecMenuItemByCommandId(CmdId::FileOpenFolder);
        };
        return new TfraFolderView(aParent, aWorkSpace, std::move(pane));
    };
    services.DefaultTemplateFile = &ProgramDefaultTemplateFile;
    services.AddEditorFileHistory = [](const QString& aFileName) {
        App().AddEditorFileHistory(aFileName);
    };
    services.RememberRecentFile = [](const QString& aFileName) {
        App().ForceStringValueAsync(QStringLiteral("confRecentFile"), aFileName,
                                    QStringLiteral("default"));
    };
    services.RememberLastUsedFolder = [](const QString& aFolder) {
        App().ForceStringValueAsync(QStringLiteral("lastUsedfolder"), aFolder,
                                    QStringLiteral("default"));
    };
    // The leading :: is needed: inside this member function the bare name would find the
    // ShowErrorMsg field instead of the global function.
    services.ShowErrorMsg = [](const QString& aMessage) { ::ShowErrorMsg(aMessage); };
    // Made on first use; its page loads once the main window shows (TVaStartup).
    services.JsEngine = []() -> IBrowserJsEngine* { return &TBrowserJsEngine::Inst(); };
    return services;
}
