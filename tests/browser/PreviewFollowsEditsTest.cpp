// The preview follows the editor's unsaved text: a body edit swaps the body in place, a
// head or body tag edit loads the page again and brings back the selection and the scroll
// position, a style-sheet edit reloads only that sheet.
#include "BrowserTestSupport.h"

#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

class PreviewFollowsEdits : public ::testing::Test
{
protected:
    static QString PagePath() { return BrowserFixture(U("Ünï site/index page.html")); }
    static QString SheetPath() { return BrowserFixture(U("Ünï site/css/mäin style.css")); }

    QString TextOf(const char* aId)
    {
        return S
            .Page(
                QStringLiteral("document.getElementById('%1').textContent").arg(QLatin1String(aId)))
            .toString();
    }
    QString ColorOf(const char* aId)
    {
        return S
            .Page(QStringLiteral("getComputedStyle(document.getElementById('%1')).color")
                      .arg(QLatin1String(aId)))
            .toString();
    }
    // Counts the loads the page starts from now on, as Qt reports them.
    void CountLoads(QWebEnginePage* aPage)
    {
        QObject::connect(aPage, &QWebEnginePage::loadStarted, &FCounter,
                         [this] { ++FLoadsStarted; });
    }

    TPreviewSession S;
    QObject FCounter;
    int FLoadsStarted = 0;
};

} // namespace

TEST_F(PreviewFollowsEdits, BodyEditSwapsTheBodyInPlaceKeepingTheScrollPosition)
{
    TTestEditor& page = S.OpenEditor(PagePath(), ltHtml);
    TfraWebPreview& preview = S.ShowPreview(page);
    // The page came processed: its elements carry the ids of the editor's parse.
    EXPECT_EQ(S.Page(U("document.getElementById('first').getAttribute('tessid')")).toString(),
              QString::number(page.TessIdOf(U("first"))));

    S.Page(U("window.scrollTo(0, 400); true"));
    ASSERT_TRUE(WaitFor([&] { return preview.ReportedScrollPos().y() == 400; }));
    S.MarkDocument();
    CountLoads(preview.Page());

    QString text = ReadUtf8File(PagePath());
    // Markup that would end a script element, entities, quotes and a line separator.
    text.replace(U("First paragraph"),
                 U("Edited \"quoted\" &lt;/script&gt; </script>\\ 'single' \u2028 paragraph"));
    page.Edit(text);

    ASSERT_TRUE(WaitFor([&] { return TextOf("first").contains(U("Edited")); }));
    EXPECT_EQ(TextOf("first"), U("é€😀 Edited \"quoted\" </script> \\ 'single' \u2028 paragraph"));
    EXPECT_EQ(FLoadsStarted, 0);
    EXPECT_TRUE(S.DocumentIsMarked());
    EXPECT_EQ(S.Page(U("window.scrollY")).toInt(), 400);
    EXPECT_EQ(S.Page(U("document.getElementById('first').getAttribute('tessid')")).toString(),
              QString::number(page.TessIdOf(U("first"))));
    // The page's style sheets stay, and so do the handlers the prelude attached.
    EXPECT_EQ(ColorOf("first"), U("rgb(0, 0, 128)"));
    EXPECT_TRUE(S.Isolated(U("document.tessHandlersAttached === true")).toBool());
}

TEST_F(PreviewFollowsEdits, HeadEditReloadsThenSelectsTheCaretElementAndRestoresTheScroll)
{
    TTestEditor& page = S.OpenEditor(PagePath(), ltHtml);
    TfraWebPreview& preview = S.ShowPreview(page);
    S.Page(U("window.scrollTo(0, 500); true"));
    ASSERT_TRUE(WaitFor([&] { return preview.ReportedScrollPos().y() == 500; }));
    page.SetCaretElement(U("last"));
    S.MarkDocument();

    QString text = ReadUtf8File(PagePath());
    text.replace(U("<title>Fixture page</title>"), U("<title>Edited title</title>"));
    page.Edit(text);

    ASSERT_TRUE(
        WaitFor([&] { return S.Page(U("document.title")).toString() == U("Edited title"); }));
    ASSERT_TRUE(S.WaitForPageReady());
    EXPECT_FALSE(S.DocumentIsMarked());
    const QString lastId = QString::number(page.TessIdOf(U("last")));
    EXPECT_TRUE(WaitFor([&] {
        return S.Isolated(U("window.tessSelectedNode ? "
                            "window.tessSelectedNode.getAttribute('tessid') : ''"))
                   .toString() == lastId;
    }));
    EXPECT_EQ(preview.GetSelectedHtmlNodeId(), page.TessIdOf(U("last")));
    EXPECT_TRUE(
        S.Isolated(U("window.tessSelectedNode.style.boxShadow.indexOf('red') >= 0")).toBool());
    EXPECT_TRUE(WaitFor([&] { return S.Page(U("window.scrollY")).toInt() == 500; }));
}

