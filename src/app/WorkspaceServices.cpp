#include "app/WorkspaceServices.h"

#include "app/DesktopShell.h"
#include "app/EditorFactory.h"
#include "app/MyApp.h"
#include "app/PreviewHostAdapter.h"
#include "toolkit/ZoUiUtils.h"

TWorkspaceServices TWorkspaceServices::ForProgram()
{
    TWorkspaceServices services;
    services.EditorFactory = &TEditorFactory::Inst();
    services.Shell = &TDesktopShell::Inst();
    services.CreatePreviewHost = [](QWidget* aParent, IWorkSpace* aWorkSpace) -> IPreviewHost* {
        return new TPreviewHostAdapter(aParent, aWorkSpace);
    };
    services.CreateWebPreview = &TPreviewHostAdapter::CreateWebPreview;
    services.AddEditorFileHistory = [](const QString& aFileName) {
        App().AddEditorFileHistory(aFileName);
    };
    services.RememberLastUsedFolder = [](const QString& aFolder) {
        App().ForceStringValueAsync(QStringLiteral("lastUsedfolder"), aFolder,
                                    QStringLiteral("default"));
    };
    services.ShowErrorMsg = [](const QString& aMessage) { ::ShowErrorMsg(aMessage); };
    return services;
}
