// A page stuck in a script that never ends is recovered by Abort, by a reload and by the next
// edit: its renderer is ended and the editor's current text loaded into a new one. A page
// that is only slow keeps its renderer.
#include "BrowserTestSupport.h"

#include "preview/VaWebPage.h"

#include <QAction>
#include <QLabel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

// Short, so that the tests need not wait long for a page to count as hung.
constexpr int ShortHungAfterMs = 300;

QString PageText(const QString& aParagraph, const QString& aScript)
{
    return U("<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n<p id=\"p\">") +
           aParagraph + U("</p>\n<script>") + aScript + U("</script>\n</body></html>\n");
}

// A page in a folder of its own.
class THungPageSession
{
public:
    THungPageSession()
        : FEditor(FSession.OpenEditor(FDir.filePath(U("index.html")), ltHtml,
                                      PageText(U("start"), QString())))
    {}
    TPreviewSession& Session() { return FSession; }
    TTestEditor& Editor() { return FEditor; }
    TfraWebPreview& ShowPreview(int aHungAfterMs)
    {
        TfraWebPreview& preview = FSession.ShowPreview(FEditor, false);
        // A renderer still starting is slow, not hung: a short limit starts once it runs.
        FSession.Isolated(U("1"));
        Watch(preview).SetHungAfterMs(aHungAfterMs);
        return preview;
    }
    static TVaHungPageWatch& Watch(TfraWebPreview& aPreview)
    {
        return qobject_cast<TVaWebPage*>(aPreview.Page())->HungWatch();
    }
    // Read in the program's script world: after a recovery the page's own runs no scripts.
    QString Paragraph()
    {
        return FSession.Isolated(U("document.getElementById('p').textContent")).toString();
    }
    // The editor's text changes, and its page is served so, but the preview is not told.
    void ChangeTextUntold(const QString& aText)
    {
        FEditor.Load(aText);
        FSession.Registry().RegisterEditorContent(FEditor.GetEditorId(), aText,
                                                  FEditor.GetFileName(), aText);
    }

private:
    QTemporaryDir FDir;
    TPreviewSession FSession;
    TTestEditor& FEditor;
};

// The script of a page that tells the server it has started and then never ends.
QString SpinAfterTelling(const TLocalHttpServer& aServer)
{
    return U("var x = new XMLHttpRequest(); x.open('GET', '") + aServer.Url() +
           U("', false); try { x.send(); } catch (e) {}\nwhile (true) {}");
}

} // namespace

