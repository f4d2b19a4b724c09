// The application object: how the parts of the program find each other. It hands out the
// main window and the workspace, the command catalogue, the shared settings store, the
// program's folders and text resources, and performs the settings writes that run in the
// background.
#pragma once

#include "foundation/MyAppSettings.h"
#include "foundation/ZoBrowsers.h"
#include "foundation/ZoSerialQueue.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

class IMainForm;
class IMenuDataProvider;
class IWorkSpace;
class TZoCmdList;

class EVaAppError : public std::runtime_error
{
public:
    explicit EVaAppError(const QString& aMessage);
};

class TVaApp : public TLockedObject
{
public:
    // aAppFolder: the executable's folder. aDataFolder, when given, is used as the data
    // folder as it is (tests, VANTLE_DATA_DIR); otherwise "AppData" beside the executable
    // when it can be written, else the per-user data folder. Resolved here, once, with no
    // user interface: whoever created the object shows TakeDataFolderNotice() itself.
    explicit TVaApp(const QString& aAppFolder, const QString& aDataFolder = QString());
    // Runs the queued settings writes to their end before the store goes.
    ~TVaApp() override;

    static constexpr const char* DataFolderEnvVar = "VANTLE_DATA_DIR";
    static constexpr const char* SettingsFileName = "GlobalSettings.sqlite3";

    // The executable's folder, with a trailing "/".
    static QString GetAppFolder();
    // With a trailing "/"; exists unless it could not be created.
    QString GetAppDataFolder() const { return FDataFolder; }
    QString GlobalSettingsFileName() const { return FSettingsFileName; }
    // The message for the user when the folder beside the executable could not be used;
    // empty otherwise, and empty on every later call.
    QString TakeDataFolderNotice();

    // The shared store, opened on first request. Thread-safe; its writes are locked.
    TMyAppSettings& AppSettings();

    // Raises EVaAppError while there is no main window or it is not an IMainForm.
    IMainForm* GetMainForm();
    IWorkSpace* GetWorkspace();
    void SetMainForm(QWidget* aMainForm);
    QWidget* MainFormWidget() const { return FMainForm.data(); }

    bool IsQuiting() const { return FIsQuiting; }
    void SetIsQuiting(bool aValue) { FIsQuiting = aValue; }
    // The command catalogue, made by the start-up code before the main window and owned
    // here from then on; nullptr before.
    IMenuDataProvider* GlobalCommands() const { return FGlobalCommands.get(); }
    void SetGlobalCommands(std::unique_ptr<IMenuDataProvider> aValue);
    TZoCmdList* GetCmdList();

    // The text of the Qt resource ":/<aResType>/<aResName>", read as UTF-8. Raises
    // EVaAppError when there is no such resource.
    static QString ReadStringResource(const QString& aResName, const QString& aResType);

    // Open aUrl in an installed browser; nothing when none is installed or the URL is not
    // an http, https or file URL, as the outcome says. Internet Explorer's place is taken
    // by the desktop's default browser.
    TZoBrowserStart ViewWebPageInGoogleChrome(const QString& aUrl);
    TZoBrowserStart ViewWebPageInFirefox(const QString& aUrl);
    TZoBrowserStart ViewWebPageInIE(const QString& aUrl);

    // The product's feedback page and web site, opened by the desktop.
    static constexpr const char* FeedbackUrl = "https://vantle.example/feedback";
    static constexpr const char* WebsiteUrl = "https://vantle.example/";
    void VisitFeedbackWebForm();
    void VisitWebsite();
    // The find and replace window; its own unit fills this in.
    void ShowFindReplaceForm();
    // The extensions the editors open, each with its dot: HTML, CSS, JavaScript, then text
    // files, joined with aSeparator.
    static QString GetSupportedFiles(const QString& aSeparator);

    void EnterBusy();
    void ExitBusy();

    // Background settings writes. All of them go through one serial writer, each in a
    // transaction of its own on the writer's own connection, so they never overlap and
    // land in the order they were asked for; shut-down waits for them.
    void AddEditorFileHistory(const QString& aFileName);
    void IncreaseAppRunCount();
    // For "confRecentFile" (the file active last) and "lastUsedfolder" (a folder opened).
    void ForceStringValueAsync(const QString& aKey, const QString& aValue, const QString& aSection);
    // Waits until every background write asked for so far has run.
    void DrainSettingsWrites();

    // Registering the program with the system is a Windows matter; nothing to do here.
    void RegisterAppPaths() {}

private:
    void WriteSettingsAsync(std::function<void(TMyAppSettings&)> aAction);

    const QString FAppFolder;
    QString FDataFolder;
    QString FSettingsFileName;
    QString FDataFolderNotice;
    std::unique_ptr<TMyAppSettings> FAppSettings;
    QPointer<QWidget> FMainForm;
    IMainForm* FMainFormIntf = nullptr;
    std::atomic<bool> FIsQuiting{false};
    std::unique_ptr<IMenuDataProvider> FGlobalCommands;
    int FBusyDepth = 0;
    // Last member: destroyed first, so its pending writes still find everything above.
    std::unique_ptr<TZoSerialQueue> FSettingsWriter;
};

// The application object, created on first use (from any thread). The start-up code
// frees it at shut-down with FreeApp, after the event loop has ended.
TVaApp& App();
bool AppExists();
void FreeApp();
