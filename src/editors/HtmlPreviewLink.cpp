#include "editors/HtmlPreviewLink.h"

#include "foundation/ProcQueue.h"
#include "foundation/VaAppEvents.h"
#include "foundation/VaEventBus.h"
#include "foundation/ZoFileUtils.h"
#include "foundation/ZoNetUtils.h"
#include "interfaces/IHtmlEditor.h"
#include "interfaces/IWorkSpace.h"
#include "lang/ZoHtmlNode.h"
#include "lang/ZoHtmlNodeList.h"

#include <QTimer>

#include <utility>

THtmlPreviewLink::THtmlPreviewLink(IHtmlEditor& aEditor, TVaEventBus& aBus, THandlers aHandlers)
    : FEditor(aEditor), FHandlers(std::move(aHandlers))
{
    aBus.Subscribe<TEventUserWantToLocateHtmlInCodeEditor>(
        this, [this](const TEventUserWantToLocateHtmlInCodeEditor& aEvent) {
            OnUserWantToLocateHtmlInCodeEditor(aEvent);
        });
}

void THtmlPreviewLink::AnnounceElementAtCaret()
{
    const TZoHtmlNode* node = FEditor.GetCurrentHtmlStartTag(QString());
    if (!node || !node->IsVisibleHtmlTag() || node->UID == FLastJumpNodeId)
        return;
    FLastJumpNodeId = node->UID;
    FHandlers.PostJumpedToNode(node->UID);
}

void THtmlPreviewLink::ContentParsed(qint64 aBodyId, std::shared_ptr<const TVaBodyUpdate> aUpdate)
{
    ++FPendingParsedEvents;
    QTimer::singleShot(ContentParsedDelayMs, this, [this, aBodyId, update = std::move(aUpdate)] {
        --FPendingParsedEvents;
        FHandlers.PostContentParsed(aBodyId, update);
    });
}

void THtmlPreviewLink::OnUserWantToLocateHtmlInCodeEditor(
    const TEventUserWantToLocateHtmlInCodeEditor& aEvent)
{
    const QString& url = aEvent.Url();
    // A request without an address names no page; it must not reach every editor.
    if (url.isEmpty())
        return;
    const bool forMe = url.compare(FEditor.GetRemoteUrl(), Qt::CaseInsensitive) == 0 ||
                       SamePath(FileUrlToPath(url), FEditor.GetFileName());
    if (!forMe || aEvent.HtmlNodeId() < 0)
        return;
    const qint64 nodeId = aEvent.HtmlNodeId();
    const int textIndex = aEvent.TextElementIndex();
    const int charIndex = aEvent.CharIndex();
    ProcQueue::Enqueue(
        [this, nodeId, textIndex, charIndex] { LocateFromPreview(nodeId, textIndex, charIndex); },
        this);
}

void THtmlPreviewLink::LocateFromPreview(qint64 aNodeId, int aTextElementIndex, int aCharIndex)
{
    const TZoHtmlNodeList* model = FHandlers.Model();
    const TZoHtmlNode* node = model ? model->FindNodeByUID(aNodeId) : nullptr;
    if (!node)
        return;
    // The caret move that follows must not be announced back to the preview.
    FLastJumpNodeId = node->UID;
    // The page's own pieces carry the name it was parsed under, which a Save As since then
    // has replaced.
    const QString nodeFile = QString::fromStdString(node->FileName);
    if (SamePath(nodeFile, FEditor.GetFileName()) || nodeFile == FHandlers.ParsedFileName()) {
        FHandlers.Locate(*node, aTextElementIndex, aCharIndex);
        return;
    }
    // The element comes from an included file: locate it in that file's own editor, while
    // the preview keeps showing this page.
    IWorkSpace* workspace = FHandlers.Workspace();
    if (!workspace)
        return;
    const qint64 uid = node->UID;
    IGenericEditor* editor = workspace->GetEditorByFileName(nodeFile);
    if (!editor)
        editor = workspace->OpenFile(nodeFile, false, true);
    if (!editor)
        editor = workspace->GetCodeEditorByFileNameOrUrl(nodeFile);
    if (auto* included = dynamic_cast<IHtmlEditor*>(editor))
        included->LocateHtmlTagInCodeEditor(uid, true, true, aTextElementIndex, aCharIndex, true);
    workspace->ActivateWebPreviewForCodeEditor(false, &FEditor);
}
