#include "app/FolderViewFrame.h"

#include "app/DesktopShell.h"
#include "app/FolderFileOps.h"
#include "app/FolderTreeBinding.h"
#include "app/FolderTreeWatch.h"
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

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// What a file node shows in its own colour: the name without extension; the extension is
// drawn after it in grey. A folder shows its whole name and its child count.
QString NameWithoutExt(const TFileSysObj& aObj)
{
    return aObj.IsFolder() ? aObj.GetName() : RemoveFileExt(aObj.GetName());
}

QString StaticText(const TFileSysObj& aObj, bool aCounted)
{
    if (aObj.IsFolder())
        return aCounted ? QStringLiteral(" (%1)").arg(aObj.GetChildrenCount()) : QString();
    const QString name = aObj.GetName();
    return name.mid(RemoveFileExt(name).size());
}

struct TLoaded
{
    std::unique_ptr<TFileSysObj> Root;
    bool Truncated = false;
};

} // namespace

TfraFolderView::TfraFolderView(QWidget* aParent, IWorkSpace* aWorkSpace,
                               TFolderViewServices aServices)
    : TfraBase(aParent), FWorkSpace(aWorkSpace), FServices(std::move(aServices)),
      treeFolder(new TzoStringTree(this)), edtSearch(new QLineEdit(this)),
      btnShowRecentFilesFirst(new QToolButton(this)), pmFolderTree(new QMenu(this)),
      FFilterText(new QLineEdit(this)),
      FFilter(new TVirtualTreeFilterImplementer(treeFolder, FFilterText, {1}, this)),
      FBinding(std::make_unique<TFolderTreeBinding>(*treeFolder)),
      FWatch(new TFolderTreeWatch(*FBinding, this))
{
    InitControls();
}

TfraFolderView::~TfraFolderView()
{
    if (FLoadCancel)
        FLoadCancel->store(true);
    // The watch and the filter reach the tree, and the tree's callbacks reach the
    // binding: all of them go before the binding.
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
    edtSearch->installEventFilter(this);
    new TEditControlKeyboardEnhancer(edtSearch, this);
    FFilterText->hide();

    btnShowRecentFilesFirst->setCheckable(true);
    btnShowRecentFilesFirst->setToolTip(QStringLiteral("Show recently modified files first"));
    btnShowRecentFilesFirst->setIcon(QIcon(QStringLiteral(":/icons/file.svg")));
    connect(btnShowRecentFilesFirst, &QToolButton::toggled, this, [this] { Refresh(); });

    treeFolder->setObjectName(QStringLiteral("treeFolder"));
    treeFolder->setFrameShape(QFrame::NoFrame);
    treeFolder->setIndentation(16);
    treeFolder->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    treeFolder->setContextMenuPolicy(Qt::CustomContextMenu);
    treeFolder->setExpandsOnDoubleClick(true);
    treeFolder->Model().SetColumns(2);
    treeFolder->hideColumn(1); // the whole name, which the filter reads
    treeFolder->installEventFilter(this);
    FEmptyMessage = new QLabel(QStringLiteral(" File -> Open Folder..."), treeFolder->viewport());
    FEmptyMessage->setEnabled(false);
    FEmptyMessage->move(8, 8);
    FEmptyMessage->adjustSize();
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
        return aColumn == 0 ? NameWithoutExt(*obj) : obj->GetName();
    };
    events.OnGetImage = [this](TZoNodeId aNode, int aColumn) {
        const TFileSysObj* obj = FBinding->ObjAt(aNode);
        if (aColumn != 0 || !obj || !obj->IsFolder())
            return QIcon();
        return QIcon(treeFolder->IsExpanded(aNode) ? QStringLiteral(":/icons/folder-open.svg")
                                                   : QStringLiteral(":/icons/folder.svg"));
    };
    connect(treeFolder, &QTreeView::doubleClicked, this, [this] { OpenFocused(); });
    connect(treeFolder, &QWidget::customContextMenuRequested, this, [this](const QPoint& aPos) {
        const QModelIndex index = treeFolder->indexAt(aPos);
        if (index.isValid())
            treeFolder->ScrollIntoViewAndSelectNode(treeFolder->NodeAt(index), false);
        pmFolderTree->popup(treeFolder->viewport()->mapToGlobal(aPos));
    });

    const TNotifyEvent throttled =
        TEventThrottling::Wrap([this](QObject*) { ApplyFilterText(); }, 200, this);
    connect(edtSearch, &QLineEdit::textChanged, this, [this, throttled] {
        edtSearch->setClearButtonEnabled(!edtSearch->text().isEmpty());
        throttled(edtSearch);
    });
    // A burst of outside changes filters once, on the turn after it.
    FWatch->OnChanged = [this] {
        if (FFilterText->text().trimmed().isEmpty())
            return;
        ProcQueue::EnqueueOnce(
            FRefilterQueued, [this] { FFilter->ForcePerformFilter(); }, *this);
    };

    BuildContextMenu();
    Subscribe(&TfraFolderView::OnCodeEditorActivated);
    Subscribe(&TfraFolderView::OnFileOpened);

    if (FServices.ReadSetting)
        if (const QString last = FServices.ReadSetting(QStringLiteral("lastUsedfolder"));
            !last.isEmpty())
            LoadFolderTree(last);
}

