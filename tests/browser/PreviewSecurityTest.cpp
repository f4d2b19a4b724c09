// What the preview lets a page reach. The program's own local pages (tessfile:) load their
// linked files beside and above them, the editors' unsaved text and style sheets and scripts
// from the web; a page from the web gets a browser's ordinary security and reads none of the
// user's files, the editors' text or the program's host.
#include "BrowserTestSupport.h"
#include "StaticHttpServer.h"

#include "preview/VaTessUrls.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

void WriteFile(const QString& aPath, const QByteArray& aBytes)
{
    ASSERT_TRUE(QDir().mkpath(aPath.left(aPath.lastIndexOf(u'/'))));
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(aBytes);
}

QString ColorOf(TPreviewSession& aSession, const char* aId)
{
    return aSession
        .Page(QStringLiteral("getComputedStyle(document.getElementById('%1')).color")
                  .arg(QLatin1String(aId)))
        .toString();
}

QString JsString(const QString& aText)
{
    return U("'") + QString(aText).replace(U("\\"), U("\\\\")).replace(U("'"), U("\\'")) + U("'");
}

// Starts, in the page's own world, every way a page has to read aUrl: fetch, a synchronous
// and an asynchronous XMLHttpRequest and a frame whose document it opens once loaded. Each
// way ends in window.__reads[name] as "read <text>" or "refused".
QString StartReadsScript(const QString& aUrl)
{
    return QStringLiteral(
               "(function(url) {"
               "  var reads = window.__reads = {};"
               "  var done = function(name, text) { reads[name] = text; };"
               "  fetch(url).then(function(r) { return r.text(); })"
               "    .then(function(t) { done('fetch', 'read ' + t); },"
               "          function() { done('fetch', 'refused'); });"
               "  try { var s = new XMLHttpRequest(); s.open('GET', url, false); s.send();"
               "        done('sync xhr', s.status === 200 ? 'read ' + s.responseText : 'refused'); "
               "}"
               "  catch (e) { done('sync xhr', 'refused'); }"
               "  try { var a = new XMLHttpRequest(); a.open('GET', url);"
               "        a.onload = function() {"
               "          done('xhr', a.status === 200 ? 'read ' + a.responseText : 'refused'); };"
               "        a.onerror = function() { done('xhr', 'refused'); }; a.send(); }"
               "  catch (e) { done('xhr', 'refused'); }"
               "  var f = document.createElement('iframe');"
               "  window.__readFrame = function() {"
               "    try { var d = f.contentDocument;"
               "          done('frame', d && d.body && d.body.textContent ?"
               "                        'read ' + d.body.textContent : 'refused'); }"
               "    catch (e) { done('frame', 'refused'); } };"
               "  f.onload = window.__readFrame;"
               "  f.src = url; document.body.appendChild(f);"
               "  return true;"
               "})(%1)")
        .arg(JsString(aUrl));
}

const QStringList ReadWays = {U("fetch"), U("sync xhr"), U("xhr"), U("frame")};

// What each way of reading aUrl gave the page: name -> "read ..." or "refused".
QMap<QString, QString> ReadFromPage(TPreviewSession& aSession, const QString& aUrl)
{
    // A frame the browser does not let load fires no load event; the browser says so on
    // the console instead, and the frame is read then.
    TEventRecorder<TEventBrowerConsoleMsg> console;
    const auto refusedOnConsole = [&] {
        for (const TEventBrowerConsoleMsg& message : console.Events<TEventBrowerConsoleMsg>())
            if (message.MsgText().contains(U("Not allowed to load local resource")) &&
                message.MsgText().contains(aUrl))
                return true;
        return false;
    };
    aSession.Page(StartReadsScript(aUrl));
    bool frameRead = false;
    EXPECT_TRUE(WaitFor([&] {
        if (!frameRead && refusedOnConsole()) {
            aSession.Page(U("window.__readFrame(); true"));
            frameRead = true;
        }
        return aSession.Page(U("Object.keys(window.__reads || {}).length")).toInt() ==
               ReadWays.size();
    })) << aUrl.toStdString();
    QMap<QString, QString> result;
    for (const QString& way : ReadWays)
        result.insert(way, aSession.Page(U("window.__reads[") + JsString(way) + U("]")).toString());
    return result;
}

} // namespace

