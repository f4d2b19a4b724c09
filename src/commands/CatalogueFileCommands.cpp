// The File category, and the order of all ten setup steps.
#include "commands/CatalogueCommandHelpers.h"
#include "commands/CatalogueCommands.h"
#include "interfaces/CommandIds.h"
#include "interfaces/IMainForm.h"
#include "interfaces/IWorkSpace.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace CatalogueCommands {

namespace {

// The language is copied into the action, so one function serves all four New commands. The
// template is asked for on each run, and without that service its name is empty.
TAnonAction NewFile(const TCatalogueContext& aContext, TZoLangType aLangType)
{
    return [&aContext, aLangType](TZoCmd&, bool&) -> QVariant {
        IWorkSpace* workspace = aContext.Workspace();
        if (!workspace)
            return {};
        const TCatalogueServices& services = aContext.Services();
        const QString templateFile =
            services.DefaultTemplateFile ? services.DefaultTemplateFile(aLangType) : QString();
        workspace->CreateNewFile(aLangType, QString(), templateFile, QString(), QString(),
                                 /*aSaveImmediately*/ false, /*aCreatePreview*/ true);
        return {};
    };
}

// "Supported files (*.html *.htm *.css *.txt)"; the dialog adds "All Files (*)".
QString OpenDialogFilter(const TCatalogueServices& aServices)
{
    // Without the service there are no patterns to list, so the filter stays empty.
    if (!aServices.SupportedFiles)
        return {};
    // Example: ".html; .htm;" splits into ".html" and " .htm", is trimmed and becomes "*.html
    // *.htm". Skipping empty parts matters: the final separator would otherwise yield a bare "*",
    // which matches every file. The separator passed to the service and the one used to split must
    // be the same.
    QStringList patterns;
    for (const QString& extension :
         aServices.SupportedFiles(QStringLiteral(";")).split(u';', Qt::SkipEmptyParts))
        patterns.append(QLatin1Char('*') + extension.trimmed());
    return QStringLiteral("Supported files (%1)").arg(patterns.join(u' '));
}

} // namespace

// The order of these calls is the order of the categories in the catalogue, so moving a line moves
// a whole category.
void SetupAll(TZoCmdList& aList, const TCatalogueContext& aContext)
{
    SetupFileCommands(aList, aContext);
    SetupEditCommands(aList, aContext);
    SetupSelectCommands(aList, aContext);
    SetupDeleteCommands(aList, aContext);
    SetupHtmlCommands(aList, aContext);
    SetupFindCommands(aList, aContext);
    SetupNavigationCommands(aList, aContext);
    SetupViewCommands(aList, aContext);
    SetupWebPreviewCommands(aList, aContext);
    SetupHelpCommands(aList, aContext);
}

