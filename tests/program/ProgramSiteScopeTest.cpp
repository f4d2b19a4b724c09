// The whole program keeps a page's scripts inside the page's site: the working folder the
// folder pane shows reaches the preview's judgement of each read the page makes.
#include "app/MainFormCustom.h"
#include "app/MyApp.h"
#include "app/VaStartup.h"
#include "foundation/ZoTask.h"
#include "interfaces/IWorkSpace.h"
#include "preview/WebPreviewFrame.h"
#include "support/EventLoopTestHelpers.h"
#include "support/MainWindowTestHelpers.h"
#include "support/PageScriptRunner.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int ProgramWaitMs = 30000;

QString S(const char* aText)
{
    return QString::fromUtf8(aText);
}

// What a synchronous read of aUrl gave the page's own script.
QString ReadSync(QWebEnginePage* aPage, const QString& aUrl)
{
    const std::optional<QVariant> value = RunPageScriptAndWait(
        aPage,
        S("(function(){ try { var x = new XMLHttpRequest(); x.open('GET', '") + aUrl +
            S("', false); x.send(); return x.status === 200 ? 'read ' + x.responseText : "
              "'refused'; } catch (e) { return 'refused'; } })()"),
        /*aIsolatedWorld*/ false, ProgramWaitMs);
    return value.value_or(QVariant()).toString();
}

// The program started as a user starts it, on aPage.
std::unique_ptr<TfrmMainCustom> StartOn(const QString& aPage)
{
    TVaStartup::ConfigureGlobalThreadPool();
    std::unique_ptr<TfrmMainCustom> window = TVaStartup::CreateMainWindow({S("vantle"), aPage});
    window->show();
    return window;
}

} // namespace

TEST(ProgramSiteScope, APageReadsTheOpenFolderButNothingBeyondIt)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString site = root.filePath(S("site"));
    const QString pagePath = site + S("/pages/page.html");
    EXPECT_TRUE(WriteTestFile(root.filePath(S("secret.txt")), "the user's secret"));
    EXPECT_TRUE(WriteTestFile(site + S("/top.txt"), "the site's top file"));
    EXPECT_TRUE(WriteTestFile(pagePath, "<!DOCTYPE html><html><body><h1>page</h1></body></html>"));

    std::unique_ptr<TfrmMainCustom> window = StartOn(pagePath);
    TfraWebPreview* preview = WaitForShownPreview(*window, ProgramWaitMs);
    ASSERT_NE(preview, nullptr) << "the preview did not show the page";
    IWorkSpace* workspace = window->GetWorkSpace();

    // With the page's own folder open, the file above the page is beyond its site.
    const auto workingFolder = [&] {
        return QDir::cleanPath(workspace->GetCurrentWorkingFolder());
    };
    ASSERT_TRUE(workspace->OpenFolder(site + S("/pages")));
    ASSERT_TRUE(WaitUntil([&] { return workingFolder() == site + S("/pages"); }, ProgramWaitMs))
        << workingFolder().toStdString();
    EXPECT_EQ(ReadSync(preview->Page(), S("../top.txt")), S("refused"));
    ASSERT_TRUE(workspace->OpenFolder(site));
    ASSERT_TRUE(WaitUntil([&] { return workingFolder() == site; }, ProgramWaitMs))
        << workingFolder().toStdString();
    EXPECT_EQ(ReadSync(preview->Page(), S("../top.txt")), S("read the site's top file"));
    EXPECT_EQ(ReadSync(preview->Page(), S("../../secret.txt")), S("refused"));
    EXPECT_EQ(ReadSync(preview->Page(), S("file://") + root.filePath(S("secret.txt"))),
              S("refused"));

    CloseMainWindow(window);
}

// A hostile page in the real window: its script's click on a link to the user's key, and a
// form sent to it, open no editor (which every page could then read) and name the file in
// the preview's notice; the site the page's next read is judged against stays its own.
TEST(ProgramSiteScope, APagesOwnNavigationOutOfItsSiteOpensNoEditor)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString key = root.filePath(S("private/id_rsa"));
    const QString config = root.filePath(S("private/config"));
    const QString pagePath = root.filePath(S("site/page.html"));
    EXPECT_TRUE(WriteTestFile(key, "the user's key"));
    EXPECT_TRUE(WriteTestFile(config, "the user's config"));
    EXPECT_TRUE(WriteTestFile(pagePath, "<!DOCTYPE html><html><body><h1>page</h1></body></html>"));

    std::unique_ptr<TfrmMainCustom> window = StartOn(pagePath);
    TfraWebPreview* preview = WaitForShownPreview(*window, ProgramWaitMs);
    ASSERT_NE(preview, nullptr) << "the preview did not show the page";
    IWorkSpace* workspace = window->GetWorkSpace();
    // With inspect mode on, a click in the page is the inspector's.
    if (preview->GetInspectOn())
        preview->ToggleInspectMode();
    auto* notice = preview->findChild<QLabel*>(S("lblRefusedNavigationNotice"));
    ASSERT_NE(notice, nullptr);
    const QString keyUrl = QString::fromLatin1(QUrl::fromLocalFile(key).toEncoded());
    const QString scripts[] = {
        S("var a = document.createElement('a'); a.href = '") + keyUrl +
            S("'; document.body.appendChild(a); a.click(); true"),
        S("var f = document.createElement('form'); f.action = 'tessfile://") + key +
            S("'; document.body.appendChild(f); f.submit(); true"),
    };
    for (const QString& script : scripts) {
        notice->hide();
        ASSERT_TRUE(
            RunPageScriptAndWait(preview->Page(), script, /*aIsolatedWorld*/ false, ProgramWaitMs));
        ASSERT_TRUE(WaitUntil([&] { return notice->isVisible() && notice->text().contains(key); },
                              ProgramWaitMs))
            << script.toStdString();
        EXPECT_EQ(workspace->GetCodeEditorByFileName(key), nullptr);
        EXPECT_EQ(ReadSync(preview->Page(), S("tessfile://") + config), S("refused"));
    }
    EXPECT_EQ(workspace->GetCodeEditorCount(), 1);

    CloseMainWindow(window);
}
