/*
 * Creates, hands out and frees the single application object, and implements its services. The
 * data folder is settled in the constructor, and the settings file name derived from it serves
 * both the shared store and the background writer. Each background write goes through
 * WriteSettingsAsync, which opens its own store on that file, so it never touches the one
 * AppSettings() returns. The main window is only observed, through a QPointer and a cached
 * interface pointer, while the command catalogue is owned.
 */
#include "app/MyApp.h"

#include "editors/CssEditorFrame.h"
#include "editors/FindReplaceForm.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/JavaScriptEditorFrame.h"
#include "editors/TextEditorFrame.h"
#include "foundation/ZoBrowsers.h"
#include "foundation/ZoFileUtils.h"
#include "interfaces/IMainForm.h"
#include "interfaces/IMenuDataProvider.h"
#include "toolkit/ZoShellUtils.h"
#include "toolkit/ZoUiUtils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <utility>

namespace {

QString WithSlash(const QString& aFolder)
{
    return aFolder.endsWith(QLatin1Char('/')) ? aFolder : aFolder + QLatin1Char('/');
}

// A function-local static is built on first use, and C++ makes that initialisation thread-safe, so
// App() works even during the start-up of other statics.
std::mutex& AppLock()
{
    static std::mutex lock;
    return lock;
}

// To be touched only with AppLock() held, as App(), AppExists() and FreeApp() do.
std::unique_ptr<TVaApp>& AppInstance()
{
    static std::unique_ptr<TVaApp> app;
    return app;
}

} // namespace

EVaAppError::EVaAppError(const QString& aMessage) : std::runtime_error(aMessage.toStdString())
{
}

TVaApp::TVaApp(const QString& aAppFolder, const QString& aDataFolder)
    : FAppFolder(WithSlash(aAppFolder)),
      FSettingsWriter(std::make_unique<TZoSerialQueue>(QStringLiteral("settings writer")))
{
    // A folder given by the caller is taken without a write test and leaves no notice.
    if (!aDataFolder.isEmpty()) {
        QDir().mkpath(aDataFolder);
        FDataFolder = WithSlash(aDataFolder);
    } else {
        const QString besideProgram = FAppFolder + QStringLiteral("AppData");
        // mkpath also succeeds for a folder that already exists, which may be read-only, hence the
        // separate write test.
        if (QDir().mkpath(besideProgram) && CanWriteToFolder(besideProgram)) {
            FDataFolder = WithSlash(besideProgram);
        } else {
            FDataFolder = WithSlash(GetCommonAppDataFolder());
            // The five %s take the five arguments in order. FDataFolder is one of them, so it has
            // to be set before the text is made.
            FDataFolderNotice = FormatPercentS(
                QStringLiteral("The folder where this program is located:%s%s%sis not writable! Using the "
                               "following folder to store app data instead:%s%s"),
                {QStringLiteral("\n"), besideProgram, QStringLiteral("\n\n"), QStringLiteral("\n\n"), FDataFolder});
        }
    }
    FSettingsFileName = FDataFolder + QLatin1String(SettingsFileName);
}

TVaApp::~TVaApp()
{
    FSettingsWriter->Stop();
}

QString TVaApp::GetAppFolder()
{
    return WithSlash(QCoreApplication::applicationDirPath());
}

QString TVaApp::TakeDataFolderNotice()
{
    std::lock_guard guard(FLocker);
    // Reading and clearing happen under one lock, so two callers cannot both receive the message.
    return std::exchange(FDataFolderNotice, QString());
}

// The lock covers the creation, so two threads asking first get the same store. The reference
// stays good for the life of this object, as the store is never replaced.
TMyAppSettings& TVaApp::AppSettings()
{
    std::lock_guard guard(FLocker);
    if (!FAppSettings)
        FAppSettings = std::make_unique<TMyAppSettings>(FSettingsFileName);
    return *FAppSettings;
}

IMainForm* TVaApp::GetMainForm()
{
    // This test has to precede any use of the cached interface: the QPointer turns null when the
    // window is destroyed, while FMainFormIntf, a plain pointer, would still hold the old address.
    if (!FMainForm)
        throw EVaAppError(QStringLiteral("Application.MainForm is nil!"));
    if (!FMainFormIntf)
        FMainFormIntf = dynamic_cast<IMainForm*>(FMainForm.data());
    if (!FMainFormIntf)
        throw EVaAppError(QStringLiteral("field TApp.FMainFormIntf is nil!"));
    return FMainFormIntf;
}

IWorkSpace* TVaApp::GetWorkspace()
{
    return GetMainForm()->GetWorkSpace();
}

void TVaApp::SetMainForm(QWidget* aMainForm)
{
    FMainForm = aMainForm;
    // Drops the cached interface, so that GetMainForm() casts the new window instead of answering
    // with the previous one.
    FMainFormIntf = nullptr;
}

void TVaApp::SetGlobalCommands(std::unique_ptr<IMenuDataProvider> aValue)
{
    // A catalogue set earlier is destroyed here, and pointers obtained from GlobalCommands() or
    // GetCmdList() go with it.
    FGlobalCommands = std::move(aValue);
}

TZoCmdList* TVaApp::GetCmdList()
{
    return FGlobalCommands ? FGlobalCommands->GetCmdList() : nullptr;
}