TEST_F(PreviewFollowsEdits, BodyTagEditLoadsThePageSoThatItsAttributesShow)
{
    TTestEditor& page = S.OpenEditor(PagePath(), ltHtml);
    S.ShowPreview(page);
    S.MarkDocument();

    // Only the body's content goes into a page on an edit: its own tag's attributes would
    // stay as they were.
    QString text = ReadUtf8File(PagePath());
    text.replace(U("<body>"), U("<body class=\"edited\">"));
    page.Edit(text);

    ASSERT_TRUE(
        WaitFor([&] { return S.Page(U("document.body.className")).toString() == U("edited"); }));
    ASSERT_TRUE(S.WaitForPageReady());
    EXPECT_FALSE(S.DocumentIsMarked());
    EXPECT_TRUE(TextOf("first").contains(U("First paragraph")));
}

TEST_F(PreviewFollowsEdits, LinkedStyleSheetEditChangesTheComputedStyleWithoutALoad)
{
    TTestEditor& page = S.OpenEditor(PagePath(), ltHtml);
    TTestEditor& sheet = S.OpenEditor(SheetPath(), ltCss);
    TTestEditor& unlinked = S.OpenEditor(BrowserFixture(U("Ünï site/css/abs sheet.css")), ltCss);
    TfraWebPreview& preview = S.ShowPreview(page);
    ASSERT_TRUE(WaitFor([&] { return preview.LinkedFiles().size() == 2; }));
    EXPECT_EQ(ColorOf("first"), U("rgb(0, 0, 128)"));
    S.MarkDocument();
    CountLoads(preview.Page());

    sheet.Edit(U("#first { color: rgb(200, 10, 20); }"));
    ASSERT_TRUE(WaitFor([&] { return ColorOf("first") == U("rgb(200, 10, 20)"); }));

    // Again: the reload parameter is replaced, not piled up.
    sheet.Edit(U("#first { color: rgb(1, 2, 3); }"));
    ASSERT_TRUE(WaitFor([&] { return ColorOf("first") == U("rgb(1, 2, 3)"); }));
    const QString href = S.Page(U("document.querySelector('link').href")).toString();
    EXPECT_EQ(href.count(U("tess_reload=")), 1) << href.toStdString();

    // A sheet the page does not link reloads nothing: every linked sheet keeps its reload
    // parameter. The page's scripts run in order, so the question below is answered only
    // after whatever the edit asked the page to do.
    const QString linkedHrefs =
        U("Array.from(document.querySelectorAll('link')).map(l => l.href).join(' ')");
    const QString before = S.Page(linkedHrefs).toString();
    unlinked.Edit(U("#first { color: rgb(9, 9, 9); }"));
    EXPECT_EQ(S.Page(linkedHrefs).toString(), before);
    EXPECT_EQ(ColorOf("first"), U("rgb(1, 2, 3)"));
    EXPECT_EQ(FLoadsStarted, 0);
    EXPECT_TRUE(S.DocumentIsMarked());
}

