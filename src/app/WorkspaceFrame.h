// The workspace: the docking area that fills the main window, with one document tab per
// open editor, the "Folder" panel on the left and the "Preview" panel over the documents.
// It is the program's one place for opening, creating, finding, activating and closing
// editors; everything else reaches it through IWorkSpace. UI thread only.
#pragma once

#include "app/WorkspaceServices.h"
#include "interfaces/IWorkSpace.h"
#include "toolkit/BaseFrame.h"

#include <QPointer>

#include <memory>

class QAction;
class QByteArray;
class QMenu;
class TEventCodeEditorActivated;
class TEventCodeEditorBeforeClose;
class TEventCodeEditorModified;
class TEventCodeEditorSavedToFile;
class TEventUserClickedOnLink;
class TWorkspaceSite;
class TWorkspaceTabs;
class TWorkspaceToolPanels;
class TZoDockPanel;

class TfraWorkspace final : public TfraBase, public IWorkSpace
{
    Q_OBJECT

public:
    TfraWorkspace(TWorkspaceServices aServices, QWidget* aParent);
    ~TfraWorkspace() override;

    // Makes the "Folder" panel; the main window calls it right after creating the frame.
    void InitCtrls();

    // ---- IWorkSpace
    void ActivateEditor(IGenericEditor* aEditor, bool aFocus) override;
    QWidget* AddParentControlForHostingPreviewFrame() override;
    // aWidth is not used: a new tab always takes the whole document area.
    TZoDockPanel* AddTabbedMainPanelToTop(const QString& aCaption, int aWidth) override;
    TZoDockPanel* AddTabbedMainPanelToBottom(const QString& aCaption, int aSize) override;
    TZoDockPanel* AddToolPanel(const QString& aCaption, Qt::DockWidgetArea aEdge,
                               int aSize) override;
    void CloseActiveEditor() override;
    // Also closes the editors of files inside aFileName when it is a folder, so that a
    // folder about to be renamed or deleted leaves no editor on a vanished path. Every
    // editor is asked first; when one refuses, none is closed.
    bool CloseEditorByFileName(const QString& aFileName) override;
    void CopyActiveFileFullPathToClipboard() override;
    ICodeEditor* CreateNewFile(TZoLangType aLangType, const QString& aFileContent,
                               const QString& aTemplateFile, const QString& aSavePath,
                               const QString& aRemoteUrl, bool aSaveImmediately,
                               bool aCreatePreview) override;
    void CreateNewFileUsingFileNameAtCursorInEditor() override;
    ICodeEditor* GetActiveCodeEditor() const override;
    IGenericEditor* GetActiveEditor() const override;
    QString GetActiveFileName() const override;
    IWebPreview* GetActiveWebPreview() const override;
    bool GetAllCodeEditors(QList<ICodeEditor*>& aList) const override;
    ICodeEditor* GetCodeEditorByFileName(const QString& aFileName) const override;
    ICodeEditor* GetCodeEditorByFileNameOrUrl(const QString& aFileNameOrUrl) const override;
    IGenericEditor* GetEditorByFileName(const QString& aFileName) const override;
    ICodeEditor* GetCodeEditorById(qint64 aId) const override;
    // An empty aUrl finds no editor.
    ICodeEditor* GetCodeEditorByRemoteUrl(const QString& aUrl) const override;
    int GetCodeEditorCount() const override;
    QString GetEditorContentByFileName(const QString& aFileName, bool aForPreview) const override;
    QString GetEditorContentByRemoteUrl(const QString& aUrl, bool aForPreview) const override;
    ICodeEditor* GetFocusedCodeEditor() const override;
    int GetGenericEditorCount() const override;
    bool IsVisible() const override;
    // A relative aFileName is taken against the current folder. A path that does not exist
    // opens nothing; an existing file that cannot be read is reported to the user.
    IGenericEditor* OpenFile(const QString& aFileName, bool aReadOnly = false,
                             bool aStartParserThreadAndWait = false) override;
    // True when the folder pane took the folder.
    bool OpenFolder(const QString& aFolder) override;
    // True when the file of the URL is now in an editor, newly opened or already open. Only
    // file URLs of existing files an editor accepts: such requests come from pages, which
    // must never make the desktop start a program.
    bool OpenUrlInNewWebPreviewTab(const QString& aUrl, bool aEnterInspectMode) override;
    bool QueryCloseAllTabs() override;
    void ShowActiveFileInWindowsExplorer() override;
    void ShowShellContextMenuForActiveFile() override;
    // The main document area's tabs, wrapping around at either end.
    void ActivateNextTab() override;
    void ActivatePreviousTab() override;
    // An index past the last tab activates the last one; aFlag gives its editor the focus.
    void ActivateTabByIndex(int aIndex, bool aFlag) override;
    void UpdateTabCaption(IGenericEditor* aEditor) override;
    bool FloatAndMaximizetPanelByInnerCodeEditor(ICodeEditor* aEditor) override;
    ICodeEditor* GetTopParentPageCodeEditor(const QString& aFileName) const override;
    void ActivateWebPreviewForCodeEditor(bool aTryUseParentPagePreview,
                                         IGenericEditor* aEditor) override;
    void FocusWorkspace() override;
    void JumpToFolderViewPane() override;
    bool IsFileOpened(const QString& aFileName) const override;
    QString GetCurrentWorkingFolder() const override;