TEST(PreviewHungPage, AbortAReloadOrTheNextEditEndsTheRendererAndShowsTheCurrentText)
{
    struct TCase
    {
        const char* Name;
        std::function<void(THungPageSession&, const QString& aFixed)> Act;
    };
    const TCase cases[] = {
        {"Abort",
         [](THungPageSession& aS, const QString& aFixed) {
             aS.ChangeTextUntold(aFixed);
             QAction* abort = aS.Session().Preview().findChild<QAction*>(U("actAbortLoading"));
             ASSERT_NE(abort, nullptr);
             ASSERT_TRUE(abort->isEnabled());
             abort->trigger();
         }},
        {"a reload",
         [](THungPageSession& aS, const QString& aFixed) {
             aS.ChangeTextUntold(aFixed);
             aS.Session().Preview().ReloadWebPage();
         }},
        {"the next edit",
         [](THungPageSession& aS, const QString& aFixed) { aS.Editor().Edit(aFixed); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLocalHttpServer server("");
        THungPageSession s;
        TfraWebPreview& preview = s.ShowPreview(ShortHungAfterMs);
        s.Editor().Edit(PageText(U("hung"), SpinAfterTelling(server)));
        ASSERT_TRUE(WaitFor([&] { return server.Requests() >= 1; })) << "the page did not start";
        const qint64 hungPid = preview.Page()->renderProcessPid();
        ASSERT_GT(hungPid, 0);

        c.Act(s, PageText(U("fixed"), QString()));
        if (!WaitFor([&] { return preview.IsMainFrameLoaded(); })) {
            ADD_FAILURE() << "the preview still shows the hung page";
            continue;
        }
        EXPECT_NE(preview.Page()->renderProcessPid(), hungPid);
        EXPECT_TRUE(s.Session().WaitForPageReady());
        EXPECT_EQ(s.Paragraph().toStdString(), "fixed");
    }
}

TEST(PreviewHungPage, APageThatIsOnlySlowKeepsItsRenderer)
{
    // Busy for three times the limit once it has loaded, with nobody asking anything of it.
    // The page is busy only when the test asks, after the probe of the edit that loaded it
    // has come back: a probe waiting behind the busy loop would count.
    {
        THungPageSession s;
        TfraWebPreview& preview = s.ShowPreview(TVaHungPageWatch::DefaultHungAfterMs);
        constexpr int hungAfterMs = 1000;
        s.Editor().Edit(PageText(
            U("busy"), U("document.addEventListener('go', function () {\n"
                         "  var t = Date.now(); while (Date.now() - t < %1) {}\n"
                         "  document.body.dataset.done = 'yes';\n"
                         "});")
                           .arg(hungAfterMs * 3)));
        ASSERT_TRUE(s.Session().WaitForPageReady());
        ASSERT_TRUE(WaitFor([&] { return THungPageSession::Watch(preview).ProbeWaitingMs() < 0; }));
        THungPageSession::Watch(preview).SetHungAfterMs(hungAfterMs);
        const qint64 pid = preview.Page()->renderProcessPid();
        // The page's listener runs inside the dispatch, so this returns after the busy time.
        EXPECT_EQ(s.Session()
                      .Isolated(U("document.dispatchEvent(new Event('go')); document.body.dataset.done"))
                      .toString(),
                  U("yes"));
        EXPECT_EQ(s.Paragraph().toStdString(), "busy");
        EXPECT_EQ(preview.Page()->renderProcessPid(), pid);
    }
    // Waiting for a picture that never comes, and aborted: its renderer answers in time.
    {
        QTcpServer silent;
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        THungPageSession s;
        TfraWebPreview& preview = s.ShowPreview(TVaHungPageWatch::DefaultHungAfterMs);
        s.Editor().Edit(PageText(U("slow"), QString())
                            .replace(U("</p>"), U("</p><img src=\"http://127.0.0.1:%1/never.png\">")
                                                    .arg(silent.serverPort())));
        ASSERT_TRUE(WaitFor([&] { return silent.hasPendingConnections(); }));
        const qint64 pid = preview.Page()->renderProcessPid();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(preview.IsLoadingPage());
        preview.findChild<QAction*>(U("actAbortLoading"))->trigger();
        // Once the renderer has answered the probe, nothing is left that could count as hung.
        ASSERT_GE(THungPageSession::Watch(preview).ProbeWaitingMs(), 0);
        ASSERT_TRUE(WaitFor([&] { return THungPageSession::Watch(preview).ProbeWaitingMs() < 0; }));
        EXPECT_EQ(preview.Page()->renderProcessPid(), pid);
        EXPECT_EQ(s.Paragraph().toStdString(), "slow");
    }
}

// Loaded with its scripts again, the page would hang again at once: after the recovery it
// loads with them off, a notice says so, and the next edit turns them on again.
TEST(PreviewHungPage, AfterARecoveryThePageLoadsWithItsScriptsOffUntilTheNextEdit)
{
    TLocalHttpServer server("");
    THungPageSession s;
    TfraWebPreview& preview = s.ShowPreview(ShortHungAfterMs);
    const QString spin = SpinAfterTelling(server);
    s.Editor().Edit(PageText(U("hung"), spin));
    ASSERT_TRUE(WaitFor([&] { return server.Requests() >= 1; })) << "the page did not start";
    const qint64 hungPid = preview.Page()->renderProcessPid();

    // The page's own script writes the paragraph; the program's scripts read it in their world.
    const QString writes = U("document.getElementById('p').textContent = 'script ran';");
    s.ChangeTextUntold(PageText(U("recovered"), writes + spin));
    preview.findChild<QAction*>(U("actAbortLoading"))->trigger();
    ASSERT_TRUE(WaitFor([&] {
        return preview.IsMainFrameLoaded() && preview.Page()->renderProcessPid() != hungPid;
    }));
    ASSERT_TRUE(s.Session().WaitForPageReady());
    const QString paragraph = U("document.getElementById('p').textContent");
    EXPECT_EQ(s.Session().Isolated(paragraph).toString(), U("recovered"));
    EXPECT_TRUE(preview.ShowsPageWithScriptsOff());
    const auto* notice = preview.findChild<QLabel*>(U("lblScriptsOffNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(),
              U("Scripts are off after the page hung; the next edit turns them on again"));

    // An edit that only changes the body loads the page, with its scripts on.
    s.Editor().Edit(PageText(U("edited"), writes));
    EXPECT_TRUE(WaitFor([&] {
        return preview.IsMainFrameLoaded() &&
               s.Session().Isolated(paragraph).toString() == U("script ran");
    }));
    EXPECT_FALSE(preview.ShowsPageWithScriptsOff());
    EXPECT_TRUE(notice->isHidden());
}