void TfraFolderView::BuildContextMenu()
{
    auto add = [this](const QString& aText, auto aSlot) {
        QAction* action = pmFolderTree->addAction(aText);
        connect(action, &QAction::triggered, this, [this, aSlot] {
            RunGuarded(QStringLiteral("folder pane"), [this, aSlot] { aSlot(); });
        });
        return action;
    };
    add(QStringLiteral("Open Another Folder"), [this] {
        if (FServices.OpenAnotherFolder)
            FServices.OpenAnotherFolder();
    });
    pmFolderTree->addSeparator();
    add(QStringLiteral("New &HTML File"), [this] { NewFileFromTemplate(ltHtml); });
    add(QStringLiteral("New &CSS File"), [this] { NewFileFromTemplate(ltCss); });
    add(QStringLiteral("New &JavaScript File"), [this] { NewFileFromTemplate(ltJs); });
    add(QStringLiteral("&New Folder"), [this] { NewFolder(); });
    add(QStringLiteral("Import File..."), [this] { ImportFiles(); });
    pmFolderTree->addSeparator();
    add(QStringLiteral("&Delete"), [this] { DeleteFocused(); });
    add(QStringLiteral("&Duplicate"), [this] { DuplicateFocused(); });
    add(QStringLiteral("&Rename"), [this] { StartRename(); });
    pmFolderTree->addSeparator();
    add(QStringLiteral("Expand &All"), [this] {
        treeFolder->EnsureAllNodesAreInitialized();
        treeFolder->expandAll();
    });
    QAction* expandBranch = add(QStringLiteral("Expand &Branch"), [this] {
        const TZoNodeId node = treeFolder->FirstSelectedNode();
        treeFolder->EnsureAllNodesAreInitialized();
        treeFolder->expandRecursively(treeFolder->IndexOf(node));
    });
    add(QStringLiteral("&Fold All"), [this] { treeFolder->collapseAll(); });
    pmFolderTree->addSeparator();
    add(QStringLiteral("Copy Path to Clipboard"), [this] {
        if (const TFileSysObj* obj = FocusedObj())
            QGuiApplication::clipboard()->setText(obj->GetFullPath());
    });
    add(QStringLiteral("&Locate In File Manager"), [this] {
        const TFileSysObj* obj = FocusedObj();
        const QString path = obj ? obj->GetFullPath() : GetRootFolder();
        if (!path.isEmpty())
            Shell().ShowInFileManager(path);
    });
    add(QStringLiteral("Show &Shell Menu"), [this] {
        if (const TFileSysObj* obj = FocusedObj())
            Shell().ShowFileMenu(obj->GetFullPath(), QCursor::pos(), window());
    });
    add(QStringLiteral("Re&fresh"), [this] { Refresh(); });
    connect(pmFolderTree, &QMenu::aboutToShow, this, [this, expandBranch] {
        const TFileSysObj* obj = FBinding->ObjAt(treeFolder->FirstSelectedNode());
        expandBranch->setEnabled(obj && obj->HasChildren());
    });
}

