/*
 * Forwards the workspace's calls to the preview container one to one, and builds a web preview for
 * a code editor. The adapter keeps no state but the container pointer. Building a preview is
 * static: it joins the editor, the browser service, the workspace and the program's commands, then
 * finds the container by walking up from the page.
 */
#include "app/PreviewHostAdapter.h"

#include "app/MyApp.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/IMenuDataProvider.h"
#include "preview/PreviewCntrFrame.h"
#include "preview/VaBrowserEngine.h"
#include "preview/WebPreviewFrame.h"

#include <QLayout>

TPreviewHostAdapter::TPreviewHostAdapter(QWidget* aParent, IWorkSpace* aWorkSpace)
    : FContainer(new TfraPreviewCntr(aParent))
{
    // Makes the container the owner: deleting it deletes the adapter, so FContainer stays valid
    // for the adapter's whole life.
    setParent(FContainer);
    FContainer->SetWorkSpace(aWorkSpace);
}

QWidget* TPreviewHostAdapter::Widget()
{
    return FContainer->Widget();
}

QWidget* TPreviewHostAdapter::NewTabForHostingPreview()
{
    return FContainer->NewTabForHostingPreview();
}

IWebPreview* TPreviewHostAdapter::GetActiveWebPreview()
{
    return FContainer->GetActiveWebPreview();
}

void TPreviewHostAdapter::ActivatePreviewForCodeEditor(bool aTryUseParentPagePreview,
                                                       IGenericEditor* aEditor)
{
    FContainer->ActivatePreviewForCodeEditor(aTryUseParentPagePreview, aEditor);
}

bool TPreviewHostAdapter::OnQueryCloseParentPanel()
{
    return FContainer->OnQueryCloseParentPanel();
}

void TPreviewHostAdapter::CreateWebPreview(QWidget* aParentTab, ICodeEditor* aSource,
                                           IBrowserJsEngine* aJsEnv, IWorkSpace* aWorkSpace)
{
    auto* preview = new TfraWebPreview(aParentTab, aJsEnv, aSource->GetFileName(),
                                       TVaBrowserEngine::EditorContentService());
    preview->SetSourceHtmlCodeEditor(aSource);
    preview->SetWorkSpace(aWorkSpace);
    // The catalogue is asked when the menu opens: it may come after the preview.
    preview->SetCommandCatalogue(
        [](const QString& aCommandId) {
            // With no catalogue yet, the caption is empty and the command below reports false.
            IMenuDataProvider* commands = App().GlobalCommands();
            return commands ? commands->GetMenuItemCaptionByCommandId(aCommandId) : QString();
        },
        [](const QString& aCommandId) {
            IMenuDataProvider* commands = App().GlobalCommands();
            return commands && commands->ExecMenuItemByCommandId(aCommandId);
        });
    // A page without a layout gets no placement here.
    if (aParentTab->layout())
        aParentTab->layout()->addWidget(preview);
    // The page was made by a container; tell it which preview the page holds.
    for (QWidget* ancestor = aParentTab->parentWidget(); ancestor;
         ancestor = ancestor->parentWidget()) {
        // The nearest container above the page wins; with none, the preview still shows but is
        // registered nowhere.
        if (auto* container = qobject_cast<TfraPreviewCntr*>(ancestor)) {
            container->SetPagePreview(aParentTab, preview);
            break;
        }
    }
    // Qt keeps a child hidden when it is added to a parent already on screen, hence the explicit
    // call.
    preview->show();
}
