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
    TFakeCodeEditor& page = S.OpenEditor(PagePath(), ltHtml);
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
    TFakeCodeEditor& page = S.OpenEditor(PagePath(), ltHtml);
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
    TFakeCodeEditor& page = S.OpenEditor(PagePath(), ltHtml);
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
    TFakeCodeEditor& page = S.OpenEditor(PagePath(), ltHtml);
    TFakeCodeEditor& sheet = S.OpenEditor(SheetPath(), ltCss);
    TFakeCodeEditor& unlinked =
        S.OpenEditor(BrowserFixture(U("Ünï site/css/abs sheet.css")), ltCss);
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
    TFakeCodeEditor& page = S.OpenEditor(PagePath(), ltHtml);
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
    TFakeCodeEditor& page = S.OpenEditor(QString(), ltHtml, editorText);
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
    EXPECT_EQ(page.SetEditorTextCalls(), 0);
}
