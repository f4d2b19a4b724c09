/*
 * Keeps the element selected in the preview in step with the code editor. Jumps in the editor
 * arrive over the event bus and become a selection script for the page; the page's own reports
 * enter through HandleProcessMessage and are posted on the same bus. An inspect report then
 * returns through this object's subscription, where it is checked to be from this preview's page.
 * FSelectedHtmlNodeId is shared by both directions, so an editor jump to the element already
 * selected is dropped.
 */
#include "preview/VaPreviewInspector.h"

#include "foundation/ProcQueue.h"
#include "foundation/VaEventBus.h"
#include "foundation/ZoFileUtils.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/IHtmlEditor.h"
#include "interfaces/IWorkSpace.h"
#include "lang/ZoHtmlNode.h"
#include "preview/VaPageScripts.h"
#include "preview/VaPreviewInput.h"
#include "preview/VaProcessMessage.h"
#include "preview/VaTessUrls.h"
#include "preview/WebPreviewFrame.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWebEngineView>

TVaPreviewInspector::TVaPreviewInspector(TfraWebPreview& aPreview, TInspectedProc aOnInspected)
    : QObject(&aPreview), FPreview(aPreview), FOnInspected(std::move(aOnInspected))
{
    TVaEventBus& bus = TVaEventBus::Default();
    bus.Subscribe<TEventHtmlCodeEditorJumpedToNewNode>(
        this, [this](const TEventHtmlCodeEditorJumpedToNewNode& aEvent) {
            OnHtmlCodeEditorJumpedToNewNode(aEvent);
        });
    bus.Subscribe<TEventUserWantToInspectHtmlNode>(
        this, [this](const TEventUserWantToInspectHtmlNode& aEvent) {
            OnUserWantToInspectHtmlNode(aEvent);
        });
}

void TVaPreviewInspector::ToggleInspectMode()
{
    FInspectOn = !FInspectOn;
    // The mode changes even while the preview is hidden; only the script is skipped then.
    if (FPreview.isVisible())
        FPreview.RunPageScript(TVaPageScripts::InspectModeScript(FInspectOn));
}

void TVaPreviewInspector::RememberCaretElement()
{
    IWorkSpace* workSpace = FPreview.WorkSpace();
    if (!workSpace)
        return;
    // The cast gives null both when no editor is active and when the active one is not an HTML
    // editor, so one test covers both.
    auto* htmlEditor = dynamic_cast<IHtmlEditor*>(workSpace->GetActiveCodeEditor());
    if (!htmlEditor)
        return;
    // As a caret move does: one into no element the page shows leaves the selection alone.
    const TZoHtmlNode* node = htmlEditor->GetCurrentHtmlStartTag(QString());
    // Only the id is stored; no script runs, so the page's highlight does not change here.
    if (node && node->IsVisibleHtmlTag())
        FSelectedHtmlNodeId = node->UID;
}

// True means the message was dealt with here; false leaves an unknown name to the caller.
// Arguments are read by position, so their order must match what the page sends.
bool TVaPreviewInspector::HandleProcessMessage(const TVaProcessMessage& aMessage)
{
    // The sender is the preview: that is who the rest of the program knows.
    if (aMessage.Name == QLatin1String(cefMsg_UserWantToLocateHtmlInCodeEditor)) {
        TVaEventBus::Default().Post(TEventUserWantToLocateHtmlInCodeEditor(
            &FPreview, aMessage.StrArg(0), aMessage.IntArg(1), int(aMessage.IntArg(2)),
            int(aMessage.IntArg(3))));
        return true;
    }
    if (aMessage.Name == QLatin1String(cefMsg_UserWantInspectHtmlNode)) {
        TVaEventBus::Default().Post(TEventUserWantToInspectHtmlNode(
            &FPreview, aMessage.StrArg(0), aMessage.IntArg(1), aMessage.StrArg(2)));
        return true;
    }
    if (aMessage.Name == QLatin1String(cefMsg_BrowserEnterBusyMode)) {
        // Only "Y" starts the busy state; any other value ends it.
        SetBusyMode(aMessage.StrArg(0) == QLatin1String("Y"));
        return true;
    }
    return false;
}

