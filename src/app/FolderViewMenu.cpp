/*
 * Builds a context menu once, in its constructor, from entries that hold a pointer to the pane or
 * the tree and call it when triggered. File operations go to the pane, folding goes straight to
 * the tree, and the path entries look up the focused object at the moment of the click. Just one
 * entry has its enabled state updated, each time the menu is about to show.
 */
#include "app/FolderViewMenu.h"

#include "app/DesktopShell.h"
#include "app/FolderViewFrame.h"
#include "foundation/ZoErrorBoundary.h"
#include "toolkit/ZoStringTree.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>

template <typename TProc> QAction* TFolderViewMenu::Add(const QString& aText, TProc aProc)
{
    QAction* action = addAction(aText);
    // The lambda keeps its own copy of aProc, because the action fires long after Add has
    // returned. The guard sits inside the slot since an exception must not travel through Qt's
    // signal delivery.
    connect(action, &QAction::triggered, this,
            [aProc] { RunGuarded(QStringLiteral("folder pane"), [&aProc] { aProc(); }); });
    return action;
}

TFolderViewMenu::TFolderViewMenu(TfraFolderView& aPane, TzoStringTree& aTree,
                                 std::function<void()> aOpenAnotherFolder)
    : QMenu(&aPane)
{
    TfraFolderView* pane = &aPane;
    TzoStringTree* tree = &aTree;
    Add(QStringLiteral("Open Another Folder"), [open = std::move(aOpenAnotherFolder)] {
        if (open)
            open();
    });
    addSeparator();
    Add(QStringLiteral("New &HTML File"), [pane] { pane->NewFileFromTemplate(ltHtml); });
    Add(QStringLiteral("New &CSS File"), [pane] { pane->NewFileFromTemplate(ltCss); });
    Add(QStringLiteral("New &JavaScript File"), [pane] { pane->NewFileFromTemplate(ltJs); });
    Add(QStringLiteral("&New Folder"), [pane] { pane->NewFolder(); });
    Add(QStringLiteral("Import File..."), [pane] { pane->ImportFiles(); });
    addSeparator();
    Add(QStringLiteral("&Delete"), [pane] { pane->DeleteFocused(); });
    Add(QStringLiteral("&Duplicate"), [pane] { pane->DuplicateFocused(); });
    Add(QStringLiteral("&Rename"), [pane] { pane->StartRename(); });
    addSeparator();
    Add(QStringLiteral("Expand &All"), [tree] {
        tree->EnsureAllNodesAreInitialized();
        tree->expandAll();
    });
    QAction* expandBranch = Add(QStringLiteral("Expand &Branch"), [tree] {
        // The branch is the first selected node, the same one the aboutToShow handler tests, and
        // not the one FocusedObj would give. Nodes are initialised before expanding, so that the
        // expansion has the whole branch to work on.
        const TZoNodeId node = tree->FirstSelectedNode();
        tree->EnsureAllNodesAreInitialized();
        tree->expandRecursively(tree->IndexOf(node));
    });
    Add(QStringLiteral("&Fold All"), [tree] { tree->collapseAll(); });
    addSeparator();
    Add(QStringLiteral("Copy Path to Clipboard"), [pane] {
        if (const TFileSysObj* obj = pane->FocusedObj())
            QGuiApplication::clipboard()->setText(obj->GetFullPath());
    });
    Add(QStringLiteral("&Locate In File Manager"), [pane] {
        const TFileSysObj* obj = pane->FocusedObj();
        // With no node focused or selected, the root folder is shown instead; an empty root path
        // does nothing.
        const QString path = obj ? obj->GetFullPath() : pane->GetRootFolder();
        if (!path.isEmpty())
            pane->Shell().ShowInFileManager(path);
    });
    Add(QStringLiteral("Show &Shell Menu"), [pane] {
        if (const TFileSysObj* obj = pane->FocusedObj())
            pane->Shell().ShowFileMenu(obj->GetFullPath(), QCursor::pos(), pane->window());
    });
    Add(QStringLiteral("Re&fresh"), [pane] { pane->Refresh(); });
    connect(this, &QMenu::aboutToShow, this, [pane, tree, expandBranch] {
        // With nothing selected ObjAt gives nullptr, which disables the entry just as a node
        // without children does.
        const TFileSysObj* obj = pane->ObjAt(tree->FirstSelectedNode());
        expandBranch->setEnabled(obj && obj->HasChildren());
    });
}
