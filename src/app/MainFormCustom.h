// The program's main window. It runs the editor-content service for as long as it is open,
// holds the workspace, names the active file in its title, routes the keyboard
// (MainKeyRouter.h), opens what is dropped anywhere on it, shows the source of a CSS rule
// clicked in the inspector, and drives the close of the program: it closes only when every
// tab agrees.
#pragma once

#include "app/MainFormServices.h"
#include "interfaces/IMainForm.h"
#include "toolkit/BaseForm.h"

#include <QMetaObject>
#include <QPointer>

#include <memory>

class TEventNeedLocateCSS;
class TMainKeyRouter;
class TVaHostApiSvr;
class TfraMainToolbar;
class TfraWorkspace;

class TfrmMainCustom final : public TfrmBase, public IMainForm
{
    Q_OBJECT

public:
    // Starts the editor-content server at once; the workspace follows on the first turn of
    // the event loop, the start-up file once the window has shown.
    explicit TfrmMainCustom(TMainFormServices aServices, QWidget* aParent = nullptr);
    ~TfrmMainCustom() override;

    IWorkSpace* GetWorkSpace() const override;
    bool ShowSearchableMenuAtCaret() override;

    TfraWorkspace* Workspace() const;
    // Made with the workspace, when the window has a command catalogue.
    TfraMainToolbar* Toolbar() const;
    // nullptr before the window was made and after it agreed to close, or when the server
    // could not start.
    TVaHostApiSvr* ContentServer() const { return FContentServer.get(); }
    TMainKeyRouter* KeyRouter() const { return FKeyRouter; }
    // This window or a floating panel of its workspace.
    bool IsOwnWindow(const QWidget* aWindow) const;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    void moveEvent(QMoveEvent* aEvent) override;
    void dragEnterEvent(QDragEnterEvent* aEvent) override;
    void dragMoveEvent(QDragMoveEvent* aEvent) override;
    void dropEvent(QDropEvent* aEvent) override;
    // Files and links dropped on any child (the editors, the preview, the styles pane) come
    // here, whether or not the child would take them itself.
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void CreateWorkspace();
    // "index.html* - Vantle": the active document's title, or the program's name alone.
    void ShowDocumentTitle(const QString& aTitle);
    void OpenStartupFile();
    void StartContentServer();
    void StopContentServer();
    void OnNeedLocateCSS(const TEventNeedLocateCSS& aEvent);

    const TMainFormServices FServices;
    std::unique_ptr<TVaHostApiSvr> FContentServer;
    QWidget* pnlMain;
    QPointer<TfraMainToolbar> FToolbar;
    QPointer<TfraWorkspace> FWorkspace;
    TMainKeyRouter* FKeyRouter;
    QMetaObject::Connection FActiveControlWatcher;
    bool FShownBefore = false;
};
