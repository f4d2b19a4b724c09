/*
 * Builds the main window and ties its parts together: content server, key router, toolbar,
 * workspace and drop handling. The constructor starts the server and installs the event filters,
 * then queues the making of the workspace; the first show queues the opening of the start-up file.
 * Until the workspace exists, and again after it is gone, the methods that use it must cope with a
 * null pointer. Closing asks the tabs first and stops the server only after they agree. The
 * destructor repeats the clean-up, so it also holds for a window that was never closed.
 */
#include "app/MainFormCustom.h"

#include "app/CssRuleLocator.h"
#include "app/GlobalModule.h"
#include "app/MainFormDrop.h"
#include "app/MainKeyRouter.h"
#include "app/MainToolbarFrame.h"
#include "app/MyApp.h"
#include "app/OpenFileCheck.h"
#include "app/StartupArgument.h"
#include "app/WorkspaceFrame.h"
#include "foundation/ProcQueue.h"
#include "foundation/VaAppEvents.h"
#include "foundation/ZoErrorBoundary.h"
#include "foundation/ZoFileUtils.h"
#include "foundation/ZoTask.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/IMenuDataProvider.h"
#include "preview/VaBrowserEngine.h"
#include "preview/VaHostApiSvr.h"
#include "toolkit/ZoUiUtils.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QVBoxLayout>

#include <cstdio>

