// What the page receives: the unsaved text of every file open in an editor, whether the
// page names it relatively or by an absolute file URL, the disk for the others, always as
// UTF-8 that says so; and nothing of ours for a page from the web.
#include "BrowserTestSupport.h"

#include "preview/VaTessUrls.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include <gtest/gtest.h>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

QString Site()
{
    return BrowserFixture(U("Ünï site"));
}

QString ColorOf(TPreviewSession& aSession, const char* aId)
{
    return aSession
        .Page(QStringLiteral("getComputedStyle(document.getElementById('%1')).color")
                  .arg(QLatin1String(aId)))
        .toString();
}

} // namespace

TEST(ResourceServing, OpenFilesComeFromTheirUnsavedTextClosedFilesFromDisk)
{
    TPreviewSession s;
    QString html = ReadUtf8File(Site() + U("/index page.html"));
    // No charset in the page itself, and a default that would misread UTF-8: only the
    // served type can make the page and its sheets read right.
    html.remove(U("<meta charset=\"utf-8\">"));
    const QString absoluteSheet =
        QString::fromLatin1(QUrl::fromLocalFile(Site() + U("/css/abs sheet.css")).toEncoded());
    html.replace(U("</head>"),
                 U("<link rel=\"stylesheet\" href=\"") + absoluteSheet + U("\">\n</head>"));
    TTestEditor& page = s.OpenEditor(Site() + U("/index page.html"), ltHtml, html);
    s.OpenEditor(Site() + U("/css/mäin style.css"), ltCss,
                 U("#first { color: rgb(10, 20, 30); } #first::after { content: \"é€\"; }"));
    s.OpenEditor(Site() + U("/css/abs sheet.css"), ltCss, U("#title { color: rgb(40, 50, 60); }"));
    TfraWebPreview& preview = s.ShowPreview(page, false);
    preview.Page()->settings()->setDefaultTextEncoding(U("windows-1252"));
    page.Edit(html);
    ASSERT_TRUE(s.WaitForPageReady());

    EXPECT_EQ(ColorOf(s, "first"), U("rgb(10, 20, 30)")); // relative URL, open
    EXPECT_EQ(ColorOf(s, "title"), U("rgb(40, 50, 60)")); // absolute file URL, open
    EXPECT_EQ(ColorOf(s, "last"), U("rgb(0, 128, 0)"));   // closed: from disk
    EXPECT_TRUE(
        WaitFor([&] { return s.Page(U("document.getElementById('dot').complete")).toBool(); }));
    EXPECT_EQ(s.Page(U("document.getElementById('dot').naturalWidth")).toInt(),
              2); // binary, from disk
    EXPECT_EQ(s.Page(U("document.characterSet")).toString(), U("UTF-8"));
    EXPECT_EQ(s.Page(U("document.getElementById('title').textContent")).toString(),
              U("Ünïcödé héading"));
    EXPECT_EQ(s.Page(U("getComputedStyle(document.getElementById('first'), '::after').content"))
                  .toString(),
              U("\"é€\""));
    // The page is ours, but the program knows it by its file URL.
    EXPECT_TRUE(s.Page(U("document.URL")).toString().startsWith(U("tessfile:///")));
    EXPECT_EQ(preview.GetURL(),
              QString::fromLatin1(QUrl::fromLocalFile(Site() + U("/index page.html")).toEncoded()));
    EXPECT_EQ(LocalPathOfUrl(preview.GetURL()), page.GetFileName());
    EXPECT_EQ(preview.GetFileName(), page.GetFileName());
}

TEST(ResourceServing, HostObjectLivesOnlyInTheProgramsIsolatedWorld)
{
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(Site() + U("/index page.html"), ltHtml);
    TTestEditor& sheet =
        s.OpenEditor(Site() + U("/css/mäin style.css"), ltCss, U("p { color: red } /* ü */"));
    s.ShowPreview(page);

    EXPECT_EQ(s.Page(U("typeof tessApp")).toString(), U("undefined"));
    EXPECT_EQ(s.Page(U("typeof tessReady")).toString(), U("undefined"));
    EXPECT_EQ(s.Isolated(U("typeof tessApp")).toString(), U("object"));
    // The synchronous reads answer the editors' raw texts.
    EXPECT_EQ(
        s.Isolated(QStringLiteral("tessApp.GetEditorText(%1)").arg(sheet.GetEditorId())).toString(),
        U("p { color: red } /* ü */"));
    const QString byName = QStringLiteral("tessApp.JsGetEditorTextByFileName(%1)")
                               .arg(U("\"") + Site() + U("/css/mäin style.css\""));
    EXPECT_EQ(s.Isolated(byName).toString(), U("p { color: red } /* ü */"));
    EXPECT_EQ(s.Isolated(U("tessApp.GetEditorText(987654321)")).toString(), QString());
}

