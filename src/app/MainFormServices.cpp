/*
 * Connects the main window to the real program: command catalogue, searchable menu, completion
 * list, content server name and the questions asked when locating CSS. The functions fetch App()
 * and the shared windows when they are called, not while the services are being put together.
 * Several therefore check for a missing catalogue or main window first.
 */
#include "app/MainFormServices.h"

#include "app/MyApp.h"
#include "editors/CodeCompListForm.h"
#include "commands/AppMainMenuForm.h"
#include "commands/ZoCmd.h"
#include "interfaces/IMenuDataProvider.h"
#include "preview/AskLocalFilenameOfUrlForm.h"
#include "preview/VaHostApiAddress.h"
#include "preview/WebPreviewHelper.h"
#include "toolkit/ZoUiUtils.h"

TMainFormServices TMainFormServices::ForProgram(const QStringList& aArguments)
{
    TMainFormServices services;
    // Entry 0 is the program itself, so for "prog a.html b.html" the start-up file is "a.html" and
    // the rest is not used. It has to be set before the workspace services, which depend on
    // whether it is empty.
    if (aArguments.size() > 1)
        services.StartupFile = aArguments.at(1);
    // The file the user names is the one to work on: the last session's file stays closed.
    services.Workspace = TWorkspaceServices::ForProgram(
        /*aReopenLastFile*/ services.StartupFile.isEmpty());
    services.ContentServerName = ApiServerName();
    // The list window is asked for only when this function runs, not here.
    services.CompletionList = []() -> ICodeCompListWindow* { return &TfrmCodeCompList::Inst(); };
    services.Catalogue = [] { return App().GlobalCommands(); };
    services.RunCommand = [](TZoCmd& aCmd, bool& aEatKey) { aCmd.Execute(aEatKey); };
    services.ShowMenuAtScreenPoint = [](const QPoint& aScreenPos) {
        if (IMenuDataProvider* catalogue = App().GlobalCommands())
            TfrmAppMainMenu::Inst(*catalogue).ShowAtScreenPoint(nullptr, aScreenPos.x(),
                                                                aScreenPos.y(), QString());
    };
    services.ShowMenuAtCenter = [] {
        if (IMenuDataProvider* catalogue = App().GlobalCommands())
            TfrmAppMainMenu::Inst(*catalogue).ShowAtMainFormCenter(App().MainFormWidget());
    };
    services.CssLocate.AskYesNo = [](const QString& aQuestion) { return AskYesNo(aQuestion); };
    services.CssLocate.DeleteUrlMapping = [](const QString& aUrl) {
        TWebPreviewHelper(App().AppSettings()).DeleteURLAndLocalFileMap(aUrl);
    };
    services.CssLocate.AskLocalFileForUrl = [](const TExternalFileInfo& aFile,
                                               const QString& aSelector) -> ICodeEditor* {
        // The workspace is asked for only when there is a main window. Without either, the answer
        // is nullptr, meaning no editor.
        IWorkSpace* workspace = App().MainFormWidget() ? App().GetWorkspace() : nullptr;
        if (!workspace)
            return nullptr;
        // The helper lives on the stack and is lent to the dialog by reference, so it is valid
        // only until that call returns.
        TWebPreviewHelper helper(App().AppSettings());
        return ShowAskLocalFilenameOfUrlDialog(aFile, aSelector, *workspace, helper,
                                               App().MainFormWidget());
    };
    return services;
}