TfrmMainCustom::TfrmMainCustom(TMainFormServices aServices, QWidget* aParent)
    : TfrmBase(aParent), FServices(std::move(aServices))
{
    setObjectName(QStringLiteral("frmMain"));
    ShowDocumentTitle(QString());
    // Without the shared images the window is still built; it just gets no icon of its own.
    if (TdmGlobal* images = TdmGlobal::Inst())
        setWindowIcon(images->AppLogo());
    resize(1218, 743);
    setAcceptDrops(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    QPalette pal = pnlMain->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pnlMain->setPalette(pal);
    pnlMain->setAutoFillBackground(true);
    auto* mainLayout = new QVBoxLayout(pnlMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlMain);

    // Comes before the workspace is queued, so the content service is registered by the time
    // editors are made.
    StartContentServer();

    TKeyRouteTargets targets;
    targets.CompletionList = FServices.CompletionList;
    targets.IsOwnWindowActive = [this] { return IsOwnWindow(QApplication::activeWindow()); };
    targets.Workspace = [this] { return GetWorkSpace(); };
    // The caret entry stays empty when there is no menu to show, so the router is not given a
    // function that could do nothing.
    if (FServices.ShowMenuAtScreenPoint)
        targets.ShowMenuAtCaret = [this] { ShowSearchableMenuAtCaret(); };
    targets.ShowMenuAtCenter = FServices.ShowMenuAtCenter;
    // The catalogue is asked anew on each lookup instead of being stored, so it may still be
    // missing now; until it exists, no shortcut is found.
    targets.FindCommand =
        [catalogue = FServices.Catalogue](int aKey, Qt::KeyboardModifiers aShift) -> TZoCmd* {
        IMenuDataProvider* commands = catalogue ? catalogue() : nullptr;
        return commands ? commands->FindMenuItemByShortcut(aKey, aShift) : nullptr;
    };
    targets.RunCommand = FServices.RunCommand;
    FKeyRouter = new TMainKeyRouter(std::move(targets), this);
    qApp->installEventFilter(FKeyRouter);
    // Qt calls the filter installed last first, so this window sees an application event before
    // the key router does.
    qApp->installEventFilter(this);

    Subscribe(&TfrmMainCustom::OnNeedLocateCSS);
    ProcQueue::Enqueue([this] { CreateWorkspace(); }, this);
}

// The filters and the focus connection go first, because deleting the workspace moves focus and
// sends events that would otherwise reach a half-destroyed window.
TfrmMainCustom::~TfrmMainCustom()
{
    qApp->removeEventFilter(this);
    qApp->removeEventFilter(FKeyRouter);
    disconnect(FActiveControlWatcher);
    // The editors publish to the content service until they go: they go first.
    delete FWorkspace;
    StopContentServer();
}

// The toolbar is added before the workspace and therefore sits above it. It gets a function
// instead of a pointer because the workspace does not exist yet at that point.
void TfrmMainCustom::CreateWorkspace()
{
    if (FServices.Catalogue) {
        FToolbar = new TfraMainToolbar(FServices.Catalogue, [this] { return GetWorkSpace(); },
                                       pnlMain);
        pnlMain->layout()->addWidget(FToolbar);
    }
    auto* workspace = new TfraWorkspace(FServices.Workspace, pnlMain);
    pnlMain->layout()->addWidget(workspace);
    workspace->InitCtrls();
    // Set after InitCtrls, so GetWorkSpace still answers nullptr to anything that asks while the
    // controls are being set up.
    FWorkspace = workspace;
    connect(workspace, &TfraWorkspace::activeDocumentTitleChanged, this,
            [this](const QString& aTitle) { ShowDocumentTitle(aTitle); });
}

void TfrmMainCustom::ShowDocumentTitle(const QString& aTitle)
{
    const QString appName = QGuiApplication::applicationDisplayName();
    setWindowTitle(aTitle.isEmpty() ? appName : aTitle + QStringLiteral(" - ") + appName);
}

void TfrmMainCustom::OpenStartupFile()
{
    // This relies on CreateWorkspace, queued earlier by the constructor, having run; without a
    // workspace the start-up file is not opened.
    if (FServices.StartupFile.isEmpty() || !FWorkspace)
        return;
    // Two checks can give a reason: resolving the argument, then whether the file can be opened.
    // If the first fails, file stays empty and the second is skipped.
    const TStartupArgument argument = ResolveStartupArgument(FServices.StartupFile);
    const QString file =
        argument.Error.isEmpty() ? QFileInfo(argument.Path).absoluteFilePath() : QString();
    const QString reason = argument.Error.isEmpty() ? TOpenFileCheck::WhyNot(file) : argument.Error;
    if (reason.isEmpty()) {
        FWorkspace->OpenFile(file, IsFileReadOnly(file), false);
        return;
    }
    // A folder becomes the working folder where the program has a folder pane.
    if (IsExistingDirectory(file) && FWorkspace->OpenFolder(file))
        return;
    // An argument that could not be resolved has no path, so the message names it as it was given.
    const QString message =
        TOpenFileCheck::Message(file.isEmpty() ? FServices.StartupFile : file, reason);
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (FServices.Workspace.ShowErrorMsg)
        FServices.Workspace.ShowErrorMsg(message);
}

void TfrmMainCustom::StartContentServer()
{
    if (FServices.ContentServerName.isEmpty())
        return;
    // The service is registered only once the server has been built. If the constructor throws,
    // FContentServer stays null and StopContentServer later has nothing to do.
    try {
        FContentServer = std::make_unique<TVaHostApiSvr>(FServices.ContentServerName);
        TVaBrowserEngine::SetEditorContentService(&FContentServer->Service());
    } catch (const std::exception& e) {
        // Editing goes on without it; only the preview loses the editors' unsaved text.
        const QString message =
            QStringLiteral("The editor-content service could not start:\n%1\n\nPreviews show "
                           "the files as saved on disk.")
                .arg(QString::fromLocal8Bit(e.what()));
        std::fprintf(stderr, "%s\n", qPrintable(message));
        // Queued because the window is still under construction here, and a message box would run
        // its own event loop inside the constructor.
        ProcQueue::Enqueue([message] { ShowErrorMsg(message); }, this);
    }
}

// Runs from closeEvent and again from the destructor; the second call finds no server and returns.
void TfrmMainCustom::StopContentServer()
{
    if (!FContentServer)
        return;
    // The registry goes with the server: nothing may serve from it afterwards.
    TVaBrowserEngine::SetEditorContentService(nullptr);
    FContentServer.reset();
}

TfraMainToolbar* TfrmMainCustom::Toolbar() const
{
    return FToolbar.data();
}

TfraWorkspace* TfrmMainCustom::Workspace() const
{
    return FWorkspace.data();
}

IWorkSpace* TfrmMainCustom::GetWorkSpace() const
{
    return FWorkspace.data();
}

// Needs a code editor with the focus; otherwise it returns false and shows nothing. The menu is
// placed 10 pixels to the right of the caret.
bool TfrmMainCustom::ShowSearchableMenuAtCaret()
{
    ICodeEditor* editor = FWorkspace ? FWorkspace->GetFocusedCodeEditor() : nullptr;
    if (!editor || !FServices.ShowMenuAtScreenPoint)
        return false;
    FServices.ShowMenuAtScreenPoint(editor->GetCaretPoint_LineTop(true) + QPoint(10, 0));
    return true;
}

bool TfrmMainCustom::IsOwnWindow(const QWidget* aWindow) const
{
    return aWindow && (aWindow == this || (FWorkspace && FWorkspace->IsOwnFloatingWindow(aWindow)));
}

// A window is shown again after being hidden or minimised, so FShownBefore keeps the focus
// connection from being made twice and the start-up file from being opened again.
void TfrmMainCustom::showEvent(QShowEvent* aEvent)
{
    TfrmBase::showEvent(aEvent);
    if (FShownBefore)
        return;
    FShownBefore = true;
    FActiveControlWatcher =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* aNow) {
            EventBus().Post(TEventActiveControlChanged(qApp, aNow));
        });
    ProcQueue::Enqueue([this] { OpenStartupFile(); }, this);
}