TEST(ResourceServing, AWebPageReachesNeitherTheEditorsNorLocalFiles)
{
    TPreviewSession s;
    const QString localFile = Site() + U("/css/closed sheet.css");
    const QString tessUrl = PathToTessFileUrl(localFile);
    const QByteArray served =
        "<!DOCTYPE html><html><head><title>Remote</title></head><body><p id=\"x\">remote</p>"
        "<img id=\"img\" src=\"" +
        PathToTessFileUrl(Site() + U("/img/dot.png")).toUtf8() + "\"></body></html>";
    TLocalHttpServer server(served);
    TTestEditor& page = s.OpenEditor(QString(), ltHtml, QString::fromUtf8(served));
    page.SetRemoteUrl(server.Url());
    TTestEditor& sheet = s.OpenEditor(localFile, ltCss, U("secret { }"));
    TfraWebPreview& preview = s.ShowPreview(page, false);
    preview.SetOverwriteConfirmation([](const QString&) { return false; });
    preview.LoadFromUrl(server.Url(), true);
    ASSERT_TRUE(s.WaitForPageReady());

    const QString readTessFile = QStringLiteral(
        "(function(){ try { var x = new XMLHttpRequest(); x.open('GET', %1, false); x.send();"
        " return 'read ' + x.status + ' ' + x.responseText; } catch (e) { return 'refused'; } "
        "})()");
    const QString readHost =
        QStringLiteral("(function(){ try { var x = new XMLHttpRequest(); x.open('GET', "
                       "'tesshost:/GetEditorText?id=%1', false);"
                       " x.send(); return 'read ' + x.status + ' ' + x.responseText; } catch (e) { "
                       "return 'refused'; } })()");
    EXPECT_EQ(s.Page(readTessFile.arg(U("'") + tessUrl + U("'"))).toString(), U("refused"));
    EXPECT_EQ(s.Page(readHost.arg(sheet.GetEditorId())).toString(), U("refused"));
    EXPECT_EQ(s.Page(U("typeof tessApp")).toString(), U("undefined"));
    // Even the program's own world cannot read through a web page.
    EXPECT_EQ(s.Isolated(QStringLiteral("(function(){ try { return tessApp.GetEditorText(%1); }"
                                        " catch (e) { return 'refused'; } })()")
                             .arg(sheet.GetEditorId()))
                  .toString(),
              U("refused"));
    EXPECT_TRUE(
        WaitFor([&] { return s.Page(U("document.getElementById('img').complete")).toBool(); }));
    EXPECT_EQ(s.Page(U("document.getElementById('img').naturalWidth")).toInt(), 0);
}

TEST(ResourceServing, QuotesInFileNamesAndTextsReachThePageUnchanged)
{
    TPreviewSession s;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString site = dir.path() + U("/it's a \"site\" ü");
    ASSERT_TRUE(QDir().mkpath(site));
    const QString sheetName = U("q'uote \"x\" é.css");
    const QString pagePath = site + U("/p.html");
    const QString sheetPath = site + u'/' + sheetName;
    for (const QString& path : {pagePath, sheetPath}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString href = QString::fromLatin1(QUrl::toPercentEncoding(sheetName, "'"));
    const QString html = U("<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"") + href +
                         U("\"></head><body><p id=\"x\">start</p></body></html>");
    TTestEditor& page = s.OpenEditor(pagePath, ltHtml, html);
    TTestEditor& sheet = s.OpenEditor(sheetPath, ltCss, U("#x { color: rgb(1, 1, 1); }"));
    TfraWebPreview& preview = s.ShowPreview(page);
    ASSERT_TRUE(WaitFor([&] { return preview.LinkedFiles().size() == 1; }));
    EXPECT_EQ(ColorOf(s, "x"), U("rgb(1, 1, 1)"));

    sheet.Edit(U("#x { color: rgb(7, 8, 9); }"));
    EXPECT_TRUE(WaitFor([&] { return ColorOf(s, "x") == U("rgb(7, 8, 9)"); }));
}
