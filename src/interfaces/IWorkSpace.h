#pragma once

#include "lang/TessCommon.h"

#include <QList>
#include <QString>
#include <QtCore/qnamespace.h>
#include <QtGlobal>

class ICodeEditor;
class IGenericEditor;
class IWebPreview;
class QWidget;
class TZoDockPanel;

// The docking area of the main window: the one place where editors are opened, created,
// found, activated and closed. UI thread only.
// Editors and previews handed out are borrowed and live until their tab closes; file names
// are matched by the path key that the workspace and the content service share.
class IWorkSpace
{
public:
    virtual ~IWorkSpace() = default;

    // Gives the editor the focus whatever aFocus says; nothing when no tab holds it.
    virtual void ActivateEditor(IGenericEditor* aEditor, bool aFocus) = 0;
    // A new tab of the preview container to parent one preview; the container owns it.
    virtual QWidget* AddParentControlForHostingPreviewFrame() = 0;
    // A new document tab, always the last one; aWidth < 1 means half the document area.
    virtual TZoDockPanel* AddTabbedMainPanelToTop(const QString& aCaption, int aWidth) = 0;
    // aSize <= 0 means half the document area's height.
    virtual TZoDockPanel* AddTabbedMainPanelToBottom(const QString& aCaption, int aSize) = 0;
    // Only for the four edges, nullptr otherwise; aSize <= 0 means a quarter of the area.
    virtual TZoDockPanel* AddToolPanel(const QString& aCaption, Qt::DockWidgetArea aEdge,
                                       int aSize) = 0;
    virtual void CloseActiveEditor() = 0;
    // False when the editor refused to close; true also when no editor has the file.
    virtual bool CloseEditorByFileName(const QString& aFileName) = 0;
    virtual void CopyActiveFileFullPathToClipboard() = 0;
    // An empty aSavePath generates "New File <n>" with the language's extension. Every new
    // HTML editor gets a preview, whatever aCreatePreview says.
    virtual ICodeEditor* CreateNewFile(TZoLangType aLangType, const QString& aFileContent,
                                       const QString& aTemplateFile, const QString& aSavePath,
                                       const QString& aRemoteUrl, bool aSaveImmediately,
                                       bool aCreatePreview) = 0;
    virtual void CreateNewFileUsingFileNameAtCursorInEditor() = 0;
    // nullptr while the workspace is hidden.
    virtual ICodeEditor* GetActiveCodeEditor() const = 0;
    virtual IGenericEditor* GetActiveEditor() const = 0;
    virtual QString GetActiveFileName() const = 0;
    virtual IWebPreview* GetActiveWebPreview() const = 0;
    // Replaces aList's content by every code editor, in tab order; read the list, not the result.
    virtual bool GetAllCodeEditors(QList<ICodeEditor*>& aList) const = 0;
    virtual ICodeEditor* GetCodeEditorByFileName(const QString& aFileName) const = 0;
    virtual ICodeEditor* GetCodeEditorByFileNameOrUrl(const QString& aFileNameOrUrl) const = 0;
    virtual IGenericEditor* GetEditorByFileName(const QString& aFileName) const = 0;
    virtual ICodeEditor* GetCodeEditorById(qint64 aId) const = 0;
    // Web URLs compare ignoring case, file URLs and paths as exact paths; an empty aUrl
    // matches no editor.
    virtual ICodeEditor* GetCodeEditorByRemoteUrl(const QString& aUrl) const = 0;
    virtual int GetCodeEditorCount() const = 0;
    // Empty when no editor has the file.
    virtual QString GetEditorContentByFileName(const QString& aFileName, bool aForPreview) const = 0;
    virtual QString GetEditorContentByRemoteUrl(const QString& aUrl, bool aForPreview) const = 0;
    virtual ICodeEditor* GetFocusedCodeEditor() const = 0;
    virtual int GetGenericEditorCount() const = 0;
    virtual bool IsVisible() const = 0;
    // Returns nullptr when the file is already open (it is activated) or cannot be opened;
    // a file no editor accepts goes to the desktop's default application.
    virtual IGenericEditor* OpenFile(const QString& aFileName, bool aReadOnly = false,
                                     bool aStartParserThreadAndWait = false) = 0;
    // Shows the folder in the folder pane and remembers it for the next start.
    virtual bool OpenFolder(const QString& aFolder) = 0;
    // Opens a file URL of an existing file in an editor; other URLs open nothing.
    virtual bool OpenUrlInNewWebPreviewTab(const QString& aUrl, bool aEnterInspectMode) = 0;
    // Asks every tab, last to first; the first refusal stops and answers false.
    virtual bool QueryCloseAllTabs() = 0;
    // Shows the file selected in the desktop's file manager.
    virtual void ShowActiveFileInWindowsExplorer() = 0;
    virtual void ShowShellContextMenuForActiveFile() = 0;
    virtual void ActivateNextTab() = 0;
    virtual void ActivatePreviousTab() = 0;
    // aIndex counts from 0.
    virtual void ActivateTabByIndex(int aIndex, bool aFlag) = 0;
    // Refreshes every tab's caption (" *" for unsaved changes), not only aEditor's.
    virtual void UpdateTabCaption(IGenericEditor* aEditor) = 0;
    virtual bool FloatAndMaximizetPanelByInnerCodeEditor(ICodeEditor* aEditor) = 0;
    // Of the editors whose page links or includes the file, the one that reaches it deepest.
    virtual ICodeEditor* GetTopParentPageCodeEditor(const QString& aFileName) const = 0;
    virtual void ActivateWebPreviewForCodeEditor(bool aTryUseParentPagePreview,
                                                 IGenericEditor* aEditor) = 0;
    virtual void FocusWorkspace() = 0;
    virtual void JumpToFolderViewPane() = 0;
    virtual bool IsFileOpened(const QString& aFileName) const = 0;
    // The folder pane's root folder; empty without one.
    virtual QString GetCurrentWorkingFolder() const = 0;

protected:
    IWorkSpace() = default;
    Q_DISABLE_COPY_MOVE(IWorkSpace)
};