    // ---- beyond the interface
    TZoDockPanel* GetPanelByFileName(const QString& aFileName) const;
    TZoDockPanel* GetPanelByInnerCtrl(const QWidget* aCtrl) const;
    // Asks the panel, then closes it and frees its frame; false, nothing changed, when it
    // refuses.
    bool ClosePanel(TZoDockPanel* aPanel);
    // Closes every document panel but aPanel, in walk order; each may refuse and stay.
    void CloseAllTabsExceptOne(TZoDockPanel* aPanel);
    // A floating panel's window, which shares the main window's keys.
    bool IsOwnFloatingWindow(const QWidget* aWindow) const;
    TWorkspaceSite* MainSite() const { return FSite; }
    TZoDockPanel* PreviewPanel() const;
    TZoDockPanel* FolderPanel() const;
    QMenu* TabMenu() const { return FTabMenu; }
    // The active document as the window title names it (TWorkspaceTabs::TitleOf); empty
    // when there is none.
    QString ActiveDocumentTitle();

signals:
    // On a later turn than the change: a tab switched, opened or closed, a file modified,
    // saved or renamed.
    void activeDocumentTitleChanged(const QString& aTitle);

private:
    QList<TZoDockPanel*> Panels() const;
    IGenericEditor* OpenFileImpl(const QString& aFileName, bool aReadOnly,
                                 bool aStartParserThreadAndWait, bool aShellFallback);
    // A document tab with a frame for aFileName; nullptr when no editor kind fits.
    // aReadBytes, when given, receives the file's content if the factory had to read it to
    // choose the frame.
    TZoDockPanel* CreateEditorTab(const QString& aFileName, QByteArray* aReadBytes = nullptr);
    void CreatePreviewFor(ICodeEditor* aEditor);
    void TellOpenError(const QString& aMessage) const;
    // The "Preview" panel's caption and the active document's title, once per turn.
    void QueueRefreshTitles();
    void RefreshTitles();
    ICodeEditor* RememberedActiveCodeEditor() const;
    IBrowserJsEngine* JsEngine() const;
    void RememberRecentFile(const QString& aFileName);

    void OnCodeEditorActivated(const TEventCodeEditorActivated& aEvent);
    void OnCodeEditorBeforeClose(const TEventCodeEditorBeforeClose& aEvent);
    void OnCodeEditorSavedToFile(const TEventCodeEditorSavedToFile& aEvent);
    void OnCodeEditorModified(const TEventCodeEditorModified& aEvent);
    void OnUserClickedOnLink(const TEventUserClickedOnLink& aEvent);

    const TWorkspaceServices FServices;
    TWorkspaceSite* const FSite;
    TWorkspaceTabs* const FTabs;
    // The editor of the last TEventCodeEditorActivated, until it closes.
    QPointer<QObject> FActiveCodeEditor;
    int FNewFileCounter = 1;
    const std::unique_ptr<TWorkspaceToolPanels> FToolPanels;
    QPointer<TZoDockPanel> FLastPopupMenuPanel;
    QString FDocumentTitle;
    bool FTitlesQueued = false;
    // Written last as the file to reopen.
    QString FRecentFile;

    QMenu* FTabMenu;
    QAction* actCloseTab;
    QAction* actCloseOtherTabs;
    QAction* actCopyFilePath;
    QAction* actShowInExplorer;
};
