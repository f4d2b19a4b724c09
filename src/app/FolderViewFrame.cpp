/*
 * Builds the folder pane and connects its parts: the loader delivers trees, the binding shows
 * them, the watch keeps them current, and the filter narrows them by the search text. A load
 * passes through ShowFirstView and then ShowTree, each of which drops an open rename edit before
 * the old objects are freed. File operations are forwarded to FOps, and Applied brings a changed
 * path into the tree. Places to return to are kept as paths, because node ids and objects do not
 * survive an Install. Work set off by editor events or bursts of changes is queued once and runs
 * on a later turn.
 */
#include "app/FolderViewFrame.h"

#include "app/DesktopShell.h"
#include "app/FolderRenameOverlay.h"
#include "app/FolderTreeBinding.h"
#include "app/FolderTreeLoader.h"
#include "app/FolderTreeWatch.h"
#include "app/FolderViewKeys.h"
#include "app/FolderViewMenu.h"
#include "app/FolderViewOps.h"
#include "app/ZoDockPanel.h"
#include "foundation/ProcQueue.h"
#include "foundation/ZoErrorBoundary.h"
#include "foundation/ZoEventThrottling.h"
#include "foundation/ZoFileUtils.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/IGenericEditor.h"
#include "interfaces/IWorkSpace.h"
#include "toolkit/EditControlKeyboardEnhancer.h"
#include "toolkit/NotificationWindowHelper.h"
#include "toolkit/ZoHtmlItemDelegate.h"
#include "toolkit/ZoStringTree.h"
#include "toolkit/ZoTreeFilter.h"
#include "toolkit/ZoUiUtils.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// What a file node shows in its own colour: the name without extension; the extension is
// drawn after it in grey. A folder shows its whole name and its child count.
QString NameWithoutExt(const TFileSysObj& aObj)
{
    // For main.cpp this gives "main" and StaticText gives ".cpp", so the two together are the full
    // name again.
    return aObj.IsFolder() ? aObj.GetName() : RemoveFileExt(aObj.GetName());
}

QString StaticText(const TFileSysObj& aObj, bool aCounted)
{
    // A folder with 3 children shows " (3)". Without aCounted nothing is shown, since the first
    // view has not read what its folders hold and would claim 0.
    if (aObj.IsFolder())
        return aCounted ? QStringLiteral(" (%1)").arg(aObj.GetChildrenCount()) : QString();
    const QString name = aObj.GetName();
    return name.mid(RemoveFileExt(name).size());
}

} // namespace

TfraFolderView::TfraFolderView(QWidget* aParent, IWorkSpace* aWorkSpace,
                               TFolderViewServices aServices)
    : TfraBase(aParent), FWorkSpace(aWorkSpace), FServices(std::move(aServices)),
      treeFolder(new TzoStringTree(this)), edtSearch(new QLineEdit(this)),
      btnShowRecentFilesFirst(new QToolButton(this)), FFilterText(new QLineEdit(this)),
      FFilter(new TVirtualTreeFilterImplementer(treeFolder, FFilterText, {1}, this)),
      FBinding(std::make_unique<TFolderTreeBinding>(*treeFolder)),
      FWatch(new TFolderTreeWatch(*FBinding, this)),
      FLoader(new TFolderTreeLoader(
          {.FirstView =
               [this](std::unique_ptr<TFileSysObj> aRoot, TFileSortKind aSortKind) {
                   ShowFirstView(std::move(aRoot), aSortKind);
               },
           .Loaded =
               [this](std::unique_ptr<TFileSysObj> aRoot, TFileSortKind aSortKind, bool aTruncated,
                      bool aIsRefresh) {
                   ShowTree(std::move(aRoot), aSortKind, aTruncated, aIsRefresh);
               }},
          this)),
      FRename(new TFolderRenameOverlay(
          *treeFolder,
          [this](TFileSysObj* aObj, const QString& aText) {
              // The object may be gone meanwhile (the disk changed under the edit): look
              // again.
              if (aObj == FocusedObj())
                  RenameFocused(aText);
          },
          this)),
      FOps(std::make_unique<TFolderViewOps>(*this, aWorkSpace, FServices))
{
    // Comes last because it uses the members created above and may already start the first load.
    InitControls();
}

