/*
 * Checks the application object TVaApp: where it puts its data folder, how its settings writes run
 * on a background thread, how the one shared instance is made and freed, and what it hands out for
 * the main form, browsers and command catalogue. Most tests build their own TVaApp on a temporary
 * folder, while one uses the global App() and frees it again. Settings are queued by the app and
 * read back through a separate TMyAppSettings on the same file. Such a read is meaningful only
 * after DrainSettingsWrites or after the app is destroyed.
 */
#include "app/MyApp.h"

#include "AppTestHelpers.h"

#include "commands/AppMainMenuDataProviderImpl.h"
#include "foundation/ZoFileUtils.h"
#include "interfaces/IMainForm.h"
#include "support/EventLoopTestHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

class MyAppTest : public ::testing::Test
{
protected:
    QTemporaryDir FDir;
    // Only a path: the fixture does not create the folder. One test lets TVaApp make it, another
    // puts a regular file in its place.
    QString AppFolder() const { return FDir.filePath(QStringLiteral("bin")); }

    // Opens the file a second time, so the result is what was really stored and not a value the
    // app holds in memory. Drain the app's writes before calling it.
    static int ReadRunCount(const QString& aSettingsFile)
    {
        TMyAppSettings settings(aSettingsFile);
        return settings.ReadIntValue(QStringLiteral("runCount"), QStringLiteral("default"));
    }
};

TEST_F(MyAppTest, DataFolderBesideTheProgramWhenWritable)
{
    TVaApp app(AppFolder());
    // The folder ends with a slash, and callers append a file name directly.
    EXPECT_EQ(app.GetAppDataFolder(), AppFolder() + QStringLiteral("/AppData/"));
    EXPECT_TRUE(IsExistingDirectory(app.GetAppDataFolder()));
    EXPECT_EQ(app.GlobalSettingsFileName(),
              AppFolder() + QStringLiteral("/AppData/GlobalSettings.sqlite3"));
    EXPECT_TRUE(app.TakeDataFolderNotice().isEmpty());
}

TEST_F(MyAppTest, UnusableProgramFolderFallsBackToTheUserDataFolderAndSaysSo)
{
    // Has to be set before the TVaApp is made, so that the fallback lands in the temporary folder
    // and not in the real user's data.
    TScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("xdg"))));
    // A regular file where the program's folder should be: no "AppData" can be made in it,
    // for root as for anyone.
    QFile blocker(AppFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    TVaApp app(AppFolder());
    EXPECT_TRUE(app.GetAppDataFolder().startsWith(FDir.filePath(QStringLiteral("xdg/"))))
        << qPrintable(app.GetAppDataFolder());
    EXPECT_TRUE(IsExistingDirectory(app.GetAppDataFolder()));
    const QString notice = app.TakeDataFolderNotice();
    EXPECT_TRUE(notice.contains(AppFolder() + QStringLiteral("/AppData"))) << qPrintable(notice);
    EXPECT_TRUE(notice.contains(app.GetAppDataFolder())) << qPrintable(notice);
    EXPECT_TRUE(notice.contains(QStringLiteral("is not writable!")));
    // Taking the notice also clears it, so the user is told once.
    EXPECT_TRUE(app.TakeDataFolderNotice().isEmpty());

    // The settings open in the folder taken instead.
    app.AppSettings().ForceStringValue(QStringLiteral("k"), QStringLiteral("v"), QString());
    EXPECT_TRUE(IsExistingFile(app.GetAppDataFolder() + QStringLiteral("GlobalSettings.sqlite3")));
}

TEST_F(MyAppTest, RunCounterGrowsByOnePerCallThroughTheWriter)
{
    TVaApp app(AppFolder());
    for (int i = 0; i < 3; ++i)
        app.IncreaseAppRunCount();
    // The counter is raised on the writer's thread. Without waiting here the read could come too
    // early and find fewer than 3.
    app.DrainSettingsWrites();
    EXPECT_EQ(ReadRunCount(app.GlobalSettingsFileName()), 3);
}

TEST_F(MyAppTest, BackgroundWritesLandInOrderAndShutDownWaitsForThem)
{
    const QString page = FDir.filePath(QStringLiteral("site/index.html"));
    QDir().mkpath(FDir.filePath(QStringLiteral("site")));
    // The temporary QFile creates an empty file and closes it again at the end of the statement.
    QFile(page).open(QIODevice::WriteOnly);
    QString settingsFile;
    {
        TVaApp app(AppFolder());
        settingsFile = app.GlobalSettingsFileName();
        // All forty writes go to one key with i from 0 to 39, so only "/f39.html" may remain.
        // Writes that changed places or got lost at the end would leave another number.
        for (int i = 0; i < 40; ++i)
            app.ForceStringValueAsync(QStringLiteral("confRecentFile"),
                                      QStringLiteral("/f%1.html").arg(i), QString());
        app.ForceStringValueAsync(QStringLiteral("lastUsedfolder"), FDir.path(), QString());
        app.AddEditorFileHistory(page);
        // The same page is added twice on purpose: the entry is stored under the page's own name,
        // and a repeat must leave it readable.
        app.AddEditorFileHistory(page);
    } // destroyed at once: every queued write still lands
    TMyAppSettings settings(settingsFile);
    EXPECT_EQ(settings.ReadStringValue(QStringLiteral("confRecentFile"), QString()),
              QStringLiteral("/f39.html"));
    EXPECT_EQ(settings.ReadStringValue(QStringLiteral("lastUsedfolder"), QString()), FDir.path());
    EXPECT_EQ(settings.ReadStringValue(page, QStringLiteral("editor_file_history")), page);
}

