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
class TCodeCompMgr;
class TLangProcMgr;
class TNodeEditorMgr;
class TfrmAnimated;
class TfrmFindReplace;
class ICodeCompListWindow;
class IEditorContentService;
class IMainForm;
class IWorkSpace;

// The questions and messages an editor puts to its user, one place each, so that a caller
// without a user can answer them; an empty one shows the program's own dialog.
struct TEditorDialogs
{
    // True saves the text as UTF-8 instead.
    std::function<bool(const QString& aQuestion)> AskSaveAsUtf8;
    std::function<void(const QString& aMessage)> ShowSaveRefused;
    // A write failed with aMessage; true to choose another name for the text.
    std::function<bool(const QString& aMessage)> OfferSaveAs;
    // The text of the go-to-line box; false when it was cancelled.
    std::function<bool(const QString& aPrompt, QString& aValue)> InputGotoLine;
};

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
    // Written in the background: the file a downloaded page was saved to, by its address.
    std::function<void(const QString& aUrl, const QString& aFileName)> RememberUrlFile;
    // Runs the command catalogue's command of that id; false when there is no such command.
    std::function<bool(const QString& aCommandId)> ExecCommand;
    // Tells the user of a failed command (Format Source Code); empty shows a message box.
    std::function<void(const QString& aMessage)> ShowError;
    // The process's completion list; empty offers no completion.
    std::function<ICodeCompListWindow*()> CompletionList;
    // The registry of node editors; empty offers none.
    std::function<const TNodeEditorMgr*()> NodeEditors;
    // The process's completion items, its providers registered; nullptr offers no items.
    const TCodeCompMgr* CodeComp = nullptr;
    // The language processors that colour file types without a frame of their own; nullptr
    // leaves such files in the frame's own colours.
    const TLangProcMgr* LangProcs = nullptr;
    // The cue that flies to where the caret went; empty shows none.
    std::function<TfrmAnimated*()> Animator;
    // The find window, whose query find-next repeats; empty makes find-next run the Find
    // command.
    std::function<TfrmFindReplace*()> FindWindow;
    TEditorDialogs Dialogs;

    IEditorContentService* GetContentService() const
    {
        return ContentService ? ContentService() : nullptr;
    }
    IWorkSpace* GetWorkspace() const { return Workspace ? Workspace() : nullptr; }
    IMainForm* GetMainForm() const { return MainForm ? MainForm() : nullptr; }
    TfrmAnimated* GetAnimator() const { return Animator ? Animator() : nullptr; }
    TfrmFindReplace* GetFindWindow() const { return FindWindow ? FindWindow() : nullptr; }
    std::unique_ptr<IAppFileMgr> MakeAppFileMgr() const;
};
