// What a code editor frame needs of the program around it and cannot reach through its own
// layer, given once at construction by the editor kind that makes it: the content service
// it publishes to, the workspace and main window that hold it, the file manager its parses
// read included files through, and the settings it writes. An empty member means the
// program runs without that part: nothing is published, included files are not followed.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class IAppFileMgr;
class TNodeEditorMgr;
class ICodeCompListWindow;
class IEditorContentService;
class IMainForm;
class IWorkSpace;

struct TEditorServices
{
    // Asked each time: the program's service stops before its last editors go. Callable
    // from any thread.
    std::function<IEditorContentService*()> ContentService;
    // The main window's workspace; nullptr while there is none.
    std::function<IWorkSpace*()> Workspace;
    // The main window, for the searchable menu; nullptr leaves that command without effect.
    std::function<IMainForm*()> MainForm;
    // A new file manager for one editor's parses.
    std::function<std::unique_ptr<IAppFileMgr>()> NewAppFileMgr;
    // Settings the editors keep, written in the background: the file of the editor closed
    // last, and the file a downloaded page was saved to, by its address.
    std::function<void(const QString& aFileName)> RememberClosedFile;
    std::function<void(const QString& aUrl, const QString& aFileName)> RememberUrlFile;
    // Runs the command catalogue's command of that id; false when there is no such command.
    std::function<bool(const QString& aCommandId)> ExecCommand;
    // Tells the user of a failed command (Format Source Code); empty shows a message box.
    std::function<void(const QString& aMessage)> ShowError;
    // The process's completion list; empty offers no completion.
    std::function<ICodeCompListWindow*()> CompletionList;
    // The registry of node editors; empty offers none.
    std::function<const TNodeEditorMgr*()> NodeEditors;

    IEditorContentService* GetContentService() const
    {
        return ContentService ? ContentService() : nullptr;
    }
    IWorkSpace* GetWorkspace() const { return Workspace ? Workspace() : nullptr; }
    IMainForm* GetMainForm() const { return MainForm ? MainForm() : nullptr; }
    std::unique_ptr<IAppFileMgr> MakeAppFileMgr() const;
};