TEST_F(PreviewFollowsEdits, RefusedLinkClickIsNoPageLoadAndTheNextEditStillSwapsTheBody)
{
    TEventRecorder<TEventUserClickedOnLink> clicks;
    TTestEditor& page = S.OpenEditor(PagePath(), ltHtml);
    TfraWebPreview& preview = S.ShowPreview(page);
    // With inspect mode off the click is the page's own, and the link would be followed.
    preview.ToggleInspectMode();
    bool abortedLoadSeen = false;
    QObject::connect(preview.Page(), &QWebEnginePage::loadFinished, &FCounter,
                     [&](bool aOk) { abortedLoadSeen = abortedLoadSeen || !aOk; });

    S.Page(U("document.getElementById('link').click(); true"));
    ASSERT_TRUE(WaitFor([&] { return !clicks.Events<TEventUserClickedOnLink>().empty(); }));
    ASSERT_TRUE(WaitFor([&] { return abortedLoadSeen; }));
    const TEventUserClickedOnLink& click = clicks.Events<TEventUserClickedOnLink>().front();
    EXPECT_TRUE(click.FullUri().startsWith(U("file:///"))) << click.FullUri().toStdString();
    EXPECT_TRUE(click.FullUri().endsWith(U("/other%20page.html"))) << click.FullUri().toStdString();
    EXPECT_EQ(click.BaseURI(), PagePath());
    EXPECT_TRUE(preview.IsMainFrameLoaded());
    EXPECT_FALSE(preview.IsLoadingPage());

    S.MarkDocument();
    QString text = ReadUtf8File(PagePath());
    text.replace(U("First paragraph"), U("After the click"));
    page.Edit(text);
    ASSERT_TRUE(WaitFor([&] { return TextOf("first").contains(U("After the click")); }));
    EXPECT_TRUE(S.DocumentIsMarked());
}

TEST_F(PreviewFollowsEdits, EditsOfAWebPageSwapItsBodyAndReloadsNeverOfferTheDownloadedSource)
{
    const QByteArray served = "<!DOCTYPE html><html><head><title>Served</title></head>"
                              "<body><p id=\"x\">served</p></body></html>";
    TLocalHttpServer server(served);
    const QString editorText = U("<!DOCTYPE html><html><head><title>Served</title></head>"
                                 "<body><p id=\"x\">edited é</p></body></html>");
    TTestEditor& page = S.OpenEditor(QString(), ltHtml, editorText);
    page.SetRemoteUrl(server.Url());
    TfraWebPreview& preview = S.ShowPreview(page, false);
    int offers = 0;
    preview.SetOverwriteConfirmation([&offers](const QString&) {
        ++offers;
        return false;
    });

    // Opening the web page asks whether the downloaded source may replace the editor's.
    preview.LoadFromUrl(server.Url(), true);
    ASSERT_TRUE(S.WaitForPageReady());
    ASSERT_TRUE(WaitFor([&] { return offers == 1; }));
    EXPECT_FALSE(preview.IsLocalFile());

    // The body swap carries its text: a web page cannot read the editors' texts.
    page.Edit(editorText);
    ASSERT_TRUE(WaitFor([&] {
        return S.Page(U("document.getElementById('x').textContent")).toString() == U("edited é");
    }));
    EXPECT_EQ(server.Requests(), 1);

    QString headEdit = editorText;
    headEdit.replace(U("<title>Served</title>"), U("<title>Edited</title>"));
    page.Edit(headEdit);
    ASSERT_TRUE(WaitFor([&] { return server.Requests() == 2; }));
    ASSERT_TRUE(S.WaitForPageReady());
    // Any source request made at the load's end would answer before this one.
    bool sourceRead = false;
    preview.Page()->toHtml([&sourceRead](const QString&) { sourceRead = true; });
    ASSERT_TRUE(WaitFor([&] { return sourceRead; }));
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(page.GetEditorText(false), headEdit);
}

// A page whose script bound a handler and added an element: the load showed the editor's
// published parse, so the first edit after it patches that body like any later one, and the
// handler and the element stay.
TEST_F(PreviewFollowsEdits, TheFirstEditAfterALoadKeepsWhatThePagesScriptDid)
{
    const QString text =
        U("<!DOCTYPE html><html><head><title>t</title></head><body>\n"
          "<h1 id=\"title\">Bakery é€😀</h1>\n<button id=\"reserve\">Reserve a loaf</button>\n"
          "<p id=\"status\">none</p>\n<script>\n"
          "document.getElementById('reserve').addEventListener('click', function () {\n"
          "  document.getElementById('status').textContent = 'reserved'; });\n"
          "var added = document.createElement('p'); added.id = 'added';\n"
          "document.body.appendChild(added);\n</script>\n</body></html>");
    TTestEditor& page = S.OpenEditor(PagePath(), ltHtml, text);
    TfraWebPreview& preview = S.ShowPreview(page);
    ASSERT_TRUE(S.Page(U("!!document.getElementById('added')")).toBool());
    CountLoads(preview.Page());

    QString edited = text;
    edited.replace(U("Bakery é€😀"), U("Bakery é€😀!"));
    page.Edit(edited);
    ASSERT_TRUE(WaitFor([&] { return TextOf("title") == U("Bakery é€😀!"); }));
    EXPECT_EQ(page.PatchesMade(), 1);
    EXPECT_TRUE(S.Page(U("!!document.getElementById('added')")).toBool());
    S.Page(U("document.getElementById('reserve').click(); true"));
    EXPECT_EQ(TextOf("status"), U("reserved"));
    EXPECT_EQ(FLoadsStarted, 0);
}

