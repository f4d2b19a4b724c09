// The preview's own machinery: the engine's set-up, replies to scripts, messages it does not
// know, pop-ups, zoom and the page's console messages.
#include "BrowserTestSupport.h"

#include "foundation/ZoErrorBoundary.h"
#include "preview/VaBrowserEngine.h"
#include "preview/VaPageScripts.h"
#include "preview/VaTessUrls.h"
#include "preview/VaWebPage.h"

#include <QWebEngineUrlScheme>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <optional>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

QString PagePath()
{
    // The folder name holds non-ASCII letters and a space, so tests that open this page also
    // exercise the encoding of its path in URLs. U() decodes the literal as UTF-8, whatever the
    // system's own encoding.
    return BrowserFixture(U("Ünï site/index page.html"));
}

} // namespace

TEST(PreviewFrame, EngineIsPreparedWithOurSchemesAndKeepsWebSecurity)
{
    EXPECT_TRUE(TVaBrowserEngine::IsProcessPrepared());
    for (const char* name : {TessFileScheme, TessHostScheme}) {
        // For a name that was not registered, Qt hands back a default scheme with an empty name,
        // so the name check below is what tells a missing registration from a wrong one.
        const QWebEngineUrlScheme scheme = QWebEngineUrlScheme::schemeByName(name);
        EXPECT_EQ(scheme.name(), QByteArray(name));
        EXPECT_EQ(scheme.syntax(), QWebEngineUrlScheme::Syntax::Path);
        EXPECT_TRUE(scheme.flags().testFlag(QWebEngineUrlScheme::LocalScheme)) << name;
        EXPECT_TRUE(scheme.flags().testFlag(QWebEngineUrlScheme::LocalAccessAllowed)) << name;
        EXPECT_TRUE(scheme.flags().testFlag(QWebEngineUrlScheme::CorsEnabled)) << name;
    }
    EXPECT_FALSE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--disable-web-security"));
    // Preparing again changes nothing.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // The whole variable is compared, so a second call that appended its switches once more would
    // show.
    TVaBrowserEngine::PrepareProcess();
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), flags);
}

TEST(PreviewFrame, ScriptRepliesArriveOnceAndADuplicateIdDoesNotRun)
{
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(PagePath(), ltHtml);
    TfraWebPreview& preview = s.ShowPreview(page);
    // The counter lives in the isolated world, the same one the scripts below run in: were it
    // another, window.__runs++ would start from undefined and the reply would be "vNaN" instead of
    // "v1".
    s.Isolated(U("window.__runs = 0; 1"));
    const QString id = U("{dup-id}");
    const QString script = U("window.__runs++; tessApp.SendStringValueToHostApp(") +
                           TVaPageScripts::JsQuote(id) + U(", \"v\" + window.__runs);");
    QStringList replies;
    preview.ExecJsAndHandleReturnValue(script, id,
                                       [&replies](const QString& aValue) { replies << aValue; });
    // The first call's reply is still outstanding here, so its id is taken. This call must neither
    // run the script, which would raise the counter to 2, nor replace or add to the waiting
    // callback.
    preview.ExecJsAndHandleReturnValue(
        script, id, [&replies](const QString& aValue) { replies << U("second ") + aValue; });
    ASSERT_TRUE(WaitFor([&] { return !replies.isEmpty(); }));
    // This round trip to the page also gives a wrongly started second run time to show before the
    // replies are compared.
    EXPECT_EQ(s.Isolated(U("window.__runs")).toInt(), 1);
    EXPECT_EQ(replies, QStringList{U("v1")});

    // Once answered, the id may be used again.
    preview.ExecJsAndHandleReturnValue(script, id,
                                       [&replies](const QString& aValue) { replies << aValue; });
    ASSERT_TRUE(WaitFor([&] { return replies.size() == 2; }));
    // The counter stood at 1 after the refused duplicate, so one more run gives 2.
    EXPECT_EQ(replies.last(), U("v2"));
}

