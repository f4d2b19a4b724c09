// Showing the source of a CSS rule the user clicked in the CSS inspector: the code editor
// of the style sheet the rule comes from is found, opened or asked for, and shown with the
// rule located.
#pragma once

#include <QString>

#include <functional>

class ICodeEditor;
class IWorkSpace;
class TCSSInfoItem;
class TExternalFileInfo;

// The questions and the remote-file dialog the locator may need; an empty one is skipped
// (no question asked answers No, no dialog opens no editor).
struct TCssLocateHooks
{
    std::function<bool(const QString& aQuestion)> AskYesNo;
    // The "Open remote file" dialog: the code editor it opened for the remote file, or
    // nullptr when the user cancelled.
    std::function<ICodeEditor*(const TExternalFileInfo& aFile, const QString& aSelector)>
        AskLocalFileForUrl;
    // Forgets which local file stands for the remote URL.
    std::function<void(const QString& aUrl)> DeleteUrlMapping;
};

class TCssRuleLocator
{
public:
    // A local style sheet not open yet is opened (a request that comes from a page: a file
    // no editor accepts is never handed to the desktop). A remote one is looked up by its
    // URL; when its local copy lacks the rule the user may name another copy. The editor
    // found shows, and a CSS editor is told to locate the rule once it shows, unless it is
    // already the active editor, which locates the rule from the same event itself.
    static void Locate(const TCSSInfoItem& aItem, IWorkSpace& aWorkspace,
                       const TCssLocateHooks& aHooks);
};