TfraFolderView::~TfraFolderView()
{
    // A load still running is cancelled at once. The watch, the filter and the rename edit
    // reach the tree, and the tree's callbacks reach the binding: all of them go before the
    // binding.
    delete FLoader;
    // Left to the parent, these children would be deleted in the base class destructor, which runs
    // after FBinding has been destroyed. Deleting them here also takes them off the parent's list,
    // so they are not deleted twice.
    delete FRename;
    delete FWatch;
    delete FFilter;
    delete treeFolder;
}

// ---- Set-up ---------------------------------------------------------------------------------

void TfraFolderView::InitControls()
{
    setObjectName(QStringLiteral("fraFolderView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* pnlTopToolbar = new QWidget(this);
    auto* top = new QHBoxLayout(pnlTopToolbar);
    top->setContentsMargins(4, 4, 4, 4);
    top->addWidget(edtSearch, 1);
    top->addWidget(btnShowRecentFilesFirst);
    layout->addWidget(pnlTopToolbar);
    layout->addWidget(treeFolder, 1);

    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("Search..."));
    new TFolderViewKeys(*edtSearch, *treeFolder,
                        {.Enter = [this] { EnterOnTree(); },
                         .Rename = [this] { StartRename(); },
                         .Delete = [this] { DeleteFocused(); }},
                        this);
    new TEditControlKeyboardEnhancer(edtSearch, this);
    // The filter reads this hidden box and not the visible one, so text can reach it with a delay
    // while typing, or at once when the code needs that.
    FFilterText->hide();

    btnShowRecentFilesFirst->setCheckable(true);
    btnShowRecentFilesFirst->setToolTip(QStringLiteral("Show recently modified files first"));
    btnShowRecentFilesFirst->setIcon(QIcon(QStringLiteral(":/icons/file.svg")));
    // The sort order is applied by loading again, since LoadFolderTree reads the button's state
    // and modification times are only read for that order.
    connect(btnShowRecentFilesFirst, &QToolButton::toggled, this, [this] { Refresh(); });

    treeFolder->setObjectName(QStringLiteral("treeFolder"));
    treeFolder->setFrameShape(QFrame::NoFrame);
    treeFolder->setIndentation(16);
    treeFolder->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    treeFolder->setContextMenuPolicy(Qt::CustomContextMenu);
    treeFolder->setExpandsOnDoubleClick(true);
    treeFolder->Model().SetColumns(2);
    treeFolder->hideColumn(1); // the whole name, which the filter reads
    FEmptyMessage = new QLabel(QStringLiteral(" File -> Open Folder..."), treeFolder->viewport());
    FEmptyMessage->setEnabled(false);
    FEmptyMessage->move(8, 8);
    FEmptyMessage->adjustSize();
    // Tied to the model's own signals, so the hint appears and goes whichever path changes the
    // rows: a load, a watch notice or a file operation.
    const auto showWhenEmpty = [this] {
        FEmptyMessage->setVisible(treeFolder->Model().rowCount() == 0);
    };
    connect(&treeFolder->Model(), &QAbstractItemModel::layoutChanged, this, showWhenEmpty);
    connect(&treeFolder->Model(), &QAbstractItemModel::modelReset, this, showWhenEmpty);
    connect(&treeFolder->Model(), &QAbstractItemModel::rowsInserted, this, showWhenEmpty);
    connect(&treeFolder->Model(), &QAbstractItemModel::rowsRemoved, this, showWhenEmpty);
    auto* delegate = new TZoHtmlItemDelegate(treeFolder);
    delegate->SetGetCellHtml([this](const QModelIndex& aIndex, bool, QString& aHtml) {
        const TFileSysObj* obj = FBinding->ObjAt(treeFolder->NodeAt(aIndex));
        if (!obj)
            return false;
        // Names are data: escaped before any markup goes round them.
        aHtml = EscapeHtml(NameWithoutExt(*obj)) + QStringLiteral("<font color=\"#8c8c8c\">") +
                EscapeHtml(StaticText(*obj, !FBinding->IsFirstView())) + QStringLiteral("</font>");
        return true;
    });
    treeFolder->setItemDelegateForColumn(0, delegate);

    TZoStringTreeEvents& events = treeFolder->Events();
    events.OnGetText = [this](TZoNodeId aNode, int aColumn) {
        const TFileSysObj* obj = FBinding->ObjAt(aNode);
        if (!obj)
            return QString();
        // Column 1 carries the extension as well, so a search for ".cpp" can match although column
        // 0 leaves it out.
        return aColumn == 0 ? NameWithoutExt(*obj) : obj->GetName();
    };
    events.OnGetImage = [this](TZoNodeId aNode, int aColumn) {
        const TFileSysObj* obj = FBinding->ObjAt(aNode);
        // Files get an empty icon; only folders have one, and it follows their expanded state.
        if (aColumn != 0 || !obj || !obj->IsFolder())
            return QIcon();
        return QIcon(treeFolder->IsExpanded(aNode) ? QStringLiteral(":/icons/folder-open.svg")
                                                   : QStringLiteral(":/icons/folder.svg"));
    };
    connect(treeFolder, &QTreeView::doubleClicked, this, [this] { OpenFocused(); });
    connect(treeFolder, &QWidget::customContextMenuRequested, this, [this](const QPoint& aPos) {
        const QModelIndex index = treeFolder->indexAt(aPos);
        // The node under the pointer is selected first, so that the menu acts on what was clicked.
        // A click on empty space leaves the selection alone, and the menu still opens.
        if (index.isValid())
            treeFolder->ScrollIntoViewAndSelectNode(treeFolder->NodeAt(index), false);
        pmFolderTree->popup(treeFolder->viewport()->mapToGlobal(aPos));
    });

    const TNotifyEvent throttled =
        TEventThrottling::Wrap([this](QObject*) { ApplyFilterText(); }, 200, this);
    // The clear button follows each keystroke, whereas the filter text goes through the throttled
    // call, so fast typing does not filter the tree for every letter.
    connect(edtSearch, &QLineEdit::textChanged, this, [this, throttled] {
        edtSearch->setClearButtonEnabled(!edtSearch->text().isEmpty());
        throttled(edtSearch);
    });
    // A burst of outside changes filters once, on the turn after it.
    FWatch->OnChanged = [this] {
        if (FFilterText->text().trimmed().isEmpty())
            return;
        // The flag lets only one call wait in the queue at a time.
        ProcQueue::EnqueueOnce(
            FRefilterQueued, [this] { FFilter->ForcePerformFilter(); }, *this);
    };

    pmFolderTree = new TFolderViewMenu(*this, *treeFolder, FServices.OpenAnotherFolder);
    Subscribe(&TfraFolderView::OnCodeEditorActivated);
    Subscribe(&TfraFolderView::OnFileOpened);

    const QString last =
        FServices.ReadSetting ? FServices.ReadSetting(QStringLiteral("lastUsedfolder")) : QString();
    // A remembered folder that has since been deleted is treated like none at all.
    if (!last.isEmpty() && IsExistingDirectory(last)) {
        LoadFolderTree(last);
    } else {
        // No folder to load first: the last file reopens all the same, and its folder then
        // shows, as for any file opened into an empty pane. Once the workspace is built.
        ProcQueue::Enqueue([this] { OpenRecentFile(); }, this);
    }
}

IDesktopShell& TfraFolderView::Shell() const
{
    // A shell supplied with the services takes precedence over the shared one.
    return FServices.Shell ? *FServices.Shell : TDesktopShell::Inst();
}

void TfraFolderView::Tell(const QString& aText, int aType) const
{
    // Without a Notify service the message is dropped silently.
    if (FServices.Notify)
        FServices.Notify(aText, aType);
}

// ---- Loading --------------------------------------------------------------------------------

void TfraFolderView::LoadFolderTree(const QString& aFolder)
{
    LoadFolderTree(aFolder, {}, /*aIsRefresh*/ false);
}

void TfraFolderView::LoadFolderTree(const QString& aPath, std::function<void()> aDone,
                                    bool aIsRefresh)
{
    // The order is taken from the button at each load, so every load, refreshes included, follows
    // its present state.
    const TFileSortKind sortKind =
        btnShowRecentFilesFirst->isChecked() ? fskSortByModTime : fskSortByFileName;
    FLoader->Start(aPath, sortKind, aIsRefresh, FMaxEntries, std::move(aDone));
}

bool TfraFolderView::IsLoading() const
{
    return FLoader->IsLoading();
}

void TfraFolderView::ShowFirstView(std::unique_ptr<TFileSysObj> aRoot, TFileSortKind aSortKind)
{
    // An open edit refers to an object of the old tree, which Install is about to free, so it is
    // dropped without being applied.
    FinishRename(/*aCommit*/ false);
    FBinding->Install(std::move(aRoot), aSortKind, /*aFirstView*/ true);
    // The top level alone is not watched; ShowTree starts the watch once the whole tree is in
    // place.
    FWatch->Stop();
    RefilterIfSearching();
}

void TfraFolderView::ShowTree(std::unique_ptr<TFileSysObj> aRoot, TFileSortKind aSortKind,
                              bool aTruncated, bool aIsRefresh)
{
    FinishRename(/*aCommit*/ false);
    // Read before aRoot is moved into the binding, as the pointer is empty after that and the
    // caption still needs the name.
    const QString name = aRoot->GetName();
    // What the user selected in the first view stays selected.
    const QString selected =
        FBinding->IsFirstView() ? PathOf(treeFolder->FocusedNode()) : QString();
    // The old selection has to be read before this point, because the nodes it refers to are gone
    // afterwards. For a refresh it is not taken here: Refresh brings its own path back in its
    // callback.
    FBinding->Install(std::move(aRoot), aSortKind);
    // A new tree under a search text shows filtered, as the box says.
    RefilterIfSearching();
    // Selecting comes after filtering, since SelectNodeByPath refuses a node that the filtered
    // tree cannot reach.
    if (!selected.isEmpty())
        SelectNodeByPath(selected);
    // A cut-off tree is not kept up to date: its rescans would bring back what was cut.
    if (aTruncated)
        FWatch->Stop();
    else
        FWatch->WatchTree();
    // The nearest dock panel up the parent chain takes the folder's name; without one the walk
    // simply ends.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* panel = qobject_cast<TZoDockPanel*>(w)) {
            panel->SetCaption(name);
            break;
        }
    if (aTruncated)
        Tell(QStringLiteral("The folder holds more than %L1 files and folders; only that many "
                            "are shown.")
                 .arg(FMaxEntries),
             ntWarning);
    if (!aIsRefresh)
        OpenRecentFile();
}