TEST(PreviewFrame, UnknownMessagesAreReportedWithoutHarm)
{
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(PagePath(), ltHtml);
    TfraWebPreview& preview = s.ShowPreview(page);
    QStringList reported;
    const TBoundaryErrorHandler previous = SetBoundaryErrorHandler(
        [&reported](const TBoundaryError& aError) { reported << aError.Message; });
    auto* webPage = qobject_cast<TVaWebPage*>(preview.Page());
    ASSERT_NE(webPage, nullptr);
    // The message goes straight to the host object, not through the page. The report must come
    // before Send returns, as the handler is swapped back on the next line and nothing waits.
    webPage->HostApi()->Send({U("cefMsg_NoSuchThing"), {}});
    SetBoundaryErrorHandler(previous);
    EXPECT_EQ(reported, QStringList{U("Unknown CEF messages received: cefMsg_NoSuchThing")});
    EXPECT_TRUE(preview.IsMainFrameLoaded());
}

TEST(PreviewFrame, PopupsAreRefusedAndZoomMovesInSteps)
{
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(PagePath(), ltHtml);
    TfraWebPreview& preview = s.ShowPreview(page);
    EXPECT_TRUE(s.Page(U("window.open('https://example.com/', '_blank') === null")).toBool());

    // Two half steps must add up to one whole step of 1.2, about 0.913 and then 0.833. Rounding
    // each half to a whole step would end at 0.694, and dropping halves would stay at 1.
    preview.ZoomInBy(-0.5);
    preview.ZoomInBy(-0.5);
    EXPECT_NEAR(preview.View()->zoomFactor(), 1 / 1.2, 1e-6);
    preview.ZoomDefault();
    EXPECT_NEAR(preview.View()->zoomFactor(), 1.0, 1e-6);
}

TEST(PreviewFrame, ClosingStopsFollowingEdits)
{
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(PagePath(), ltHtml);
    TfraWebPreview& preview = s.ShowPreview(page);
    EXPECT_TRUE(preview.QueryCloseWindow());
    s.MarkDocument();
    QString text = ReadUtf8File(PagePath());
    text.replace(U("First paragraph"), U("After closing"));
    page.Edit(text);
    s.Isolated(U("1")); // a round trip after which a swap would have shown
    EXPECT_FALSE(s.Page(U("document.getElementById('first').textContent"))
                     .toString()
                     .contains(U("After closing")));
}

TEST(PreviewFrame, ConsoleMessagesOfThePageArePostedWithItsFileUrlAndLine)
{
    TPreviewSession s;
    // Listening starts before the preview is shown, because the script logs while the page loads.
    TEventRecorder<TEventBrowerConsoleMsg> events;
    QString text = ReadUtf8File(PagePath());
    const QString script = U("<script>console.log(\"from the page é\");</script>\n");
    const qsizetype at = text.indexOf(U("</body>"));
    ASSERT_GE(at, 0);
    text.insert(at, script);
    const int line = int(text.left(at).count(QLatin1Char('\n'))) + 1;
    TTestEditor& page = s.OpenEditor(PagePath(), ltHtml, text);
    TfraWebPreview& preview = s.ShowPreview(page);
    std::optional<TEventBrowerConsoleMsg> message;
    // Other console messages are passed over; of several matches the last is kept, as a copy that
    // outlives the loop.
    ASSERT_TRUE(WaitFor([&] {
        for (const TEventBrowerConsoleMsg& e : events.Events<TEventBrowerConsoleMsg>())
            if (e.MsgText() == U("from the page é"))
                message = e;
        return message.has_value();
    }));
    EXPECT_EQ(message->Sender(), &preview);
    EXPECT_EQ(message->URL(), preview.GetURL());
    // Checked separately, since two equal addresses of another scheme would satisfy the comparison
    // above.
    EXPECT_TRUE(message->URL().startsWith(U("file:///")));
    EXPECT_EQ(message->LineNum(), line);
}
