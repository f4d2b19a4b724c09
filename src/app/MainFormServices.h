// What the main window is built with: the workspace's services, the editor-content
// server's name, the stages of key routing that live elsewhere (the completion list, the
// command catalogue, the searchable menu), the CSS inspector's questions and the file to
// open once the window shows. The program fills it from its singletons (ForProgram); tests
// fill it with fakes. An empty entry means that part is not in the program.
#pragma once

#include "app/CssRuleLocator.h"
#include "app/WorkspaceServices.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class ICodeCompListWindow;
class IMenuDataProvider;
class TZoCmd;

struct TMainFormServices
{
    TWorkspaceServices Workspace;
    // The editor-content server the window runs while it is open; empty runs none.
    QString ContentServerName;
    std::function<ICodeCompListWindow*()> CompletionList;
    std::function<IMenuDataProvider*()> Catalogue;
    // Runs a command found by its shortcut; aEatKey starts true and the command may clear it.
    std::function<void(TZoCmd& aCmd, bool& aEatKey)> RunCommand;
    // The searchable menu dropped down at a screen point, or centred on the main window.
    std::function<void(const QPoint& aScreenPos)> ShowMenuAtScreenPoint;
    std::function<void()> ShowMenuAtCenter;
    TCssLocateHooks CssLocate;
    // Opened once the window shows and the workspace exists; empty for none.
    QString StartupFile;

    // aArguments: the command line, program name first.
    static TMainFormServices ForProgram(const QStringList& aArguments);
};