TFolderViewServices TFolderViewServices::ForProgram()
{
    TFolderViewServices services;
    services.Confirm = [](const QString& aText) { return ConfirmWarning(aText); };
    services.Notify = [](const QString& aText, int aType) {
        ShowNotificationMsg(aText, aType, 5000, /*aStacked*/ true);
    };
    services.InputText = [](QString& aAnswer, const QString& aCaption, const QString& aPrompt) {
        bool ok = false;
        aAnswer = QInputDialog::getText(GetMessageBoxMainForm(), aCaption, aPrompt,
                                        QLineEdit::Normal, aAnswer, &ok);
        return ok;
    };
    services.PickFilesToImport = [](QStringList& aFiles) {
        return ExecOpenFilesDialog(aFiles, QString(), QString(), /*aMultiSelect*/ true,
                                   /*aAllowNonExisting*/ false);
    };
    return services;
}

IDesktopShell& TfraFolderView::Shell() const
{
    return FServices.Shell ? *FServices.Shell : TDesktopShell::Inst();
}

void TfraFolderView::Tell(const QString& aText, int aType) const
{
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
    // The newest load wins: an older one still running is cancelled, and its result, should
    // it arrive anyway, is dropped by its generation.
    if (FLoadCancel)
        FLoadCancel->store(true);
    FLoadCancel = MakeCancelToken();
    const quint64 generation = ++FLoadGeneration;
    const TFileSortKind sortKind =
        btnShowRecentFilesFirst->isChecked() ? fskSortByModTime : fskSortByFileName;
    FLoading = true;
    auto task = TZoTask::Create(
        QStringLiteral("folder load"), {{QStringLiteral("path"), aPath}},
        [path = aPath, sortKind, generation, cancel = FLoadCancel, done = std::move(aDone),
         aIsRefresh, maxEntries = FMaxEntries, self = QPointer<TfraFolderView>(this)](TZoTask&) {
            auto loaded = std::make_shared<TLoaded>();
            if (!aIsRefresh && IsExistingDirectory(path)) {
                // The top level alone shows at once; a large folder takes a while to walk.
                auto first = std::make_shared<TLoaded>();
                first->Root = std::make_unique<TFileSysObj>();
                first->Root->InitAsRoot(path);
                TFolderLoadOptions options;
                options.ReadStat = sortKind == fskSortByModTime;
                for (auto& obj : TFolderMgr::ListFolder(path, options)) {
                    obj->SetParent(first->Root.get());
                    first->Root->Children().Add(std::move(obj));
                }
                if (first->Root->HasChildren())
                    first->Root->Children().SortList(sortKind, false);
                PostToReceiver(QCoreApplication::instance(), [self, first, generation, sortKind] {
                    if (self && generation == self->FLoadGeneration && self->FLoading)
                        self->ShowFirstView(std::move(first->Root), sortKind);
                });
            }
            if (IsExistingDirectory(path)) {
                loaded->Root = std::make_unique<TFileSysObj>();
                TFolderLoadOptions options;
                options.ReadStat = sortKind == fskSortByModTime;
                options.Cancel = cancel;
                options.MaxEntries = maxEntries;
                const TFolderLoadResult result =
                    TFolderMgr::LoadFolderAsTree(path, *loaded->Root, options);
                if (result.Cancelled)
                    return;
                loaded->Truncated = result.Truncated;
                if (loaded->Root->HasChildren())
                    loaded->Root->Children().SortList(sortKind, true);
            }
            PostToReceiver(QCoreApplication::instance(), [self, loaded, generation, sortKind, done,
                                                          aIsRefresh] {
                if (!self || generation != self->FLoadGeneration)
                    return;
                self->FLoading = false;
                if (!loaded->Root)
                    return; // not an existing folder: nothing shown, nothing said
                self->ShowTree(std::move(loaded->Root), sortKind, loaded->Truncated, aIsRefresh);
                if (done)
                    done();
            });
        },
        FLoadCancel);
    TZoTaskPool::Inst().Start(task);
}

void TfraFolderView::ShowFirstView(std::unique_ptr<TFileSysObj> aRoot, TFileSortKind aSortKind)
{
    FinishRename(/*aCommit*/ false);
    FBinding->Install(std::move(aRoot), aSortKind, /*aFirstView*/ true);
    FWatch->Stop();
    if (!FFilterText->text().trimmed().isEmpty())
        FFilter->ForcePerformFilter();
}

