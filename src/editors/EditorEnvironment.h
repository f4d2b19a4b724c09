// What editor frames need of the program around them and cannot reach through their own
// layer: the workspace that holds them, the content service they publish to, and the file
// manager their parses read included files through. The start-up fills it once before the
// first editor is made; tests fill it with their own. Empty members mean the program runs
// without that part: nothing is published, included files are not followed.
#pragma once

#include <functional>
#include <memory>

class IAppFileMgr;
class IEditorContentService;
class IWorkSpace;
class QString;

struct TEditorEnvironment
{
    static TEditorEnvironment& Inst();

    // The service, callable from any thread, that outlives every editor made while it runs.
    std::function<IEditorContentService*()> ContentService;
    // The workspace of the main window; nullptr while there is none.
    std::function<IWorkSpace*()> Workspace;
    // A new file manager for one editor's parses.
    std::function<std::unique_ptr<IAppFileMgr>()> NewAppFileMgr;
    // Settings the editors keep, written in the background: the file of the editor closed
    // last, and the file a downloaded page was saved to, by its address.
    std::function<void(const QString& aFileName)> RememberClosedFile;
    std::function<void(const QString& aUrl, const QString& aFileName)> RememberUrlFile;
    // Runs the command catalogue's command of that id; false when there is no such command.
    std::function<bool(const QString& aCommandId)> ExecCommand;

    IEditorContentService* GetContentService() const
    {
        return ContentService ? ContentService() : nullptr;
    }
    IWorkSpace* GetWorkspace() const { return Workspace ? Workspace() : nullptr; }
    std::unique_ptr<IAppFileMgr> MakeAppFileMgr() const;
};