void TfraFolderView::OpenRecentFile()
{
    // Only the first load after start reopens it; later loads are the user's own.
    if (FRecentFileChecked)
        return;
    // Set before the tests below, so that a refusal is final: a file that was not reopened after
    // the first load does not appear after a later one.
    FRecentFileChecked = true;
    // The load runs on a task and may end after the user has opened a file (Ctrl+O, a drop,
    // the start-up's own file): the last session's file would open over it and take the
    // keys, and what the user types and saves would go into a file they did not open.
    if (!FServices.ReopenRecentFile || !FWorkSpace || FWorkSpace->GetGenericEditorCount() > 0)
        return;
    const QString recent =
        FServices.ReadSetting ? FServices.ReadSetting(QStringLiteral("confRecentFile")) : QString();
    if (!recent.isEmpty() && IsExistingFile(recent))
        FWorkSpace->OpenFile(recent, /*aReadOnly*/ false, /*aStartParserThreadAndWait*/ false);
}

void TfraFolderView::Refresh()
{
    TFileSysObj* root = Root();
    // If the folder has vanished from the disk, the tree on screen is kept instead of being
    // replaced by nothing.
    if (!root || !IsExistingDirectory(root->GetFullPath()))
        return;
    // Saved as a path, because the reload replaces both the nodes and the objects.
    const QString focused = PathOf(treeFolder->FocusedNode());
    LoadFolderTree(
        root->GetFullPath(),
        [this, focused] {
            RefilterIfSearching();
            // An entry that is gone, or that the filter hides, cannot be selected again, and the
            // topmost node takes its place.
            if (focused.isEmpty() || !SelectNodeByPath(focused))
                treeFolder->SelectTopmostNode();
        },
        /*aIsRefresh*/ true);
}

