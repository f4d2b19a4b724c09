// What the preview lets a page reach. The program's own local pages (tessfile:) load their
// linked files beside and above them, the editors' unsaved text and style sheets and scripts
// from the web; a page from the web gets a browser's ordinary security and reads none of the
// user's files, the editors' text or the program's host.
#include "BrowserTestSupport.h"
#include "StaticHttpServer.h"
#include "support/TestFiles.h"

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
    // A frame the browser or the program does not let load fires no load event; either
    // says so on the console instead, and the frame is read then.
    TEventRecorder<TEventBrowerConsoleMsg> console;
    const auto refusedOnConsole = [&] {
        for (const TEventBrowerConsoleMsg& message : console.Events<TEventBrowerConsoleMsg>())
            if ((message.MsgText().contains(U("Not allowed to load local resource")) &&
                 message.MsgText().contains(aUrl)) ||
                message.MsgText().contains(U("Vantle refused the page's navigation")))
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

// Draws the image at aUrl into a canvas and reads its pixels back: "read", or "refused" when
// the image did not load or the browser kept its pixels from the page.
QString CanvasReadFromPage(TPreviewSession& aSession, const QString& aUrl)
{
    aSession.Page(QStringLiteral(
                      "(function(url) {"
                      "  window.__canvas = undefined; var img = new Image();"
                      "  img.onload = function() {"
                      "    try { var c = document.createElement('canvas');"
                      "          c.width = img.naturalWidth; c.height = img.naturalHeight;"
                      "          var g = c.getContext('2d'); g.drawImage(img, 0, 0);"
                      "          g.getImageData(0, 0, 1, 1); window.__canvas = 'read'; }"
                      "    catch (e) { window.__canvas = 'refused'; } };"
                      "  img.onerror = function() { window.__canvas = 'refused'; };"
                      "  img.src = url; return true;"
                      "})(%1)")
                      .arg(JsString(aUrl)));
    EXPECT_TRUE(WaitFor([&] { return aSession.Page(U("window.__canvas !== undefined")).toBool(); }))
        << aUrl.toStdString();
    return aSession.Page(U("window.__canvas")).toString();
}

// The rules the inspector lists for the element aId: "selector file-url" each, "|" between.
QString InspectorRules(TPreviewSession& aSession, const char* aId)
{
    return aSession
        .Isolated(QStringLiteral(
                      "(function() { CSSUtilities.define('async', false); try {"
                      "  return CSSUtilities.getCSSRules(document.getElementById('%1'), 'screen',"
                      "    'selector,href').filter(function(r) { return r.selector; })"
                      "    .map(function(r) { return r.selector + ' ' + tessToFileUrl(r.href); })"
                      "    .join('|');"
                      "} finally { CSSUtilities.define('async', true); } })()")
                      .arg(QLatin1String(aId)))
        .toString();
}

// Runs aBody (which sets done(name, text) for each name in aNames) as a module script of the
// page, so that its relative imports resolve against the page, and gives name -> text.
QMap<QString, QString> RunInModule(TPreviewSession& aSession, const QString& aBody,
                                   const QStringList& aNames)
{
    aSession.Page(U("window.__module = {}; var s = document.createElement('script');"
                    " s.type = 'module'; s.textContent = ") +
                  JsString(U("const done = (n, t) => { window.__module[n] = t; }; ") + aBody) +
                  U("; document.body.appendChild(s); true"));
    EXPECT_TRUE(WaitFor([&] {
        return aSession.Page(U("Object.keys(window.__module).length")).toInt() == aNames.size();
    }));
    QMap<QString, QString> result;
    for (const QString& name : aNames)
        result.insert(
            name,
            aSession.Page(U("String(window.__module[") + JsString(name) + U("])")).toString());
    return result;
}

// A site whose sheets, scripts, images and fonts lie in folders beside its folder of pages,
// and files of the user's beside the site that are no part of it.
struct TSiteOnDisk
{
    TSiteOnDisk()
    {
        EXPECT_TRUE(Dir.isValid());
        Root = Dir.path();
        Site = Root + U("/site");
        Page = Site + U("/pages/page.html");
        Secret = Root + U("/secret.txt");
        SecretImage = Root + U("/secret.png");
        Elsewhere = Root + U("/elsewhere/open.css");
        EXPECT_TRUE(WriteTestFile(Secret, "the user's secret"));
        EXPECT_TRUE(WriteTestFile(Elsewhere, "on disk"));
        EXPECT_TRUE(WriteTestFile(Site + U("/top.txt"), "the site's top file"));
        EXPECT_TRUE(WriteTestFile(Site + U("/css/site.css"),
                  "#styled { color: rgb(1, 2, 3); }\n"
                  "@font-face { font-family: SiteFont; src: url(../fonts/site.ttf); }\n"
                  "#fonted { font-family: SiteFont; }\n"));
        EXPECT_TRUE(WriteTestFile(Site + U("/js/site.js"), "window.siteScriptRan = 'yes';"));
        EXPECT_TRUE(WriteTestFile(Site + U("/pages/data.json"), "{\"own\": \"data\"}"));
        for (const QString& image : {SecretImage, Site + U("/img/dot.png")}) {
            QDir().mkpath(image.left(image.lastIndexOf(u'/')));
            EXPECT_TRUE(QFile::copy(BrowserFixture(U("Ünï site/img/dot.png")), image));
        }
        QDir().mkpath(Site + U("/fonts"));
        EXPECT_TRUE(QFile::copy(U("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                                Site + U("/fonts/site.ttf")));
        EXPECT_TRUE(QFile::link(Secret, Site + U("/pages/link.txt")));
        Html = U("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                 "<link rel=\"stylesheet\" href=\"../css/site.css\">"
                 "<script src=\"../js/site.js\"></script></head>"
                 "<body><p id=\"styled\">styled</p><p id=\"fonted\">fonted</p>"
                 "<img id=\"dot\" src=\"../img/dot.png\"></body></html>");
        EXPECT_TRUE(WriteTestFile(Page, Html.toUtf8()));
    }

    QTemporaryDir Dir;
    QString Root, Site, Page, Secret, SecretImage, Elsewhere, Html;
};

QString FileUrl(const QString& aPath)
{
    return QString::fromLatin1(QUrl::fromLocalFile(aPath).toEncoded());
}

QString FontStatus(TPreviewSession& aSession)
{
    return aSession
        .Page(U("(function() { var status = 'none'; document.fonts.forEach(function(f) {"
                "  if (f.family.replace(/[\"']/g, '') === 'SiteFont') status = f.status; });"
                "  return status; })()"))
        .toString();
}

} // namespace

TEST(PreviewSecurity, APageInASubFolderReadsNothingOutsideItsSite)
{
    TSiteOnDisk disk;
    TPreviewSession s;
    TEventRecorder<TEventBrowerConsoleMsg> console;
    // Opened alone: its site is its own folder.
    TTestEditor& page = s.OpenEditor(disk.Page, ltHtml, disk.Html);
    s.OpenEditor(disk.Elsewhere, ltCss, U("the editor's unsaved text"));
    s.ShowPreview(page);

    const struct
    {
        const char* Way;
        QString Url;
    } hostile[] = {
        {"a file: URL", FileUrl(disk.Secret)},
        {"a file: URL of a file open in an editor", FileUrl(disk.Elsewhere)},
        {"an absolute tessfile: path", PathToTessFileUrl(disk.Secret)},
        {"an absolute tessfile: path of a file open in an editor",
         PathToTessFileUrl(disk.Elsewhere)},
        {"a relative path up", U("../../secret.txt")},
        {"a percent-encoded path up", U("..%2f..%2fsecret.txt")},
        {"a symlink in the site that leads out", U("link.txt")},
        {"a sheet the page links, from outside the site", U("../css/site.css")},
    };
    for (const auto& row : hostile) {
        const QMap<QString, QString> reads = ReadFromPage(s, row.Url);
        for (const QString& way : ReadWays)
            EXPECT_EQ(reads.value(way).left(80).toStdString(), "refused")
                << row.Way << ", " << way.toStdString();
    }
    // An image by file: URL shows, but its pixels are kept from the page.
    EXPECT_EQ(CanvasReadFromPage(s, FileUrl(disk.SecretImage)).toStdString(), "refused");

    // Each refusal is named on the page's console, with what the path really leads to.
    const auto logged = [&](const QString& aA, const QString& aB) {
        for (const TEventBrowerConsoleMsg& message : console.Events<TEventBrowerConsoleMsg>())
            if (message.MsgText().contains(aA) && message.MsgText().contains(aB))
                return true;
        return false;
    };
    EXPECT_TRUE(logged(disk.Secret, U("outside the page's site")));
    EXPECT_TRUE(logged(disk.Site + U("/pages/link.txt"), U("leads to ") + disk.Secret));
}

TEST(PreviewSecurity, APageInASubFolderShowsWhatItsMarkupNamesAndReadsItsSite)
{
    TSiteOnDisk disk;
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(disk.Page, ltHtml, disk.Html);
    s.OpenEditor(disk.Elsewhere, ltCss, U("the editor's unsaved text"));
    s.ShowPreview(page);

    // What the markup and the sheets name comes from above the page's folder.
    EXPECT_EQ(ColorOf(s, "styled"), U("rgb(1, 2, 3)"));
    EXPECT_TRUE(
        WaitFor([&] { return s.Page(U("document.getElementById('dot').complete")).toBool(); }));
    EXPECT_EQ(s.Page(U("document.getElementById('dot').naturalWidth")).toInt(), 2);
    EXPECT_TRUE(
        WaitFor([&] { return s.Page(U("window.siteScriptRan")).toString() == U("yes"); }));
    EXPECT_TRUE(WaitFor([&] { return FontStatus(s) != U("loading"); }));
    EXPECT_EQ(FontStatus(s), U("loaded"));
    // The inspector lists the rules of that sheet.
    EXPECT_EQ(InspectorRules(s, "styled").toStdString(),
              "#styled " + FileUrl(disk.Site + U("/css/site.css")).toStdString());

    const struct
    {
        const char* Way;
        QString Url;
        const char* Text;
    } legitimate[] = {
        {"a file of the site", U("data.json"), "read {\"own\": \"data\"}"},
    };
    for (const auto& row : legitimate) {
        const QMap<QString, QString> reads = ReadFromPage(s, row.Url);
        for (const QString& way : {U("fetch"), U("sync xhr"), U("xhr")})
            EXPECT_EQ(reads.value(way).toStdString(), row.Text)
                << row.Way << ", " << way.toStdString();
    }
}

TEST(PreviewSecurity, APageInsideTheWorkingFolderReadsAllOfItButNothingBeyond)
{
    TSiteOnDisk disk;
    TPreviewSession s;
    s.WorkSpace().SetWorkingFolder(disk.Site);
    TTestEditor& page = s.OpenEditor(disk.Page, ltHtml, disk.Html);
    s.ShowPreview(page);

    for (const QString& url : {U("../top.txt"), PathToTessFileUrl(disk.Site + U("/top.txt"))}) {
        const QMap<QString, QString> reads = ReadFromPage(s, url);
        for (const QString& way : {U("fetch"), U("sync xhr"), U("xhr")})
            EXPECT_EQ(reads.value(way).toStdString(), "read the site's top file")
                << url.toStdString() << ", " << way.toStdString();
    }
    for (const QString& url : {U("../../secret.txt"), U("link.txt")}) {
        const QMap<QString, QString> reads = ReadFromPage(s, url);
        for (const QString& way : ReadWays)
            EXPECT_EQ(reads.value(way).left(80).toStdString(), "refused")
                << url.toStdString() << ", " << way.toStdString();
    }
}

TEST(PreviewSecurity, ALocalPageLoadsItsFilesTheEditorsTextAndTheWeb)
{
    TStaticHttpServer web;
    web.Serve("/remote.css", "text/css", "#remote { color: rgb(7, 8, 9); }");
    web.Serve("/remote.js", "application/javascript", "window.remoteScriptRan = 'yes';");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString site = dir.path() + U("/site");
    EXPECT_TRUE(WriteTestFile(site + U("/parent.css"), "#parent { color: rgb(4, 5, 6); }"));
    EXPECT_TRUE(WriteTestFile(site + U("/sub/sibling.css"), "#sibling { color: rgb(1, 2, 3); }"));
    EXPECT_TRUE(WriteTestFile(site + U("/sub/open.css"), "#open { color: rgb(0, 0, 0); }"));
    EXPECT_TRUE(WriteTestFile(site + U("/sub/notes.txt"), "sibling notes"));
    EXPECT_TRUE(WriteTestFile(site + U("/shared.txt"), "shared notes"));
    const QString html = U("<!DOCTYPE html><html><head>"
                           "<link rel=\"stylesheet\" href=\"sibling.css\">"
                           "<link rel=\"stylesheet\" href=\"../parent.css\">"
                           "<link rel=\"stylesheet\" href=\"open.css\">"
                           "<link rel=\"stylesheet\" href=\"") +
                         web.Url("/remote.css") + U("\"><script src=\"") + web.Url("/remote.js") +
                         U("\"></script></head><body><p id=\"sibling\">s</p><p id=\"parent\">p</p>"
                           "<p id=\"open\">o</p><p id=\"remote\">r</p></body></html>");
    const QString pagePath = site + U("/sub/page.html");
    EXPECT_TRUE(WriteTestFile(pagePath, html.toUtf8()));

    TPreviewSession s;
    s.WorkSpace().SetWorkingFolder(site);
    TTestEditor& page = s.OpenEditor(pagePath, ltHtml, html);
    s.OpenEditor(site + U("/sub/open.css"), ltCss, U("#open { color: rgb(10, 11, 12); }"));
    s.ShowPreview(page);

    EXPECT_EQ(ColorOf(s, "sibling"), U("rgb(1, 2, 3)"));
    EXPECT_EQ(ColorOf(s, "parent"), U("rgb(4, 5, 6)"));
    EXPECT_EQ(ColorOf(s, "open"), U("rgb(10, 11, 12)")); // unsaved text
    EXPECT_EQ(ColorOf(s, "remote"), U("rgb(7, 8, 9)"));
    EXPECT_TRUE(
        WaitFor([&] { return s.Page(U("window.remoteScriptRan")).toString() == U("yes"); }));

    // The page's own scripts read the files of its site, the working folder.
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
    EXPECT_TRUE(WriteTestFile(secretPath, "the user's secret"));
    const QString openPath = dir.path() + U("/open.css");
    EXPECT_TRUE(WriteTestFile(openPath, "on disk"));

    TStaticHttpServer web;
    const QByteArray html = "<!DOCTYPE html><html><head><title>Web</title></head>"
                            "<body><p id=\"x\">from the web</p></body></html>";
    web.Serve("/page.html", "text/html; charset=utf-8", html);
    web.Serve("/own.txt", "text/plain", "the site's own file");

    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(QString(), ltHtml, QString::fromUtf8(html));
    page.SetRemoteUrl(web.Url("/page.html"));
    TTestEditor& open = s.OpenEditor(openPath, ltCss, U("the editor's unsaved text"));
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

// What the page shows from outside its site, its scripts cannot read back: an image's pixels,
// a sheet's rules, a module's exports, a JSON or CSS module, the error text of a file loaded
// as a script. The site's own files read as ever, and the inspector still lists the rules of
// the sheets from outside, the unsaved text of one open in an editor included.
TEST(PreviewSecurity, WhatThePageShowsFromOutsideItsSiteItsScriptsCannotReadBack)
{
    TSiteOnDisk disk;
    EXPECT_TRUE(WriteTestFile(disk.Root + U("/secret.css"), "#styled { color: rgb(9, 9, 9); }"));
    EXPECT_TRUE(WriteTestFile(disk.Root + U("/secret.js"), "export const secret = 'the key';"));
    EXPECT_TRUE(WriteTestFile(disk.Root + U("/secret.json"), "{\"token\": \"the key\"}"));
    EXPECT_TRUE(WriteTestFile(disk.Root + U("/password.txt"), "hunter2\n"));
    EXPECT_TRUE(WriteTestFile(disk.Site + U("/pages/own.js"), "export const own = 'mine';"));
    TPreviewSession s;
    // Opened alone: its site is its own folder, and ../css, ../img, ../js lie outside it.
    TTestEditor& page = s.OpenEditor(disk.Page, ltHtml, disk.Html);
    s.OpenEditor(disk.Site + U("/css/site.css"), ltCss,
                 U("#styled { color: rgb(4, 5, 6); }\n#fonted { color: rgb(7, 8, 9); }"));
    s.ShowPreview(page);

    // Shown: the unsaved sheet from ../css, the image from ../img, the script from ../js.
    EXPECT_TRUE(WaitFor([&] { return ColorOf(s, "styled") == U("rgb(4, 5, 6)"); }));
    EXPECT_TRUE(
        WaitFor([&] { return s.Page(U("document.getElementById('dot').complete")).toBool(); }));
    EXPECT_EQ(s.Page(U("document.getElementById('dot').naturalWidth")).toInt(), 2);
    EXPECT_TRUE(WaitFor([&] { return s.Page(U("window.siteScriptRan")).toString() == U("yes"); }));
    // The inspector lists that sheet's rules as the page shows them.
    EXPECT_EQ(InspectorRules(s, "styled").toStdString(),
              "#styled " + FileUrl(disk.Site + U("/css/site.css")).toStdString());

    // Pixels, by relative and absolute path.
    for (const QString& url : {U("../../secret.png"), PathToTessFileUrl(disk.SecretImage),
                               FileUrl(disk.SecretImage), U("../img/dot.png")})
        EXPECT_EQ(CanvasReadFromPage(s, url).toStdString(), "refused") << url.toStdString();
    // A sheet's rules: the page's own link to ../css, and one it adds from further out.
    s.Page(U("var l = document.createElement('link'); l.rel = 'stylesheet';"
             " l.href = '../../secret.css'; l.id = 'added'; document.head.appendChild(l); true"));
    EXPECT_TRUE(
        WaitFor([&] { return s.Page(U("!!document.getElementById('added').sheet")).toBool(); }));
    for (const QString& sheet :
         {U("document.styleSheets[0]"), U("document.getElementById('added').sheet")})
        EXPECT_EQ(s.Page(U("(function() { try { return 'read ' + ") + sheet +
                         U(".cssRules[0].cssText; } catch (e) { return 'refused'; } })()"))
                      .toString()
                      .toStdString(),
                  "refused")
            << sheet.toStdString();

    // Imports: each from outside fails; the site's own module works.
    const QMap<QString, QString> imports = RunInModule(
        s,
        U("const tryImport = (name, url, options) => import(url, options).then("
          "  (m) => done(name, 'read ' + JSON.stringify(m.default || m.secret || m.own ||"
          "    (m.default && m.default.cssRules && m.default.cssRules[0].cssText))),"
          "  () => done(name, 'refused'));"
          "tryImport('js', '../../secret.js');"
          "tryImport('json', '../../secret.json', {assert: {type: 'json'}});"
          "tryImport('css', '../../secret.css', {assert: {type: 'css'}});"
          "tryImport('absolute js', ") +
            JsString(PathToTessFileUrl(disk.Root + U("/secret.js"))) +
            U(");"
              "tryImport('own', './own.js');"),
        {U("js"), U("json"), U("css"), U("absolute js"), U("own")});
    for (const char* name : {"js", "json", "css", "absolute js"})
        EXPECT_EQ(imports.value(U(name)).toStdString(), "refused") << name;
    EXPECT_EQ(imports.value(U("own")).toStdString(), "read \"mine\"");

    // A text file loaded as a script gives the page no word of it.
    s.Page(
        U("window.__errors = []; window.onerror = function(m) { window.__errors.push(String(m)); };"
          " var t = document.createElement('script'); t.src = '../../password.txt';"
          " t.onload = t.onerror = function() { window.__scriptDone = true; };"
          " document.body.appendChild(t); true"));
    EXPECT_TRUE(WaitFor([&] { return s.Page(U("window.__scriptDone === true")).toBool(); }));
    const QString errors = s.Page(U("window.__errors.join('|')")).toString();
    EXPECT_EQ(errors.toStdString(), "Script error.");

    // The site's own data still reads.
    const QMap<QString, QString> reads = ReadFromPage(s, U("data.json"));
    EXPECT_EQ(reads.value(U("sync xhr")).toStdString(), "read {\"own\": \"data\"}");
}
