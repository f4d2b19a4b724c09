/*
 * Makes the preview and folder panels on demand and passes requests on to the pane inside each.
 * Makers from the services fill a new panel, and the pane's widget is then watched through a
 * QPointer. The plain interface pointers do not clear themselves, so later calls test
 * HasPreviewHost or HasFolderPane before using them. Without a live pane, requests do nothing or
 * give null, false or an empty string.
 */
#include "app/WorkspaceToolPanels.h"

#include "app/WorkspaceServices.h"
#include "app/WorkspaceSite.h"
#include "app/ZoDockPanel.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/IWebPreview.h"

#include <QLayout>
#include <QTimer>

namespace {

const QString PreviewCaption = QStringLiteral("Preview");
// Built from PreviewCaption, so it must stay below it: statics in one source file are initialized
// in the order they are defined.
const QString PreviewCaptionPrefix = PreviewCaption + QStringLiteral(" - ");

// A preview learns its address only once its page starts loading; its source editor
// knows the file from the start.
QString ShownFile(IWebPreview& aPreview)
{
    if (ICodeEditor* source = aPreview.GetSourceHtmlCodeEditor())
        return source->GetFileName();
    return aPreview.GetFileName();
}

} // namespace

TWorkspaceToolPanels::TWorkspaceToolPanels(TWorkspaceSite& aSite,
                                           const TWorkspaceServices& aServices,
                                           IWorkSpace& aWorkSpace,
                                           std::function<QString(const QString&)> aNameOf)
    : FSite(aSite), FServices(aServices), FWorkSpace(aWorkSpace), FNameOf(std::move(aNameOf))
{}

QString TWorkspaceToolPanels::PreviewCaptionFor(const QString& aFileName) const
{
    return PreviewCaptionPrefix + FNameOf(aFileName);
}

void TWorkspaceToolPanels::EnsurePreviewPanel(int aPanelHeight)
{
    // FPreviewPanel clears itself when its panel is destroyed, so a later call can make a new one.
    // A panel whose maker returned null still counts as made and is not tried again.
    if (FPreviewPanel || !FServices.CreatePreviewHost)
        return;
    TZoDockPanel* panel = FSite.AddToolPanel(PreviewCaption, Qt::TopDockWidgetArea, aPanelHeight);
    FPreviewPanel = panel;
    FPreviewHost = FServices.CreatePreviewHost(panel, &FWorkSpace);
    // This widget pointer is the liveness test for FPreviewHost; left null, it makes
    // HasPreviewHost false for good while this panel exists.
    FPreviewHostWidget = FPreviewHost ? FPreviewHost->Widget() : nullptr;
    if (FPreviewHostWidget)
        panel->layout()->addWidget(FPreviewHostWidget);
    // The panel is given no inner control here, so the default query would find no editor and
    // agree at once. The container is asked instead; once its widget is gone, nothing is left to
    // ask and the panel may close.
    panel->SetCloseQuery(
        [this] { return !HasPreviewHost() || FPreviewHost->OnQueryCloseParentPanel(); });
    // The first preview often comes with the first file, before the window has its final
    // size: the panel takes half of the site once the layout has settled.
    QTimer::singleShot(0, panel,
                       [this, panel] { FSite.ResizeToolPanel(panel, FSite.height() / 2); });
    FSite.KeepShareOfSite(panel);
}

QWidget* TWorkspaceToolPanels::NewPreviewParent(int aPanelHeight)
{
    EnsurePreviewPanel(aPanelHeight);
    return HasPreviewHost() ? FPreviewHost->NewTabForHostingPreview() : nullptr;
}

void TWorkspaceToolPanels::CreatePreviewFor(ICodeEditor* aEditor, IBrowserJsEngine* aJsEnv,
                                            int aPanelHeight)
{
    // Tested before NewPreviewParent, which would otherwise add a container page that no preview
    // fills.
    if (!FServices.CreateWebPreview)
        return;
    QWidget* parent = NewPreviewParent(aPanelHeight);
    if (!parent)
        return;
    FServices.CreateWebPreview(parent, aEditor, aJsEnv, &FWorkSpace);
    // A parent page came back, so the container and the panel around it exist. The name is taken
    // from aEditor, which must not be null, because the new preview may not know its address yet.
    FPreviewPanel->SetCaption(PreviewCaptionFor(aEditor->GetFileName()));
}

IWebPreview* TWorkspaceToolPanels::ActivePreview() const
{
    return HasPreviewHost() ? FPreviewHost->GetActiveWebPreview() : nullptr;
}

void TWorkspaceToolPanels::ActivatePreviewFor(bool aTryUseParentPagePreview,
                                              IGenericEditor* aEditor)
{
    if (HasPreviewHost())
        FPreviewHost->ActivatePreviewForCodeEditor(aTryUseParentPagePreview, aEditor);
}

void TWorkspaceToolPanels::RefreshPreviewCaption()
{
    if (!FPreviewPanel)
        return;
    // With no page showing (the last one closed) the caption names none.
    IWebPreview* preview = ActivePreview();
    FPreviewPanel->SetCaption(preview ? PreviewCaptionFor(ShownFile(*preview)) : PreviewCaption);
}

void TWorkspaceToolPanels::FitPreviewToItsShare()
{
    FSite.FitToShareOfSite();
}

void TWorkspaceToolPanels::EnsureFolderPanel()
{
    if (FFolderPanel || !FServices.CreateFolderPane)
        return;
    TZoDockPanel* panel = FSite.AddToolPanel(QStringLiteral("Folder"), Qt::LeftDockWidgetArea, 250);
    // Only the Window colour of the copied palette changes. It shows because every TZoDockPanel
    // fills its own background.
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(0x2E, 0x40, 0x5F));
    panel->setPalette(pal);
    FFolderPanel = panel;
    FFolderPane = FServices.CreateFolderPane(panel, &FWorkSpace);
    FFolderPaneWidget = FFolderPane ? FFolderPane->Widget() : nullptr;
    if (FFolderPaneWidget)
        panel->layout()->addWidget(FFolderPaneWidget);
}

bool TWorkspaceToolPanels::OpenFolder(const QString& aFolder)
{
    // Unlike JumpToFolderPane, this does not make the panel: EnsureFolderPanel must have run
    // before, or the folder is not opened.
    if (!HasFolderPane())
        return false;
    FFolderPane->LoadFolderTree(aFolder);
    // Remembering is optional, and it follows the load, so a load that throws leaves the
    // remembered folder as it was. True means that the pane was given the folder, not that its
    // tree was filled.
    if (FServices.RememberLastUsedFolder)
        FServices.RememberLastUsedFolder(aFolder);
    return true;
}

void TWorkspaceToolPanels::JumpToFolderPane()
{
    EnsureFolderPanel();
    if (!HasFolderPane())
        return;
    // The panel is brought up first, so that the filter box is on screen when it takes the focus.
    FSite.ShowPanel(FFolderPanel);
    FFolderPane->FocusFileFilterBox();
}

QString TWorkspaceToolPanels::WorkingFolder() const
{
    return HasFolderPane() ? FFolderPane->GetRootFolder() : QString();
}