QLineEdit* TfraFolderView::RenameEditor() const
{
    return FRename->Editor();
}

TFileSysObj* TfraFolderView::Root() const
{
    return FBinding->Root();
}

QString TfraFolderView::GetRootFolder()
{
    return Root() ? Root()->GetFullPath() : QString();
}

void TfraFolderView::FocusFileFilterBox()
{
    if (edtSearch->isEnabled())
        edtSearch->setFocus();
}

QString TfraFolderView::PathOf(TZoNodeId aNode) const
{
    const TFileSysObj* obj = FBinding->ObjAt(aNode);
    return obj ? obj->GetFullPath() : QString();
}

TFileSysObj* TfraFolderView::ObjAt(TZoNodeId aNode) const
{
    return FBinding->ObjAt(aNode);
}

// ---- Selection, filter, following the editor ------------------------------------------------

bool TfraFolderView::SelectNodeByPath(const QString& aPath)
{
    // Both calls pass a miss along: an unknown path gives nullptr, which EnsureNode turns into
    // ZoNoNode. The root ends the same way, so it cannot be selected.
    const TZoNodeId node = FBinding->EnsureNode(FBinding->FindByPath(aPath));
    if (node == ZoNoNode || !treeFolder->Nodes().IsReachable(node))
        return false;
    // EnsureNode has already made the nodes down to the target, so a path deep in a folder that
    // was never expanded can be selected too.
    treeFolder->ScrollIntoViewAndSelectNode(node, /*aCenter*/ false);
    return true;
}

