// What the folder pane asks of the program around it: settings, templates, the dialogs it
// opens and the desktop. The program fills it with the real dialogs (ForProgram); tests
// answer with fakes.
#pragma once

#include "lang/TessCommon.h"

#include <QString>
#include <QStringList>

#include <functional>

class IDesktopShell;

struct TFolderViewServices
{
    // A value of the shared settings store's "default" section.
    std::function<QString(const QString& aKey)> ReadSetting;
    // The language's template file; empty for none.
    std::function<QString(TZoLangType aLangType)> DefaultTemplateFile;
    // A warning with OK and Cancel; true for OK.
    std::function<bool(const QString& aText)> Confirm;
    // A line of text from the user; false when cancelled.
    std::function<bool(QString& aAnswer, const QString& aCaption, const QString& aPrompt)>
        InputText;
    // Files to import; false when cancelled.
    std::function<bool(QStringList& aFiles)> PickFilesToImport;
    // A notification of aType (ntInfo ... ntWarning) that closes by itself.
    std::function<void(const QString& aText, int aType)> Notify;
    // "Open Another Folder": the catalogue's folder command.
    std::function<void()> OpenAnotherFolder;
    // nullptr means the real desktop.
    IDesktopShell* Shell = nullptr;
    // Whether the first load reopens the file that was open last ("confRecentFile"): not
    // when the start-up named what to open.
    bool ReopenRecentFile = true;

    static TFolderViewServices ForProgram();
};