void TVaPreviewInspector::SetBusyMode(bool aBusy)
{
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. For the
    // messages busy, busy, idle this test lets one set and one restore through; without it a wait
    // cursor would be left behind.
    if (aBusy == FBusy)
        return;
    FBusy = aBusy;
    if (aBusy) {
        FPreview.View()->setCursor(Qt::WaitCursor);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        FPreview.View()->unsetCursor();
        QGuiApplication::restoreOverrideCursor();
    }
}

void TVaPreviewInspector::BackToCodeEditor()
{
    // Later: the double click must first finish in the page.
    QPointer<TVaPreviewInspector> self(this);
    // The preview may be closed, or the active editor changed, before the timer fires, so
    // everything is looked up and tested then and not at the double click.
    QTimer::singleShot(0, this, [self] {
        if (!self || self->FPreview.IsClosing())
            return;
        IWorkSpace* workSpace = self->FPreview.WorkSpace();
        if (!workSpace)
            return;
        if (ICodeEditor* editor = workSpace->GetActiveCodeEditor())
            workSpace->ActivateEditor(editor, true);
    });
}

void TVaPreviewInspector::OnHtmlCodeEditorJumpedToNewNode(
    const TEventHtmlCodeEditorJumpedToNewNode& aEvent)
{
    ICodeEditor* source = FPreview.GetSourceHtmlCodeEditor();
    if (FPreview.IsClosing() || !source || !FPreview.IsActivePreview())
        return;
    const ICodeEditor* sender = aEvent.Editor();
    if (!sender)
        return;
    // The caret may move in a file the page includes (a PHP include): the element is ours
    // then too.
    if (sender != source) {
        int deepLevel = 0;
        // Only the yes or no counts here; deepLevel is there because the call requires it.
        if (!source->IsReferencingFile(sender->GetFileName(), deepLevel))
            return;
    }
    // Only the low 32 bits are kept: 4294967338, which is 2^32 + 42, becomes 42. The comparison
    // below must use this narrowed id, as that is the form stored.
    const qint64 nodeId = TVaPreviewInput::NodeIdFromEditor(aEvent.NodeId());
    if (nodeId == FSelectedHtmlNodeId)
        return;
    // Stored before the script runs and whether or not the page has such an element, so a repeated
    // jump to the same id sends nothing more.
    FSelectedHtmlNodeId = nodeId;
    FPreview.RunPageScript(TVaPreviewInput::SelectNodeScript(nodeId));
}

bool TVaPreviewInspector::IsOwnPage(const QString& aUrl) const
{
    const QString remoteUrl = FPreview.GetRemoteUrl();
    const QString localPath = LocalPathOfUrl(aUrl);
    // The preview's address may be held as a URL or as a plain file path. An equal string matches
    // at once; otherwise a file: address is turned into a path and compared as one, and the tests
    // for empty keep an address without a local path from matching that way.
    return aUrl == remoteUrl ||
           (!localPath.isEmpty() && !remoteUrl.isEmpty() && SamePath(localPath, remoteUrl));
}

void TVaPreviewInspector::OnUserWantToInspectHtmlNode(const TEventUserWantToInspectHtmlNode& aEvent)
{
    // Another tab's page may report an element with the same id.
    if (FPreview.IsClosing() || !FPreview.IsActivePreview() || !IsOwnPage(aEvent.Url()))
        return;
    // The id is recorded even when nobody listens for the styles, because the editor's jumps are
    // compared with it.
    FSelectedHtmlNodeId = aEvent.HtmlNodeId();
    if (!FOnInspected)
        return;
    // The JSON is copied into the task, since aEvent is only a reference and may be gone when the
    // task runs. Closing is tested again inside, as it may have begun in the meantime.
    ProcQueue::Enqueue(
        [this, cssInfoInJson = aEvent.CssInfoInJson()] {
            if (!FPreview.IsClosing())
                FOnInspected(cssInfoInJson);
        },
        this);
}