void TfraFolderView::ApplyFilterText()
{
    FFilterText->setText(edtSearch->text());
}

void TfraFolderView::RefilterIfSearching()
{
    if (!FFilterText->text().trimmed().isEmpty())
        FFilter->ForcePerformFilter();
}

// Filters before it returns. Signals of both boxes are blocked, so neither the throttled call nor
// the filter's own reaction to new text starts a second run after the forced one.
void TfraFolderView::FilterNow(const QString& aText)
{
    {
        const QSignalBlocker block(edtSearch);
        edtSearch->setText(aText);
    }
    const QSignalBlocker block(FFilterText);
    FFilterText->setText(aText);
    FFilter->ForcePerformFilter();
}

void TfraFolderView::FollowActiveEditor()
{
    IGenericEditor* editor = FWorkSpace ? FWorkSpace->GetActiveEditor() : nullptr;
    if (!editor)
        return;
    // Covers only the selection made here: it follows the editor and is not a choice of the user.
    TZoChangeEventPause pause(*treeFolder);
    SelectNodeByPath(editor->GetFileName());
}

void TfraFolderView::OnCodeEditorActivated(const TEventCodeEditorActivated&)
{
    // Several activations in one turn lead to one selection. The active editor is looked up when
    // the queued call runs, so the last one counts and not the one that sent the event.
    ProcQueue::EnqueueOnce(
        FFollowQueued, [this] { FollowActiveEditor(); }, *this);
}