void TfraFolderView::ShowTree(std::unique_ptr<TFileSysObj> aRoot, TFileSortKind aSortKind,
                              bool aTruncated, bool aIsRefresh)
{
    FinishRename(/*aCommit*/ false);
    const QString name = aRoot->GetName();
    // What the user selected in the first view stays selected.
    const QString selected =
        FBinding->IsFirstView() ? PathOf(treeFolder->FocusedNode()) : QString();
    FBinding->Install(std::move(aRoot), aSortKind);
    // A new tree under a search text shows filtered, as the box says.
    if (!FFilterText->text().trimmed().isEmpty())
        FFilter->ForcePerformFilter();
    if (!selected.isEmpty())
        SelectNodeByPath(selected);
    // A cut-off tree is not kept up to date: its rescans would bring back what was cut.
    if (aTruncated)
        FWatch->Stop();
    else
        FWatch->WatchTree();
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
    if (!root || !IsExistingDirectory(root->GetFullPath()))
        return;
    const QString focused = PathOf(treeFolder->FocusedNode());
    LoadFolderTree(
        root->GetFullPath(),
        [this, focused] {
            if (!FFilterText->text().trimmed().isEmpty())
                FFilter->ForcePerformFilter();
            if (focused.isEmpty() || !SelectNodeByPath(focused))
                treeFolder->SelectTopmostNode();
        },
        /*aIsRefresh*/ true);
}

QLineEdit* TfraFolderView::RenameEditor() const
{
    return FRenameEdit.data();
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

// ---- Selection, filter, following the editor ------------------------------------------------

bool TfraFolderView::SelectNodeByPath(const QString& aPath)
{
    const TZoNodeId node = FBinding->EnsureNode(FBinding->FindByPath(aPath));
    if (node == ZoNoNode || !treeFolder->Nodes().IsReachable(node))
        return false;
    treeFolder->ScrollIntoViewAndSelectNode(node, /*aCenter*/ false);
    return true;
}

void TfraFolderView::ApplyFilterText()
{
    FFilterText->setText(edtSearch->text());
}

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
    TZoChangeEventPause pause(*treeFolder);
    SelectNodeByPath(editor->GetFileName());
}

void TfraFolderView::OnCodeEditorActivated(const TEventCodeEditorActivated&)
{
    ProcQueue::EnqueueOnce(
        FFollowQueued, [this] { FollowActiveEditor(); }, *this);
}

void TfraFolderView::OnFileOpened(const TEventFileOpened& aEvent)
{
    if (!FWorkSpace || (Root() && Root()->HasChildren()) || FLoading)
        return;
    if (!FWorkSpace->GetCodeEditorByFileName(aEvent.FilePath()))
        return;
    const QString folder = QFileInfo(aEvent.FilePath()).absolutePath();
    LoadFolderTree(folder);
}

// ---- Keys and opening -----------------------------------------------------------------------

bool TfraFolderView::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(aEvent);
        if (aWatched == edtSearch)
            return SearchBoxKey(key);
        if (aWatched == treeFolder)
            return TreeKey(key);
        if (aWatched == FRenameEdit && key->key() == Qt::Key_Escape) {
            FinishRename(/*aCommit*/ false);
            return true;
        }
    }
    if (aWatched == FRenameEdit && aEvent->type() == QEvent::FocusOut)
        QTimer::singleShot(0, this, [this] { FinishRename(/*aCommit*/ true); });
    return TfraBase::eventFilter(aWatched, aEvent);
}