TEST(PreviewSecurity, ALocalPageLoadsItsFilesTheEditorsTextAndTheWeb)
{
    TStaticHttpServer web;
    web.Serve("/remote.css", "text/css", "#remote { color: rgb(7, 8, 9); }");
    web.Serve("/remote.js", "application/javascript", "window.remoteScriptRan = 'yes';");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString site = dir.path() + U("/site");
    WriteFile(site + U("/parent.css"), "#parent { color: rgb(4, 5, 6); }");
    WriteFile(site + U("/sub/sibling.css"), "#sibling { color: rgb(1, 2, 3); }");
    WriteFile(site + U("/sub/open.css"), "#open { color: rgb(0, 0, 0); }");
    WriteFile(site + U("/sub/notes.txt"), "sibling notes");
    WriteFile(site + U("/shared.txt"), "shared notes");
    const QString html = U("<!DOCTYPE html><html><head>"
                           "<link rel=\"stylesheet\" href=\"sibling.css\">"
                           "<link rel=\"stylesheet\" href=\"../parent.css\">"
                           "<link rel=\"stylesheet\" href=\"open.css\">"
                           "<link rel=\"stylesheet\" href=\"") +
                         web.Url("/remote.css") + U("\"><script src=\"") + web.Url("/remote.js") +
                         U("\"></script></head><body><p id=\"sibling\">s</p><p id=\"parent\">p</p>"
                           "<p id=\"open\">o</p><p id=\"remote\">r</p></body></html>");
    const QString pagePath = site + U("/sub/page.html");
    WriteFile(pagePath, html.toUtf8());

    TPreviewSession s;
    TFakeCodeEditor& page = s.OpenEditor(pagePath, ltHtml, html);
    s.OpenEditor(site + U("/sub/open.css"), ltCss, U("#open { color: rgb(10, 11, 12); }"));
    s.ShowPreview(page);

    EXPECT_EQ(ColorOf(s, "sibling"), U("rgb(1, 2, 3)"));
    EXPECT_EQ(ColorOf(s, "parent"), U("rgb(4, 5, 6)"));
    EXPECT_EQ(ColorOf(s, "open"), U("rgb(10, 11, 12)")); // unsaved text
    EXPECT_EQ(ColorOf(s, "remote"), U("rgb(7, 8, 9)"));
    EXPECT_TRUE(
        WaitFor([&] { return s.Page(U("window.remoteScriptRan")).toString() == U("yes"); }));

    // The page's own scripts read the files beside and above it.
    const QString syncRead = QStringLiteral(
        "(function(){ try { var x = new XMLHttpRequest(); x.open('GET', %1, false); x.send();"
        " return x.responseText; } catch (e) { return 'refused'; } })()");
    EXPECT_EQ(s.Page(syncRead.arg(U("'notes.txt'"))).toString(), U("sibling notes"));
    EXPECT_EQ(s.Page(syncRead.arg(U("'../shared.txt'"))).toString(), U("shared notes"));
    // The program's scripts still read the editors' text at once.
    EXPECT_EQ(
        s.Isolated(QStringLiteral("tessApp.GetEditorText(%1)").arg(page.GetEditorId())).toString(),
        html);
}

TEST(PreviewSecurity, AWebPageReadsNoLocalFileNorTheProgramsSchemes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString secretPath = dir.path() + U("/secret.txt");
    WriteFile(secretPath, "the user's secret");
    const QString openPath = dir.path() + U("/open.css");
    WriteFile(openPath, "on disk");

    TStaticHttpServer web;
    const QByteArray html = "<!DOCTYPE html><html><head><title>Web</title></head>"
                            "<body><p id=\"x\">from the web</p></body></html>";
    web.Serve("/page.html", "text/html; charset=utf-8", html);
    web.Serve("/own.txt", "text/plain", "the site's own file");

    TPreviewSession s;
    TFakeCodeEditor& page = s.OpenEditor(QString(), ltHtml, QString::fromUtf8(html));
    page.SetRemoteUrl(web.Url("/page.html"));
    TFakeCodeEditor& open = s.OpenEditor(openPath, ltCss, U("the editor's unsaved text"));
    TfraWebPreview& preview = s.ShowPreview(page, false);
    preview.SetOverwriteConfirmation([](const QString&) { return false; });
    preview.LoadFromUrl(web.Url("/page.html"), true);
    ASSERT_TRUE(s.WaitForPageReady());

    // The page reads its own site as any page would: the refusals below are not a broken page.
    const QMap<QString, QString> own = ReadFromPage(s, web.Url("/own.txt"));
    for (const QString& way : ReadWays)
        EXPECT_EQ(own.value(way).toStdString(), "read the site's own file") << way.toStdString();

    const QString fileUrl = QString::fromLatin1(QUrl::fromLocalFile(secretPath).toEncoded());
    const QStringList forbidden = {
        fileUrl,
        PathToTessFileUrl(secretPath),
        PathToTessFileUrl(openPath),
        QStringLiteral("tesshost:/GetEditorText?id=%1").arg(open.GetEditorId()),
        QStringLiteral("tesshost:/JsGetEditorTextByFileName?file=%1")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(openPath))),
    };
    for (const QString& url : forbidden) {
        const QMap<QString, QString> reads = ReadFromPage(s, url);
        for (const QString& way : ReadWays)
            EXPECT_EQ(reads.value(way).left(80).toStdString(), "refused")
                << way.toStdString() << " " << url.toStdString();
    }
}
