// The preview container as the workspace sees it. The container lives in the preview layer,
// which knows nothing of the workspace's own interfaces; this adapter forwards each call and
// lives exactly as long as the container (it is the container's child).
#pragma once

#include "app/WorkspaceServices.h"

#include <QObject>
#include <QPointer>

class IWorkSpace;
class TfraPreviewCntr;

class TPreviewHostAdapter final : public QObject, public IPreviewHost
{
    Q_OBJECT

public:
    // Makes the container on aParent, following aWorkSpace's editors.
    TPreviewHostAdapter(QWidget* aParent, IWorkSpace* aWorkSpace);

    TfraPreviewCntr* Container() const { return FContainer; }

    QWidget* Widget() override;
    QWidget* NewTabForHostingPreview() override;
    IWebPreview* GetActiveWebPreview() override;
    void ActivatePreviewForCodeEditor(bool aTryUseParentPagePreview,
                                      IGenericEditor* aEditor) override;
    bool OnQueryCloseParentPanel() override;

    // The program's preview of aSource on aParentTab, a page of the container that made it.
    static void CreateWebPreview(QWidget* aParentTab, ICodeEditor* aSource,
                                 IBrowserJsEngine* aJsEnv, IWorkSpace* aWorkSpace);

private:
    TfraPreviewCntr* const FContainer;
};
