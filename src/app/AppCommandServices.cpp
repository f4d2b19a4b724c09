/*
 * Fills the table of callbacks through which catalogue commands reach the application. The lambdas
 * capture nothing and call App() when invoked, so they see the main window and workspace as they
 * are at that moment, not as they were when the table was built. The remaining entries point
 * straight at free functions.
 */
#include "app/AppCommandServices.h"

#include "app/AboutForm.h"
#include "app/InsertLinkDialog.h"
#include "app/MyApp.h"
#include "app/WorkspaceServices.h"
#include "interfaces/IWorkSpace.h"
#include "toolkit/ZoFileDialogs.h"
#include "toolkit/ZoTransientTip.h"
#include "toolkit/ZoUiUtils.h"

TCatalogueServices ProgramCatalogueServices()
{
    TCatalogueServices services;
    // Gives null while there is no main window, without asking for the workspace, so a caller has
    // to check the result.
    services.Workspace = []() -> IWorkSpace* {
        return App().MainFormWidget() ? App().GetWorkspace() : nullptr;
    };
    services.MainWindow = [] { return App().MainFormWidget(); };
    services.BrowseForFolder = [](QString& aFolder, const QString& aTitle) {
        return BrowseForFolder(aFolder, aTitle, App().MainFormWidget());
    };
    services.OpenFileDialog = [](QString& aFileName, const QString& aFilter,
                                 const QString& aInitialDir) {
        // The dialog takes the initial folder before the filter, the reverse of this callback's
        // own order; both are QString, so the compiler would not notice a swap.
        return ExecOpenFileDialog(aFileName, aInitialDir, aFilter, /*aAllowNonExisting*/ false);
    };
    services.SupportedFiles = [](const QString& aSeparator) {
        return TVaApp::GetSupportedFiles(aSeparator);
    };
    services.ShowTip = [](const QString& aText, int aWidth, int aHeight, int aShowTimeMs) {
        ShowTransientTip(aText, aWidth, aHeight, aShowTimeMs);
    };
    services.ViewInBrowser = [](TZoBrowserKind aKind, const QString& aUrl) {
        switch (aKind) {
        case TZoBrowserKind::Chrome:
            return App().ViewWebPageInGoogleChrome(aUrl);
        case TZoBrowserKind::Firefox:
            return App().ViewWebPageInFirefox(aUrl);
        case TZoBrowserKind::DefaultBrowser:
            // The default browser is reached through ViewWebPageInIE, despite that method's name.
            return App().ViewWebPageInIE(aUrl);
        }
        // Reached only for a kind that none of the cases above handles.
        return TZoBrowserStart::NotInstalled;
    };
    services.ShowFindReplaceForm = [] { App().ShowFindReplaceForm(); };
    services.VisitFeedbackWebForm = [] { App().VisitFeedbackWebForm(); };
    services.VisitWebsite = [] { App().VisitWebsite(); };
    services.DefaultTemplateFile = &ProgramDefaultTemplateFile;
    services.InsertLinkDialog = &ShowInsertLinkDialog;
    services.ShowAbout = &ShowAboutBox;
    return services;
}
