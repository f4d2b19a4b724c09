// A stand-in for the workspace in the end-to-end tests: it knows the open editors, the
// active code editor and the showing preview; everything else is inert.
#pragma once

#include "interfaces/ICodeEditor.h"
#include "interfaces/IWebPreview.h"
#include "interfaces/IWorkSpace.h"

#include <QList>

// Stores plain pointers and owns none of them, so a test must keep its editors alive for as long
// as lookups can walk the list; there is no call to take one out. The inert overrides return an
// empty value of their type: null, false, 0 or an empty string. Code under test therefore sees a
// refusal or "not found" from them, whatever has been added here.
class TFakeWorkSpace : public IWorkSpace
{
public:
    TFakeWorkSpace() = default;

    // Appends without looking for duplicates; the lookups return the first match in the order of
    // adding.
    void AddCodeEditor(ICodeEditor* aEditor) { FEditors.append(aEditor); }
    // Independent of the list: an editor made active here is not found by name or URL unless
    // AddCodeEditor was called for it too.
    void SetActiveCodeEditor(ICodeEditor* aEditor) { FActiveEditor = aEditor; }
    void SetActiveWebPreview(IWebPreview* aPreview) { FActivePreview = aPreview; }
    void SetWorkingFolder(const QString& aFolder) { FWorkingFolder = aFolder; }

    ICodeEditor* GetActiveCodeEditor() const override { return FActiveEditor; }
    IWebPreview* GetActiveWebPreview() const override { return FActivePreview; }
    ICodeEditor* GetCodeEditorByFileName(const QString& aFileName) const override
    {
        for (ICodeEditor* editor : FEditors) {
            // The empty name is ruled out because an editor that has only a remote URL can report
            // an empty file name, and would otherwise match. The comparison is exact: "/a/X.css"
            // does not find "/a/x.css".
            if (!aFileName.isEmpty() && editor->GetFileName() == aFileName)
                return editor;
        }
        return nullptr;
    }
    ICodeEditor* GetCodeEditorByRemoteUrl(const QString& aUrl) const override
    {
        for (ICodeEditor* editor : FEditors) {
            if (editor->GetRemoteUrl().compare(aUrl, Qt::CaseInsensitive) == 0)
                return editor;
        }
        return nullptr;
    }

    // Inert.
    void ActivateEditor(IGenericEditor* aEditor, bool aFocus) override {}
    QWidget* AddParentControlForHostingPreviewFrame() override { return {}; }
    TZoDockPanel* AddTabbedMainPanelToTop(const QString& aCaption, int aWidth) override
    {
        return {};
    }
    TZoDockPanel* AddTabbedMainPanelToBottom(const QString& aCaption, int aSize) override
    {
        return {};
    }
    TZoDockPanel* AddToolPanel(const QString& aCaption, Qt::DockWidgetArea aEdge,
                               int aSize) override
    {
        return {};
    }
    void CloseActiveEditor() override {}
    bool CloseEditorByFileName(const QString& aFileName) override { return {}; }
    void CopyActiveFileFullPathToClipboard() override {}
    // Makes no editor and returns null, so a caller can't go on to use a new file.
    ICodeEditor* CreateNewFile(TZoLangType aLangType, const QString& aFileContent,
                               const QString& aTemplateFile, const QString& aSavePath,
                               const QString& aRemoteUrl, bool aSaveImmediately,
                               bool aCreatePreview) override
    {
        return {};
    }
    void CreateNewFileUsingFileNameAtCursorInEditor() override {}
    // Null even while GetActiveCodeEditor answers an editor; the two are not tied together here.
    IGenericEditor* GetActiveEditor() const override { return {}; }
    QString GetActiveFileName() const override { return {}; }
    // Returns false and leaves aList as the caller passed it, even when editors were added.
    bool GetAllCodeEditors(QList<ICodeEditor*>& aList) const override { return {}; }
    // Doesn't combine the two working lookups above: it is null for names and URLs that they would
    // find.
    ICodeEditor* GetCodeEditorByFileNameOrUrl(const QString& aFileNameOrUrl) const override { return {}; }
    IGenericEditor* GetEditorByFileName(const QString& aFileName) const override { return {}; }
    ICodeEditor* GetCodeEditorById(qint64 aId) const override { return {}; }
    int GetCodeEditorCount() const override { return {}; }
    QString GetEditorContentByFileName(const QString& aFileName, bool aForPreview) const override
    {
        return {};
    }
    QString GetEditorContentByRemoteUrl(const QString& aUrl, bool aForPreview) const override
    {
        return {};
    }
    ICodeEditor* GetFocusedCodeEditor() const override { return {}; }
    int GetGenericEditorCount() const override { return {}; }
    bool IsVisible() const override { return {}; }
    IGenericEditor* OpenFile(const QString& aFileName, bool aReadOnly,
                             bool aStartParserThreadAndWait) override
    {
        return {};
    }
    bool OpenFolder(const QString& aFolder) override { return {}; }
    bool OpenUrlInNewWebPreviewTab(const QString& aUrl, bool aEnterInspectMode) override
    {
        return {};
    }
    // False, so a caller that asks before closing is told no.
    bool QueryCloseAllTabs() override { return {}; }
    void ShowActiveFileInWindowsExplorer() override {}
    void ShowShellContextMenuForActiveFile() override {}
    void ActivateNextTab() override {}
    void ActivatePreviousTab() override {}
    void ActivateTabByIndex(int aIndex, bool aFlag) override {}
    void UpdateTabCaption(IGenericEditor* aEditor) override {}
    bool FloatAndMaximizetPanelByInnerCodeEditor(ICodeEditor* aEditor) override { return {}; }
    ICodeEditor* GetTopParentPageCodeEditor(const QString& aFileName) const override { return {}; }
    void ActivateWebPreviewForCodeEditor(bool aTryUseParentPagePreview,
                                         IGenericEditor* aEditor) override
    {}
    void FocusWorkspace() override {}
    void JumpToFolderViewPane() override {}
    // False for files whose editors are in the list as well.
    bool IsFileOpened(const QString& aFileName) const override { return {}; }
    // Unlike its neighbours this one answers real state: the folder set by SetWorkingFolder, empty
    // until then.
    QString GetCurrentWorkingFolder() const override { return FWorkingFolder; }

private:
    // Not owned; list order decides which editor a lookup returns.
    QList<ICodeEditor*> FEditors;
    ICodeEditor* FActiveEditor = nullptr;
    IWebPreview* FActivePreview = nullptr;
    QString FWorkingFolder;
};