QString TVaApp::ReadStringResource(const QString& aResName, const QString& aResType)
{
    // The type comes first in the path although it is the second parameter: name "main.css" and
    // type "CSS" read ":/CSS/main.css".
    QFile resource(QStringLiteral(":/%1/%2").arg(aResType, aResName));
    if (!resource.open(QIODevice::ReadOnly))
        throw EVaAppError(QStringLiteral("Resource %1 of type %2 not found").arg(aResName, aResType));
    return QString::fromUtf8(resource.readAll());
}

TZoBrowserStart TVaApp::ViewWebPageInGoogleChrome(const QString& aUrl)
{
    return OpenUrlInBrowser(TZoBrowserKind::Chrome, aUrl);
}

TZoBrowserStart TVaApp::ViewWebPageInFirefox(const QString& aUrl)
{
    return OpenUrlInBrowser(TZoBrowserKind::Firefox, aUrl);
}

TZoBrowserStart TVaApp::ViewWebPageInIE(const QString& aUrl)
{
    return OpenUrlInBrowser(TZoBrowserKind::DefaultBrowser, aUrl);
}

void TVaApp::VisitFeedbackWebForm()
{
    ShellOpen(QString::fromLatin1(FeedbackUrl));
}

void TVaApp::VisitWebsite()
{
    ShellOpen(QString::fromLatin1(WebsiteUrl));
}

void TVaApp::ShowFindReplaceForm()
{
    // The lookup runs when the form asks, and answers nullptr where GetMainForm() would raise.
    // FMainForm is tested too, because the cached interface does not clear itself when the window
    // goes.
    TfrmFindReplace::SetInstServices({[this]() -> IWorkSpace* {
        IMainForm* mainForm = FMainFormIntf;
        return FMainForm && mainForm ? mainForm->GetWorkSpace() : nullptr;
    }, nullptr});
    TfrmFindReplace::Inst().Show();
}

QString TVaApp::GetSupportedFiles(const QString& aSeparator)
{
    return QStringList{TfraHtmlEditor::GetSupportedFiles(aSeparator),
                       TfraCssEditor::GetSupportedFiles(aSeparator),
                       TfraJavaScriptEditor::GetSupportedFiles(aSeparator),
                       TfraTextEditor::GetSupportedFiles(aSeparator)}
        .join(aSeparator);
}

// Qt stacks override cursors, so calls may nest: after two EnterBusy() calls the wait cursor stays
// until the second ExitBusy(). Every call needs its partner.
void TVaApp::EnterBusy()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++FBusyDepth;
}

void TVaApp::ExitBusy()
{
    // A surplus call is ignored; otherwise it would take off an override cursor that some other
    // code had set.
    if (FBusyDepth == 0)
        return;
    --FBusyDepth;
    QApplication::restoreOverrideCursor();
}

// The action runs later and on another thread, so it must own what it uses; the callers below
// capture their strings by value.
void TVaApp::WriteSettingsAsync(std::function<void(TMyAppSettings&)> aAction)
{
    // The file name was resolved on the UI thread when this object was made; the writer
    // never resolves it again, so it never tests folders or shows anything.
    FSettingsWriter->Enqueue([file = FSettingsFileName, action = std::move(aAction)] {
        TMyAppSettings settings(file);
        TSettingsTransaction trans(settings);
        action(settings);
        // Reached only when the action returns normally; an exception leaves before anything is
        // committed.
        trans.Commit();
    });
}

void TVaApp::AddEditorFileHistory(const QString& aFileName)
{
    WriteSettingsAsync([aFileName](TMyAppSettings& aSettings) { aSettings.AddEditorFileHistory(aFileName); });
}

void TVaApp::IncreaseAppRunCount()
{
    WriteSettingsAsync([](TMyAppSettings& aSettings) {
        const QString key = QStringLiteral("runCount");
        const QString section = QStringLiteral("default");
        // Reading and writing back sit in one queued action, so two calls cannot both start from
        // the same number: from 4, they end at 6.
        aSettings.ForceIntValue(key, aSettings.ReadIntValue(key, section) + 1, section);
    });
}

void TVaApp::ForceStringValueAsync(const QString& aKey, const QString& aValue, const QString& aSection)
{
    WriteSettingsAsync([aKey, aValue, aSection](TMyAppSettings& aSettings) {
        aSettings.ForceStringValue(aKey, aValue, aSection);
    });
}

void TVaApp::DrainSettingsWrites()
{
    FSettingsWriter->Drain();
}

// Testing and creating under one lock keeps two threads from making two objects. The constructor
// runs with that lock held and so must not call App() or AppExists(), as the mutex is not
// recursive. An unset environment variable reads as an empty string, which selects the "AppData"
// search.
TVaApp& App()
{
    std::lock_guard guard(AppLock());
    std::unique_ptr<TVaApp>& app = AppInstance();
    if (!app)
        app = std::make_unique<TVaApp>(TVaApp::GetAppFolder(), qEnvironmentVariable(TVaApp::DataFolderEnvVar));
    return *app;
}

bool AppExists()
{
    std::lock_guard guard(AppLock());
    return AppInstance() != nullptr;
}

void FreeApp()
{
    std::unique_ptr<TVaApp> app;
    {
        std::lock_guard guard(AppLock());
        // The move leaves the holder null, so AppExists() answers false while the old object is
        // still finishing its writes. A second call finds nothing and does nothing.
        app = std::move(AppInstance());
    }
    app.reset();  // outside the lock: its writer may still call App()-free code for a while
}