bool TfraFolderView::SearchBoxKey(QKeyEvent* aEvent)
{
    if (aEvent->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (aEvent->key()) {
    case Qt::Key_Down:
        treeFolder->setFocus();
        if (treeFolder->SelectedCount() == 0)
            treeFolder->SelectTopmostNode();
        return true;
    case Qt::Key_PageDown:
        treeFolder->setFocus();
        QCoreApplication::sendEvent(treeFolder, aEvent);
        return true;
    case Qt::Key_Escape:
        treeFolder->setFocus();
        return true;
    default:
        return false;
    }
}

bool TfraFolderView::TreeKey(QKeyEvent* aEvent)
{
    const bool plain = (aEvent->modifiers() & ~Qt::KeypadModifier) == 0;
    if (plain && (aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter)) {
        EnterOnTree();
        return true;
    }
    const TZoNodeId focused = treeFolder->FocusedNode();
    const bool onFirst =
        focused != ZoNoNode && focused == treeFolder->Nodes().ChildAtRow(ZoRootNode, 0);
    if (plain && (aEvent->key() == Qt::Key_Escape || (aEvent->key() == Qt::Key_Up && onFirst))) {
        edtSearch->setFocus();
        return true;
    }
    if (plain && aEvent->key() == Qt::Key_F2) {
        StartRename();
        return true;
    }
    return false;
}

void TfraFolderView::EnterOnTree()
{
    const TZoNodeId node = treeFolder->FirstSelectedNode();
    const TFileSysObj* obj = FBinding->ObjAt(node);
    if (!obj)
        return;
    if (obj->IsFolder() && obj->HasChildren() && !edtSearch->text().isEmpty()) {
        edtSearch->clear();
        ApplyFilterText();
        treeFolder->ScrollIntoViewAndSelectNode(node, false);
        treeFolder->SetExpanded(node, true);
        return;
    }
    OpenFocused();
}

void TfraFolderView::OpenFocused()
{
    const TFileSysObj* obj = FocusedObj();
    if (!obj || obj->IsFolder() || !FWorkSpace || RefuseBadPath(obj))
        return;
    FWorkSpace->OpenFile(obj->GetFullPath(), /*aReadOnly*/ false,
                         /*aStartParserThreadAndWait*/ false);
}

// ---- File operations ------------------------------------------------------------------------

TFileSysObj* TfraFolderView::FocusedObj() const
{
    TZoNodeId node = treeFolder->FocusedNode();
    if (node == ZoNoNode)
        node = treeFolder->FirstSelectedNode();
    return FBinding->ObjAt(node);
}

QString TfraFolderView::TargetFolder() const
{
    const TFileSysObj* obj = FocusedObj();
    if (!obj)
        return Root() ? MakePathKey(Root()->GetFullPath()) : QString();
    return MakePathKey(obj->IsFolder() ? obj->GetFullPath() : obj->GetPath());
}

bool TfraFolderView::RefuseBadPath(const TFileSysObj* aObj)
{
    if (!aObj || !aObj->HasBadPath())
        return false;
    Tell(QStringLiteral("\"%1\" has a name that is not valid UTF-8; rename it with another "
                        "program first.")
             .arg(aObj->GetName()),
         ntError);
    return true;
}

void TfraFolderView::Applied(const QString& aPath, bool aSelect)
{
    FWatch->Reconcile(aPath);
    if (!FFilterText->text().trimmed().isEmpty())
        FFilter->ForcePerformFilter();
    if (aSelect)
        SelectNodeByPath(aPath);
}

bool TfraFolderView::CloseEditorsAtOrBelow(const QString& aPath)
{
    if (!FWorkSpace)
        return true;
    const QString key = MakePathKey(aPath);
    QList<ICodeEditor*> editors;
    FWorkSpace->GetAllCodeEditors(editors);
    QStringList files{key};
    for (ICodeEditor* editor : editors) {
        const QString file = MakePathKey(editor->GetFileName());
        if (file.startsWith(key + u'/'))
            files.append(file);
    }
    for (const QString& file : files)
        if (!FWorkSpace->CloseEditorByFileName(file))
            return false;
    return true;
}

void TfraFolderView::NewFileFromTemplate(TZoLangType aLangType)
{
    if (!Root() || RefuseBadPath(FocusedObj()))
        return;
    const QString tpl =
        FServices.DefaultTemplateFile ? FServices.DefaultTemplateFile(aLangType) : QString();
    if (tpl.isEmpty())
        return;
    const TFolderOpResult made =
        TFolderFileOps::NewFileFromTemplate(TargetFolder(), aLangType, tpl);
    if (!made.Ok) {
        Tell(made.Error, ntError);
        return;
    }
    Applied(made.Path, /*aSelect*/ true);
    StartRename();
}

void TfraFolderView::NewFolder()
{
    if (!Root() || RefuseBadPath(FocusedObj()) || !FServices.InputText)
        return;
    QString name;
    if (!FServices.InputText(name, QStringLiteral("New Folder"),
                             QStringLiteral("Input new folder name")) ||
        name.isEmpty())
        return;
    const TFolderOpResult made = TFolderFileOps::NewFolder(TargetFolder(), name);
    if (!made.Ok) {
        Tell(made.Error, ntError);
        return;
    }
    Applied(made.Path, /*aSelect*/ true);
}

void TfraFolderView::ImportFiles()
{
    if (!Root() || RefuseBadPath(FocusedObj()) || !FServices.PickFilesToImport)
        return;
    QStringList files;
    if (!FServices.PickFilesToImport(files))
        return;
    const QString folder = TargetFolder();
    for (const QString& file : files) {
        const TFolderOpResult copied = TFolderFileOps::ImportFile(file, folder);
        if (copied.Ok)
            Applied(copied.Path, /*aSelect*/ false);
        else
            Tell(copied.Error, ntError);
    }
}

void TfraFolderView::DeleteFocused()
{
    TFileSysObj* obj = FocusedObj();
    if (!obj || RefuseBadPath(obj))
        return;
    const QString path = MakePathKey(obj->GetFullPath());
    if (FServices.Confirm && !FServices.Confirm(QStringLiteral("Delete %1 ?").arg(obj->GetName())))
        return;
    if (!CloseEditorsAtOrBelow(path))
        return;
    TFolderOpResult deleted = TFolderFileOps::Delete(path);
    if (deleted.NoTrash && FServices.Confirm &&
        FServices.Confirm(QStringLiteral("%1\n\nDelete %2 for good? It cannot be restored.")
                              .arg(deleted.Error, ExtractLastPathPart(path))))
        deleted = TFolderFileOps::DeleteForGood(path);
    if (!deleted.Ok) {
        if (!deleted.NoTrash)
            Tell(deleted.Error, ntError);
        return;
    }
    Applied(path, /*aSelect*/ false);
}

void TfraFolderView::DuplicateFocused()
{
    TFileSysObj* obj = FocusedObj();
    if (!obj || RefuseBadPath(obj))
        return;
    const TFolderOpResult copied = TFolderFileOps::Duplicate(obj->GetFullPath());
    if (!copied.Ok) {
        Tell(copied.Error, ntError);
        return;
    }
    Applied(copied.Path, /*aSelect*/ true);
}

void TfraFolderView::StartRename()
{
    TFileSysObj* obj = FocusedObj();
    if (!obj || RefuseBadPath(obj))
        return;
    FinishRename(/*aCommit*/ false);
    const QModelIndex index = treeFolder->IndexOf(obj->ViewNode);
    if (!index.isValid())
        return;
    treeFolder->scrollTo(index);
    FRenaming = obj;
    FRenameEdit = new QLineEdit(treeFolder->viewport());
    FRenameEdit->setObjectName(QStringLiteral("edtRename"));
    FRenameEdit->setText(NameWithoutExt(*obj));
    FRenameEdit->selectAll();
    FRenameEdit->setGeometry(treeFolder->visualRect(index));
    FRenameEdit->installEventFilter(this);
    connect(FRenameEdit, &QLineEdit::returnPressed, this,
            [this] { FinishRename(/*aCommit*/ true); });
    FRenameEdit->show();
    FRenameEdit->setFocus();
}

void TfraFolderView::FinishRename(bool aCommit)
{
    if (!FRenameEdit)
        return;
    const QString text = FRenameEdit->text();
    TFileSysObj* obj = FRenaming;
    FRenaming = nullptr;
    FRenameEdit->removeEventFilter(this);
    FRenameEdit->deleteLater();
    FRenameEdit = nullptr;
    treeFolder->setFocus();
    // The object may be gone meanwhile (the disk changed under the edit): look again.
    if (aCommit && obj && obj == FocusedObj())
        RenameFocused(text);
}

bool TfraFolderView::RenameFocused(const QString& aEditedText)
{
    TFileSysObj* obj = FocusedObj();
    if (!obj || RefuseBadPath(obj) || !obj->Exists())
        return false;
    if (const QString why = TFolderFileOps::CheckNewName(aEditedText); !why.isEmpty()) {
        Tell(why, ntError);
        return false;
    }
    const QString oldPath = MakePathKey(obj->GetFullPath());
    const QString oldName = obj->GetName();
    const QString newName =
        obj->IsFolder() ? aEditedText : aEditedText + oldName.mid(RemoveFileExt(oldName).size());
    // A clash or a bad name is refused before any editor is asked to close.
    const TFolderOpResult checked = TFolderFileOps::CheckRename(oldPath, newName);
    if (!checked.Ok) {
        Tell(checked.Error, ntError);
        return false;
    }
    if (checked.Path == oldPath || !CloseEditorsAtOrBelow(oldPath))
        return false;
    const TFolderOpResult renamed = TFolderFileOps::Rename(oldPath, newName);
    if (!renamed.Ok) {
        Tell(renamed.Error, ntError);
        return false;
    }
    FWatch->ApplyRename(oldPath, renamed.Path);
    SelectNodeByPath(renamed.Path);
    return true;
}
