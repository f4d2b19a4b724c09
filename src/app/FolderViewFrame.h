// The "Folder" panel's pane: the working folder as a tree that loads on the shared pool,
// filters as the user types, follows the active editor and the disk, and runs the file
// operations of its context menu (new files from templates, new folder, import, delete to
// the trash, duplicate, rename in place) without ever replacing or losing a file. On the
// first load after start it reopens the file that was open last, unless the user has
// opened something by then. The loading, the keys, the context menu and the rename edit are
// small units of their own (FolderTreeLoader, FolderViewKeys, FolderViewMenu,
// FolderRenameOverlay); the pane wires them and runs the file operations. UI thread only.
#pragma once

#include "app/FolderMgr.h"
#include "app/FolderViewServices.h"
#include "app/WorkspaceServices.h"
#include "toolkit/BaseFrame.h"
#include "toolkit/ZoStringTreeNodeStore.h"

#include <functional>
#include <memory>

class IWorkSpace;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TEventCodeEditorActivated;
class TEventFileOpened;
class TFolderRenameOverlay;
class TFolderTreeBinding;
class TFolderTreeLoader;
class TFolderTreeWatch;
class TFolderViewOps;
class TVirtualTreeFilterImplementer;
class TzoStringTree;

class TfraFolderView final : public TfraBase, public IFolderPane
{
    Q_OBJECT

public:
    // Entries past this many are not loaded (a first file opened in $HOME would load all
    // of it); the user is told.
    static constexpr qint64 MaxEntries = 1000000;
    // Tests lower it.
    void SetMaxEntries(qint64 aMax) { FMaxEntries = aMax; }

    // aWorkSpace must outlive the pane (it owns the panel the pane lives in).
    TfraFolderView(QWidget* aParent, IWorkSpace* aWorkSpace, TFolderViewServices aServices);
    ~TfraFolderView() override;

    // ---- IFolderPane -----------------------------------------------------------------------
    QWidget* Widget() override { return this; }
    void LoadFolderTree(const QString& aFolder) override;
    void FocusFileFilterBox() override;
    QString GetRootFolder() override;

    // aDone runs on the UI thread once the tree shows (not for a path that is no folder).
    void LoadFolderTree(const QString& aPath, std::function<void()> aDone, bool aIsRefresh);
    void Refresh();
    // Selects the node of exactly aPath; false when it is not in the tree (or filtered out).
    bool SelectNodeByPath(const QString& aPath);
    // Puts aText into the search box and filters with it now, not on the throttle's turn.
    void FilterNow(const QString& aText);
    // Selects the node of the active editor's file.
    void FollowActiveEditor();

    // ---- The context menu's operations, on the focused node --------------------------------
    void NewFileFromTemplate(TZoLangType aLangType);
    void NewFolder();
    void ImportFiles();
    void DeleteFocused();
    void DuplicateFocused();
    // Starts editing the focused node's name in place.
    void StartRename();
    // The in-place edit's outcome: aEditedText is the name without its extension.
    bool RenameFocused(const QString& aEditedText);
    void OpenFocused();

    // For tests and benchmarks.
    TzoStringTree* Tree() const { return treeFolder; }
    QLineEdit* SearchBox() const { return edtSearch; }
    QToolButton* RecentFirstButton() const { return btnShowRecentFilesFirst; }
    QMenu* ContextMenu() const { return pmFolderTree; }
    QLineEdit* RenameEditor() const;
    TFileSysObj* Root() const;
    TFolderTreeWatch& Watch() const { return *FWatch; }
    TVirtualTreeFilterImplementer& Filter() const { return *FFilter; }
    // Loads started and not yet shown or dropped.
    bool IsLoading() const;
    // The path of a node, empty for none.
    QString PathOf(TZoNodeId aNode) const;

    // ---- For the pane's own units (its menu and its file operations) ------------------------
    // The object a node shows; nullptr for none.
    TFileSysObj* ObjAt(TZoNodeId aNode) const;
    // The focused node's object, else the first selected one's; nullptr for none.
    TFileSysObj* FocusedObj() const;
    IDesktopShell& Shell() const;
    // The disk changed at aPath through one of the pane's operations; aSelect selects its
    // node.
    void Applied(const QString& aPath, bool aSelect);

private:
    void InitControls();
    void ShowFirstView(std::unique_ptr<TFileSysObj> aRoot, TFileSortKind aSortKind);
    void ShowTree(std::unique_ptr<TFileSysObj> aRoot, TFileSortKind aSortKind, bool aTruncated,
                  bool aIsRefresh);
    void OpenRecentFile();
    void ApplyFilterText();
    // The tree's nodes changed: a search in the box applies to them too.
    void RefilterIfSearching();
    void OnCodeEditorActivated(const TEventCodeEditorActivated& aEvent);
    void OnFileOpened(const TEventFileOpened& aEvent);
    void EnterOnTree();
    void Tell(const QString& aText, int aType) const;
    void FinishRename(bool aCommit);

    IWorkSpace* FWorkSpace;
    TFolderViewServices FServices;
    TzoStringTree* treeFolder;
    QLineEdit* edtSearch;
    QToolButton* btnShowRecentFilesFirst;
    QMenu* pmFolderTree = nullptr;
    // The filter follows this hidden edit, which takes the search box's text at most once
    // per 200 ms.
    QLineEdit* FFilterText;
    TVirtualTreeFilterImplementer* FFilter;
    std::unique_ptr<TFolderTreeBinding> FBinding;
    TFolderTreeWatch* FWatch;
    TFolderTreeLoader* FLoader;
    TFolderRenameOverlay* FRename;
    std::unique_ptr<TFolderViewOps> FOps;
    // " File -> Open Folder..." over an empty tree.
    QLabel* FEmptyMessage = nullptr;
    qint64 FMaxEntries = MaxEntries;
    bool FRecentFileChecked = false;
    bool FFollowQueued = false;
    bool FRefilterQueued = false;
};