// An empty body is a body: emptied, or left with only white space or a comment, the page
// shows it so and never gets the deleted content back.
TEST_F(PreviewFollowsEdits, AnEmptiedBodyShowsEmpty)
{
    const QString text = U("<html><body>\n<p id=\"x\">Hello world é€😀</p>\n</body></html>");
    for (const QString& body : {U(""), U("\n  \n"), U("<!-- gone -->")}) {
        SCOPED_TRACE(body.toStdString());
        TPreviewSession s;
        TTestEditor& page = s.OpenEditor(PagePath(), ltHtml, text);
        s.ShowPreview(page);
        s.MarkDocument();
        // As deleting from the end of the first line to the start of the third leaves it.
        page.Edit(U("<html><body>") + body + U("</body></html>"));
        EXPECT_TRUE(WaitFor([&] {
            return s.Page(U("document.body.innerHTML")).toString() == body;
        })) << s.Page(U("document.body.innerHTML")).toString().toStdString();
        EXPECT_TRUE(s.DocumentIsMarked());
        // And back again.
        page.Edit(text);
        EXPECT_TRUE(WaitFor([&] {
            return s.Page(U("document.body.textContent")).toString().contains(U("Hello world"));
        }));
    }
}

// What element operations do first (a node editor, locating a style): the text just typed
// is parsed at once. That parse reaches the page like any other, so a click in the page
// locates the element it gave.
TEST_F(PreviewFollowsEdits, AForcedParseReachesThePageAndItsElementsAreLocated)
{
    TTestEditor& page = S.OpenEditor(PagePath(), ltHtml);
    TfraWebPreview& preview = S.ShowPreview(page);
    QString text = ReadUtf8File(PagePath());
    text.replace(U("<p id=\"first\">"), U("<p id=\"typed\">Typed é€😀 here</p><p id=\"first\">"));
    page.Frame().SetEditorText(text, /*aEmptyUndoBuffer*/ false);
    page.Frame().ForceParseSourceCode();
    const qint64 typedId = page.TessIdOf(U("typed"));
    ASSERT_GT(typedId, 0);
    ASSERT_TRUE(WaitFor([&] {
        return S.Page(U("(function(){ var e = document.getElementById('typed');"
                        " return e ? e.getAttribute('tessid') : ''; })()"))
                   .toString() == QString::number(typedId);
    }));

    ASSERT_TRUE(ClickInPage(
        preview, S.Page(U("(function(){ var b = document.getElementById('typed')"
                          ".getBoundingClientRect(); return [b.left + 4, b.top + b.height / 2];"
                          " })()"))));
    const int typedAt = int(text.indexOf(U("Typed")));
    EXPECT_TRUE(WaitFor([&] {
        const int caret = page.Frame().GetCaretPos();
        return caret >= typedAt && caret <= typedAt + 14;
    })) << page.Frame().GetCaretPos();
}

// A page that stops its own load (window.stop()) leaves no load of ours running: the next
// edit loads the page at once instead of waiting for an end that never comes.
TEST_F(PreviewFollowsEdits, APageThatStopsItsOwnLoadStillFollowsEdits)
{
    const QString stopping = U("<!DOCTYPE html><html><head><title>t</title>"
                               "<script>window.stop();</script></head><body>"
                               "<p id=\"p\">stopped</p></body></html>");
    TTestEditor& page = S.OpenEditor(PagePath(), ltHtml, stopping);
    TfraWebPreview& preview = S.ShowPreview(page, false);
    CountLoads(preview.Page());
    page.Parse();
    ASSERT_TRUE(WaitFor([&] { return FLoadsStarted == 1 && !preview.IsLoadingPage(); }));
    ASSERT_FALSE(preview.IsMainFrameLoaded());

    QString text = stopping;
    text.replace(U("<script>window.stop();</script>"), QString());
    text.replace(U("stopped"), U("edited"));
    page.Edit(text);
    ASSERT_TRUE(S.WaitForPageReady());
    EXPECT_EQ(TextOf("p"), U("edited"));
}