void SetupFileCommands(TZoCmdList& aList, const TCatalogueContext& aContext)
{
    const char* cat = "File";
    const TCatalogueContext& c = aContext;
    AddCmd(
        aList, CmdId::FileOpenFolder, cat, "Open Folder...",
        [&c](TZoCmd&, bool&) -> QVariant {
            const TCatalogueServices& services = c.Services();
            // The working folder, never the folder the program happened to start in.
            IWorkSpace* shown = c.Workspace();
            // Serves both ways: it goes in as the folder to start from and comes back as the
            // folder chosen.
            QString folder = shown ? shown->GetCurrentWorkingFolder() : QString();
            // The service is tested before it is called; a missing one and a cancelled dialog both
            // end the command without opening anything.
            if (!services.BrowseForFolder ||
                !services.BrowseForFolder(folder, QStringLiteral("Select a folder")))
                return {};
            // Looked up again rather than reusing the earlier pointer, because the workspace may
            // have changed while the dialog was open.
            if (IWorkSpace* workspace = c.Workspace())
                workspace->OpenFolder(folder);
            return {};
        },
        Key(Qt::Key_O, Ctrl | Alt));
    AddCmd(
        aList, CmdId::FileOpenFile, cat, "Open File...",
        [&c](TZoCmd&, bool&) -> QVariant {
            const TCatalogueServices& services = c.Services();
            // Starts empty and receives the chosen file; the starting folder is passed separately.
            QString fileName;
            IWorkSpace* shown = c.Workspace();
            const QString workingFolder = shown ? shown->GetCurrentWorkingFolder() : QString();
            if (!services.OpenFileDialog ||
                !services.OpenFileDialog(fileName, OpenDialogFilter(services), workingFolder))
                return {};
            // Asked for anew after the dialog, as in Open Folder.
            if (IWorkSpace* workspace = c.Workspace())
                workspace->OpenFile(fileName, /*aReadOnly*/ false,
                                    /*aStartParserThreadAndWait*/ false);
            return {};
        },
        Key(Qt::Key_O, Ctrl));
    AddCmd(aList, CmdId::NewHtmlFile, cat, "New Html File", NewFile(c, ltHtml),
           Key(Qt::Key_N, Ctrl));
    // These three have no key; of the New commands only the HTML one is bound.
    AddCmd(aList, CmdId::NewCssFile, cat, "New Css File", NewFile(c, ltCss));
    AddCmd(aList, CmdId::NewJsFile, cat, "New JavaScript File", NewFile(c, ltJs));
    AddCmd(aList, CmdId::NewTxtFile, cat, "New Plain Text File", NewFile(c, ltPlainText));
    AddCmd(
        aList, CmdId::FileSave, cat, "Save File",
        [&c](TZoCmd&, bool& aEatKey) -> QVariant {
            ICodeEditor* editor = c.ActiveCodeEditor();
            if (!editor)
                return {};
            // The result is kept while the focus returns to the editor, then handed to the caller,
            // so a failed save can be told from a successful one.
            const bool saved = editor->Save(/*aForceSave*/ false);
            editor->SetFocus();
            // HandleShortcut has already set this; stating it here keeps Ctrl + S consumed whether
            // or not the save succeeded.
            aEatKey = true;
            return saved;
        },
        Key(Qt::Key_S, Ctrl));
    AddCmd(
        aList, CmdId::FileSaveAs, cat, "Save As...",
        [&c](TZoCmd&, bool&) -> QVariant {
            ICodeEditor* editor = c.ActiveCodeEditor();
            if (!editor)
                return {};
            // Passes on the editor's own result; with no editor the command returns an empty
            // QVariant instead.
            return editor->SaveAsUsingDlg();
        },
        Key(Qt::Key_S, Ctrl | Alt));
    AddCmd(
        aList, CmdId::FileCloseFile, cat, "Close File",
        [&c](TZoCmd&, bool&) -> QVariant {
            // A hidden workspace is left alone, so Ctrl + W cannot close a document the user does
            // not see. The key is consumed even then.
            if (IWorkSpace* workspace = c.Workspace(); workspace && workspace->IsVisible())
                workspace->CloseActiveEditor();
            return {};
        },
        Key(Qt::Key_W, Ctrl));
    // Asks the workspace rather than an editor, so the workspace decides which file is active.
    AddCmd(aList, CmdId::FileCpyFilePath, cat, "Copy File Full Path",
           [&c](TZoCmd&, bool&) -> QVariant {
               if (IWorkSpace* workspace = c.Workspace())
                   workspace->CopyActiveFileFullPathToClipboard();
               return {};
           });
    AddCmd(aList, CmdId::FileShowInExplr, cat, "Show in File Manager",
           [&c](TZoCmd&, bool&) -> QVariant {
               if (IWorkSpace* workspace = c.Workspace())
                   workspace->ShowActiveFileInWindowsExplorer();
               return {};
           });
    AddCmd(aList, CmdId::FileShowShellMenu, cat, "Show Shell Context Menu",
           [&c](TZoCmd&, bool&) -> QVariant {
               // Queued: the menu must not open inside the key or menu event that ran it.
               c.Queue([&c] {
                   // Looked up when the queued call runs, not when it is queued, so the menu is
                   // for the file active at that moment.
                   if (IWorkSpace* workspace = c.Workspace())
                       workspace->ShowShellContextMenuForActiveFile();
               });
               return {};
           });
    AddCmd(
        aList, CmdId::ExitApp, cat, "Exit",
        [&c](TZoCmd&, bool&) -> QVariant {
            // The service is optional and may also return nullptr; in both cases Exit does
            // nothing.
            QWidget* window = c.Services().MainWindow ? c.Services().MainWindow() : nullptr;
            if (!window)
                return {};
            // Closing waits until the event that ran the command is finished. The window could be
            // deleted in the meantime, and the QPointer then reads null where a plain pointer
            // would dangle. close() sends an ordinary close event, which the window can still
            // refuse.
            c.Queue([window = QPointer<QWidget>(window)] {
                if (window)
                    window->close();
            });
            return {};
        },
        NoShortCut, "Alt + F4");
}

} // namespace CatalogueCommands
