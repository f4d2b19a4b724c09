// What the workspace is given by whoever creates it: the editor factory, the script-engine
// browser handed to every editor frame, the makers of the panes it hosts (preview container,
// previews, folder pane), the desktop and the settings it writes. The program fills it from
// its singletons (ForProgram); tests fill it with fakes. A maker left empty means that part
// is not in the program: the workspace then runs without it.
#pragma once

#include "lang/TessCommon.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class IBrowserJsEngine;
class ICodeEditor;
class IDesktopShell;
class IGenericEditor;
class IWebPreview;
class IWorkSpace;
class QWidget;
class TEditorFactory;

// The preview container of the "Preview" panel: one page per preview, one page showing.
class IPreviewHost
{
public:
    virtual ~IPreviewHost() = default;

    // The container itself, a child of the panel it was made for.
    virtual QWidget* Widget() = 0;
    // A new page, now the showing one, to parent one preview; the container owns it.
    virtual QWidget* NewTabForHostingPreview() = 0;
    virtual IWebPreview* GetActiveWebPreview() = 0;
    // A null aEditor means the workspace's active editor.
    virtual void ActivatePreviewForCodeEditor(bool aTryUseParentPagePreview,
                                              IGenericEditor* aEditor) = 0;
    // The panel's close query: true when every preview agrees.
    virtual bool OnQueryCloseParentPanel() = 0;

protected:
    IPreviewHost() = default;
    Q_DISABLE_COPY_MOVE(IPreviewHost)
};

// The folder pane of the "Folder" panel.
class IFolderPane
{
public:
    virtual ~IFolderPane() = default;

    virtual QWidget* Widget() = 0;
    virtual void LoadFolderTree(const QString& aFolder) = 0;
    virtual void FocusFileFilterBox() = 0;
    // Empty while no folder is loaded.
    virtual QString GetRootFolder() = 0;

protected:
    IFolderPane() = default;
    Q_DISABLE_COPY_MOVE(IFolderPane)
};

struct TWorkspaceServices
{
    // Must outlive the workspace.
    const TEditorFactory* EditorFactory = nullptr;
    // The hidden script-engine browser every editor frame gets; may answer nullptr.
    std::function<IBrowserJsEngine*()> JsEngine;
    // Makes the container as a child of aParent, which owns it, following aWorkSpace.
    std::function<IPreviewHost*(QWidget* aParent, IWorkSpace* aWorkSpace)> CreatePreviewHost;
    // Makes the preview of aSource on aParentTab (which owns it) and links it to aSource and
    // to aWorkSpace, which shows it.
    std::function<void(QWidget* aParentTab, ICodeEditor* aSource, IBrowserJsEngine* aJsEnv,
                       IWorkSpace* aWorkSpace)>
        CreateWebPreview;
    // Makes the pane as a child of aParent, which owns it, following aWorkSpace.
    std::function<IFolderPane*(QWidget* aParent, IWorkSpace* aWorkSpace)> CreateFolderPane;
    // The template new files of a language start from; empty for none.
    std::function<QString(TZoLangType aLangType)> DefaultTemplateFile;
    // Must outlive the workspace; nullptr means the real desktop.
    IDesktopShell* Shell = nullptr;
    // Background settings writes: the file history after an open or a save, and the folder
    // to show at the next start.
    std::function<void(const QString& aFileName)> AddEditorFileHistory;
    std::function<void(const QString& aFolder)> RememberLastUsedFolder;
    // The file the next start reopens: the one active last, written on every open and tab
    // switch.
    std::function<void(const QString& aFileName)> RememberRecentFile;
    // Tells the user why a file could not be opened (a message box in the program).
    std::function<void(const QString& aMessage)> ShowErrorMsg;

    // Wired to the program's own registry, previews, desktop and settings. aReopenLastFile:
    // the folder pane reopens the file that was open last (false when the start-up names
    // what to open).
    static TWorkspaceServices ForProgram(bool aReopenLastFile);
};

// The language's template in the program's data folder, copied there from the shipped
// one when missing; empty for none.
QString ProgramDefaultTemplateFile(TZoLangType aLangType);