// A failing background write must neither show a box from its thread nor touch the UI:
// it is handed to the crash handler, marked as caught off the UI thread.
TEST_F(MyAppTest, FailedBackgroundWriteIsReportedNotShown)
{
    // Made before the app and therefore destroyed after it, so it is in place for as long as the
    // writer can report.
    TBoundaryCatcher catcher;
    const QString dataFolder = FDir.filePath(QStringLiteral("data"));
    TVaApp app(AppFolder(), dataFolder);
    // A folder at this path keeps the settings file from being opened, even for root. The
    // assertion also guards the setup: it fails if building the app had already created the file.
    ASSERT_TRUE(QDir().mkpath(app.GlobalSettingsFileName())); // a folder where the file should be
    app.IncreaseAppRunCount();
    // Draining has to return even though the write failed, and after it the error list is
    // complete.
    app.DrainSettingsWrites();
    const auto errors = catcher.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(errors[0].OnMainThread);
    EXPECT_EQ(errors[0].Where, QStringLiteral("settings writer"));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QMessageBox*>(w), nullptr);
}

TEST_F(MyAppTest, FirstUseFromManyThreadsMakesOneObject)
{
    TScopedEnv dataDir(TVaApp::DataFolderEnvVar,
                       QFile::encodeName(FDir.filePath(QStringLiteral("shared"))));
    // An instance left by another test would be returned to all threads, and the folder set above
    // would have no effect.
    ASSERT_FALSE(AppExists());
    std::mutex lock;
    std::set<TVaApp*> seen;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            TVaApp* app = &App();
            // The lock covers the set alone. App() is called outside it, so that the first calls
            // can really overlap.
            std::lock_guard guard(lock);
            seen.insert(app);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(App().GetAppDataFolder(), FDir.filePath(QStringLiteral("shared/")));
    // Frees the shared instance before the temporary folder goes, and leaves none behind for the
    // next test.
    FreeApp();
    EXPECT_FALSE(AppExists());
}

// Both a widget and an IMainForm, because SetMainForm takes a widget and the app must find the
// interface on it.
class TTestMainForm final : public QWidget, public IMainForm
{
public:
    IWorkSpace* GetWorkSpace() const override { return nullptr; }
    bool ShowSearchableMenuAtCaret() override { return false; }
};

TEST_F(MyAppTest, MainFormIsReachedOnlyThroughItsInterface)
{
    TVaApp app(AppFolder());
    // ADD_FAILURE records the missing error without throwing, so the handler below cannot swallow
    // it. An exception of another type is not caught here and fails the test.
    auto expectError = [&](const char* aMessage) {
        try {
            app.GetMainForm();
            ADD_FAILURE() << "no error";
        } catch (const EVaAppError& e) {
            EXPECT_STREQ(e.what(), aMessage);
        }
    };
    expectError("Application.MainForm is nil!");
    // A form is set now but lacks the interface, which has to give a different message from having
    // no form.
    QWidget plain;
    app.SetMainForm(&plain);
    expectError("field TApp.FMainFormIntf is nil!");
    TTestMainForm form;
    app.SetMainForm(&form);
    EXPECT_EQ(app.GetMainForm(), static_cast<IMainForm*>(&form));
    // The form itself returns null here, and the app passes that on without raising an error.
    EXPECT_EQ(app.GetWorkspace(), nullptr);
    EXPECT_EQ(app.GetCmdList(), nullptr);
}

TEST_F(MyAppTest, MissingResourceRaisesAndInternetExplorerIsNeverThere)
{
    EXPECT_THROW(TVaApp::ReadStringResource(QStringLiteral("NO_SUCH"), QStringLiteral("TEXT")),
                 EVaAppError);
    TVaApp app(AppFolder());
    // Internet Explorer's command opens the desktop's default browser, which needs xdg-open.
    QTemporaryDir emptyBin;
    {
        // With PATH pointing at an empty folder xdg-open cannot be found, so no browser opens
        // during the test. The block limits this to the one call.
        TScopedEnv path("PATH", QFile::encodeName(emptyBin.path()));
        EXPECT_EQ(app.ViewWebPageInIE(QStringLiteral("http://example.org/")),
                  TZoBrowserStart::NotInstalled);
    }
    // The address has to be judged before the browser is looked for, or a machine without Firefox
    // would answer NotInstalled.
    EXPECT_EQ(app.ViewWebPageInFirefox(QStringLiteral("javascript:alert(1)")),
              TZoBrowserStart::UrlRefused);
}

TEST(MyAppCatalogueTest, SupportedFilesListHtmlCssJavaScriptThenTextAndTheCatalogueIsOwned)
{
    EXPECT_EQ(TVaApp::GetSupportedFiles(QStringLiteral(";")),
              QStringLiteral(".htm;.html;.xhtml;.php;.cshtml;.vbhtml;.aspx;.css;.js;.ts;.txt"));
    QTemporaryDir dir;
    auto app = std::make_unique<TVaApp>(dir.path(), dir.path());
    EXPECT_EQ(app->GetCmdList(), nullptr);
    auto catalogue = std::make_unique<TdmAppMainMenuDataProviderImpl>(TCatalogueServices());
    // A QPointer turns null when its object is destroyed. It must be taken before the move, which
    // leaves the unique_ptr empty.
    QPointer<QObject> alive = catalogue.get();
    app->SetGlobalCommands(std::move(catalogue));
    ASSERT_NE(app->GetCmdList(), nullptr);
    // The exact size of the catalogue, to be changed along with any command added or removed.
    EXPECT_EQ(app->GetCmdList()->Count(), 73);
    app.reset();
    EXPECT_TRUE(alive.isNull()) << "the application object did not free its catalogue";
}

} // namespace