void TfraFolderView::OnFileOpened(const TEventFileOpened& aEvent)
{
    // Only an empty pane follows an opened file; a tree the user already has, or one on its way,
    // is left alone. A root without children counts as empty.
    if (!FWorkSpace || (Root() && Root()->HasChildren()) || IsLoading())
        return;
    // Files that did not open in a code editor do not choose the folder.
    if (!FWorkSpace->GetCodeEditorByFileName(aEvent.FilePath()))
        return;
    const QString folder = QFileInfo(aEvent.FilePath()).absolutePath();
    LoadFolderTree(folder);
}

// ---- Opening --------------------------------------------------------------------------------

void TfraFolderView::EnterOnTree()
{
    const TZoNodeId node = treeFolder->FirstSelectedNode();
    const TFileSysObj* obj = FBinding->ObjAt(node);
    if (!obj)
        return;
    // While a search is on, Enter on a folder that has children leaves the search and shows the
    // folder in the full tree, opened. Without a search text, or on a file or an empty folder,
    // Enter opens the entry.
    if (obj->IsFolder() && obj->HasChildren() && !edtSearch->text().isEmpty()) {
        edtSearch->clear();
        // Applied directly, because clearing the box only schedules the throttled call and the
        // tree would still be filtered while the node is shown and expanded.
        ApplyFilterText();
        treeFolder->ScrollIntoViewAndSelectNode(node, false);
        treeFolder->SetExpanded(node, true);
        return;
    }
    OpenFocused();
}

// ---- The focused node, renaming ----------------------------------------------------------------

TFileSysObj* TfraFolderView::FocusedObj() const
{
    TZoNodeId node = treeFolder->FocusedNode();
    // The selection stands in when no node has the focus; if there is neither, ObjAt turns
    // ZoNoNode into nullptr.
    if (node == ZoNoNode)
        node = treeFolder->FirstSelectedNode();
    return FBinding->ObjAt(node);
}

void TfraFolderView::Applied(const QString& aPath, bool aSelect)
{
    // The order matters: the tree first takes over what is on disk, then the filter sees the new
    // node, and only then can it be selected. The watch may later report the same change, which
    // finds the entry in place and does nothing.
    FWatch->Reconcile(aPath);
    RefilterIfSearching();
    if (aSelect)
        SelectNodeByPath(aPath);
}

void TfraFolderView::StartRename()
{
    TFileSysObj* obj = FocusedObj();
    if (!obj || FOps->RefuseBadPath(obj))
        return;
    // An edit still open on another node is given up before a new one starts.
    FinishRename(/*aCommit*/ false);
    const QModelIndex index = treeFolder->IndexOf(obj->ViewNode);
    if (!index.isValid())
        return;
    // The cell is scrolled into view before the edit is placed over it.
    treeFolder->scrollTo(index);
    // The edit begins with the name as column 0 shows it, so for main.cpp the user changes "main".
    FRename->Start(obj, index, NameWithoutExt(*obj));
}

void TfraFolderView::FinishRename(bool aCommit)
{
    // False gives the edit up, which every caller here passes when the tree or the edited node is
    // about to change.
    FRename->Finish(aCommit);
}

// ---- File operations (TFolderViewOps) -------------------------------------------------------

void TfraFolderView::NewFileFromTemplate(TZoLangType aLangType)
{
    FOps->NewFileFromTemplate(aLangType);
}

void TfraFolderView::NewFolder()
{
    FOps->NewFolder();
}

void TfraFolderView::ImportFiles()
{
    FOps->ImportFiles();
}

void TfraFolderView::DeleteFocused()
{
    FOps->DeleteFocused();
}

void TfraFolderView::DuplicateFocused()
{
    FOps->DuplicateFocused();
}

bool TfraFolderView::RenameFocused(const QString& aEditedText)
{
    return FOps->RenameFocused(aEditedText);
}

void TfraFolderView::OpenFocused()
{
    FOps->OpenFocused();
}
