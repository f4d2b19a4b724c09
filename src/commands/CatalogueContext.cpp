/*
 * Gives command actions the current workspace, editors and preview, and passes on queued work and
 * tips. The editor and preview lookups go through Workspace(), so an unset service or a null
 * workspace reaches the caller as nullptr, which the caller must test for.
 */
#include "commands/CatalogueContext.h"

#include "foundation/ProcQueue.h"
#include "interfaces/IWorkSpace.h"

TCatalogueContext::TCatalogueContext(TCatalogueServices aServices, QObject& aQueueOwner)
    : FServices(std::move(aServices)), FQueueOwner(aQueueOwner)
{}

IWorkSpace* TCatalogueContext::Workspace() const
{
    return FServices.Workspace ? FServices.Workspace() : nullptr;
}

ICodeEditor* TCatalogueContext::ActiveCodeEditor() const
{
    IWorkSpace* workspace = Workspace();
    return workspace ? workspace->GetActiveCodeEditor() : nullptr;
}

ICodeEditor* TCatalogueContext::FocusedCodeEditor() const
{
    IWorkSpace* workspace = Workspace();
    return workspace ? workspace->GetFocusedCodeEditor() : nullptr;
}

IWebPreview* TCatalogueContext::ActivePreview() const
{
    IWorkSpace* workspace = Workspace();
    return workspace ? workspace->GetActiveWebPreview() : nullptr;
}

void TCatalogueContext::Queue(std::function<void()> aProc) const
{
    ProcQueue::Enqueue(std::move(aProc), &FQueueOwner);
}

void TCatalogueContext::ShowTip(const QString& aText) const
{
    // Without a ShowTip service the tip is silently dropped.
    if (FServices.ShowTip)
        FServices.ShowTip(aText, 500, 200, 3000);
}