void TfrmMainCustom::closeEvent(QCloseEvent* aEvent)
{
    // Starts as false so that a query cut short by an exception counts as a refusal and the window
    // stays open.
    bool agreed = false;
    RunGuarded(QStringLiteral("closing the main window"),
               [&] { agreed = !FWorkspace || FWorkspace->QueryCloseAllTabs(); });
    if (!agreed) {
        aEvent->ignore();
        return;
    }
    // From here the close is settled. The focus watcher is cut before the service stops, so focus
    // changes during shutdown are no longer posted.
    hide();
    disconnect(FActiveControlWatcher);
    StopContentServer();
    if (AppExists())
        App().SetIsQuiting(true);
    if (TZoTaskPool::Inst().ActiveCount() > 0)
        TZoTaskPool::Inst().CancelAll();
    aEvent->accept();
}

void TfrmMainCustom::moveEvent(QMoveEvent* aEvent)
{
    TfrmBase::moveEvent(aEvent);
    if (FWorkspace && isVisible())
        if (ICodeEditor* editor = FWorkspace->GetActiveCodeEditor())
            editor->HandleMainWindowMove();
}

void TfrmMainCustom::dragEnterEvent(QDragEnterEvent* aEvent)
{
    // Leaving the event unaccepted refuses the drag, and Qt then sends this window no moves or
    // drop for it.
    if (!aEvent->mimeData() || !TMainFormDrop::CanAccept(*aEvent->mimeData()))
        return;
    aEvent->setDropAction(
        TMainFormDrop::ResultAction(aEvent->proposedAction(), aEvent->possibleActions()));
    aEvent->accept();
}

// The action is worked out again on each move because the user can change it during the drag with
// the modifier keys.
void TfrmMainCustom::dragMoveEvent(QDragMoveEvent* aEvent)
{
    aEvent->setDropAction(
        TMainFormDrop::ResultAction(aEvent->proposedAction(), aEvent->possibleActions()));
    aEvent->accept();
}

void TfrmMainCustom::dropEvent(QDropEvent* aEvent)
{
    // The action is set and accepted before anything is opened, so the source gets the same answer
    // whatever happens in Drop.
    aEvent->setDropAction(
        TMainFormDrop::ResultAction(aEvent->proposedAction(), aEvent->possibleActions()));
    aEvent->accept();
    if (FWorkspace && aEvent->mimeData())
        RunGuarded(QStringLiteral("drop on the main window"),
                   [&] { TMainFormDrop::Drop(*aEvent->mimeData(), *FWorkspace); });
}

// Installed on the application, this sees the events of all its objects, so other types leave at
// once. Returning false lets the target handle the drag itself; returning true keeps it from the
// target, so a file dropped on an editor is opened instead of inserted as text.
bool TfrmMainCustom::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    const QEvent::Type type = aEvent->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return TfrmBase::eventFilter(aWatched, aEvent);
    auto* target = qobject_cast<QWidget*>(aWatched);
    // The cast fits all three types, since QDragEnterEvent and QDragMoveEvent derive from
    // QDropEvent.
    const QMimeData* dragged = static_cast<QDropEvent*>(aEvent)->mimeData();
    // Text dragged within an editor stays the editor's; only files and links are taken.
    if (!target || target == this || !dragged || !dragged->hasUrls() ||
        !IsOwnWindow(target->window()))
        return false;
    if (type == QEvent::DragEnter)
        dragEnterEvent(static_cast<QDragEnterEvent*>(aEvent));
    else if (type == QEvent::DragMove)
        dragMoveEvent(static_cast<QDragMoveEvent*>(aEvent));
    else
        dropEvent(static_cast<QDropEvent*>(aEvent));
    return true;
}

void TfrmMainCustom::OnNeedLocateCSS(const TEventNeedLocateCSS& aEvent)
{
    if (FWorkspace)
        TCssRuleLocator::Locate(aEvent.CssInfo(), *FWorkspace, FServices.CssLocate);
}
