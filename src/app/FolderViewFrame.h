// The "Folder" panel's pane: the working folder as a tree that loads on the shared pool,
// filters as the user types, follows the active editor and the disk, and runs the file
// operations of its context menu (new files from templates, new folder, import, delete to
// the trash, duplicate, rename in place) without ever replacing or losing a file. On the
// first load after start it reopens the file that was open last, unless the user has
// opened something by then. UI thread only.
#pragma once

#include "app/FolderMgr.h"
#include "app/WorkspaceServices.h"
#include "toolkit/BaseFrame.h"
#include "toolkit/ZoStringTreeNodeStore.h"

#include <QPointer>

#include <functional>
#include <memory>

class IWorkSpace;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TEventCodeEditorActivated;
class TEventFileOpened;
class TFolderTreeBinding;
class TFolderTreeWatch;
class TVirtualTreeFilterImplementer;
class TzoStringTree;

// What the pane asks of the program around it; tests answer with fakes.
struct TFolderViewServices
{
    // A value of the shared settings store's "default" section.
    std::function<QString(const QString& aKey)> ReadSetting;
    // The language's template file; empty for none.
    std::function<QString(TZoLangType aLangType)> DefaultTemplateFile;
    // A warning with OK and Cancel; true for OK.
    std::function<bool(const QString& aText)> Confirm;
    // A line of text from the user; false when cancelled.
    std::function<bool(QString& aAnswer, const QString& aCaption, const QString& aPrompt)>
        InputText;
    // Files to import; false when cancelled.
    std::function<bool(QStringList& aFiles)> PickFilesToImport;
    // A notification of aType (ntInfo ... ntWarning) that closes by itself.
    std::function<void(const QString& aText, int aType)> Notify;
    // "Open Another Folder": the catalogue's folder command.
    std::function<void()> OpenAnotherFolder;
    // nullptr means the real desktop.
    IDesktopShell* Shell = nullptr;
    // Whether the first load reopens the file that was open last ("confRecentFile"): not
    // when the start-up named what to open.
    bool ReopenRecentFile = true;

    static TFolderViewServices ForProgram();
};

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
    bool IsLoading() const { return FLoading; }
    // The path of a node, empty for none.
    QString PathOf(TZoNodeId aNode) const;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void InitControls();
    void BuildContextMenu();
    void ShowFirstView(std::unique_ptr<TFileSysObj> aRoot, TFileSortKind aSortKind);
    void ShowTree(std::unique_ptr<TFileSysObj> aRoot, TFileSortKind aSortKind, bool aTruncated,
                  bool aIsRefresh);
    void OpenRecentFile();
    void ApplyFilterText();
    void OnCodeEditorActivated(const TEventCodeEditorActivated& aEvent);
    void OnFileOpened(const TEventFileOpened& aEvent);
    bool SearchBoxKey(QKeyEvent* aEvent);
    bool TreeKey(QKeyEvent* aEvent);
    void EnterOnTree();
    TFileSysObj* FocusedObj() const;
    // The folder an operation on the focused node works in.
    QString TargetFolder() const;
    // The disk changed at aPath through one of our operations; aSelect selects its node.
    void Applied(const QString& aPath, bool aSelect);
    // Asks every editor of aPath, or of a file below it, to close; false on a refusal.
    bool CloseEditorsAtOrBelow(const QString& aPath);
    // Refuses (and says why) operations on names that are not UTF-8.
    bool RefuseBadPath(const TFileSysObj* aObj);
    void Tell(const QString& aText, int aType) const;
    IDesktopShell& Shell() const;
    void FinishRename(bool aCommit);

    IWorkSpace* FWorkSpace;
    TFolderViewServices FServices;
    TzoStringTree* treeFolder;
    QLineEdit* edtSearch;
    QToolButton* btnShowRecentFilesFirst;
    QMenu* pmFolderTree;
    // The filter follows this hidden edit, which takes the search box's text at most once
    // per 200 ms.
    QLineEdit* FFilterText;
    TVirtualTreeFilterImplementer* FFilter;
    std::unique_ptr<TFolderTreeBinding> FBinding;
    TFolderTreeWatch* FWatch;
    // " File -> Open Folder..." over an empty tree.
    QLabel* FEmptyMessage = nullptr;
    QPointer<QLineEdit> FRenameEdit;
    TFileSysObj* FRenaming = nullptr;
    TZoCancelToken FLoadCancel;
    quint64 FLoadGeneration = 0;
    qint64 FMaxEntries = MaxEntries;
    bool FLoading = false;
    bool FRecentFileChecked = false;
    bool FFollowQueued = false;
    bool FRefilterQueued = false;
};
