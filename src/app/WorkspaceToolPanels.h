// The workspace's two tool panels and the panes in them: the "Preview" panel over the
// documents, made with the first preview, holding the preview container with one page per
// HTML editor; and the "Folder" panel on the left holding the folder pane. A panel whose
// pane is not in the program (its maker is empty) is not made at all.
#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class IBrowserJsEngine;
class ICodeEditor;
class IFolderPane;
class IGenericEditor;
class IPreviewHost;
class IWebPreview;
class IWorkSpace;
class QWidget;
class TWorkspaceSite;
class TZoDockPanel;
struct TWorkspaceServices;

class TWorkspaceToolPanels
{
public:
    // Both must outlive this object.
    // aWorkSpace is the workspace the panels belong to, handed to the previews it hosts.
    // aNameOf names a file as its document tab does, for the "Preview" panel's caption.
    TWorkspaceToolPanels(TWorkspaceSite& aSite, const TWorkspaceServices& aServices,
                         IWorkSpace& aWorkSpace,
                         std::function<QString(const QString& aFileName)> aNameOf);
    TWorkspaceToolPanels(const TWorkspaceToolPanels&) = delete;
    TWorkspaceToolPanels& operator=(const TWorkspaceToolPanels&) = delete;

    TZoDockPanel* PreviewPanel() const { return FPreviewPanel.data(); }
    TZoDockPanel* FolderPanel() const { return FFolderPanel.data(); }

    // aPanelHeight: the "Preview" panel's height should this call make it.
    QWidget* NewPreviewParent(int aPanelHeight);
    void CreatePreviewFor(ICodeEditor* aEditor, IBrowserJsEngine* aJsEnv, int aPanelHeight);
    IWebPreview* ActivePreview() const;
    void ActivatePreviewFor(bool aTryUseParentPagePreview, IGenericEditor* aEditor);
    // "Preview - " and the showing page's name as its tab shows it; "Preview" while no page
    // shows.
    void RefreshPreviewCaption();
    // A docked "Preview" panel keeps its share of the site, at most half, as the site is
    // resized; what it gave up while the window was small it gets back when it grows.
    void FitPreviewToItsShare();

    void EnsureFolderPanel();
    // False when there is no folder pane.
    bool OpenFolder(const QString& aFolder);
    void JumpToFolderPane();
    QString WorkingFolder() const;

private:
    void EnsurePreviewPanel(int aPanelHeight);
    QString PreviewCaptionFor(const QString& aFileName) const;
    bool HasPreviewHost() const { return !FPreviewHostWidget.isNull(); }
    bool HasFolderPane() const { return !FFolderPaneWidget.isNull(); }

    TWorkspaceSite& FSite;
    const TWorkspaceServices& FServices;
    IWorkSpace& FWorkSpace;
    const std::function<QString(const QString&)> FNameOf;
    QPointer<TZoDockPanel> FPreviewPanel;
    // Valid while FPreviewHostWidget lives: the panel owns the container.
    IPreviewHost* FPreviewHost = nullptr;
    QPointer<QWidget> FPreviewHostWidget;
    QPointer<TZoDockPanel> FFolderPanel;
    IFolderPane* FFolderPane = nullptr;
    QPointer<QWidget> FFolderPaneWidget;
};
