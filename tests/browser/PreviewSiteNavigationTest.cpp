// Where a local page may go by itself, and who reads the editors' texts. Only the user's
// click on a link opens a file; a navigation the page makes itself (a script's click,
// location, a form, a meta refresh, window.open) to a file outside its site opens nothing,
// shows a notice naming the file, and never moves the site the page's later reads are
// judged against. The editors' texts reach the page's script only for files of its site,
// and tesshost: answers the program's own script world alone.
#include "BrowserTestSupport.h"
#include "support/TestFiles.h"

#include "preview/VaTessUrls.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

QString JsString(const QString& aText)
{
    return U("'") + QString(aText).replace(U("\\"), U("\\\\")).replace(U("'"), U("\\'")) + U("'");
}

QString FileUrl(const QString& aPath)
{
    return QString::fromLatin1(QUrl::fromLocalFile(aPath).toEncoded());
}

// A page in site/pages (its site, with no folder open) and the user's private folder beside
// the site, with a key to steal and a file the page would read next.
class PreviewSiteNavigation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FRoot = FDir.path();
        FPage = FRoot + U("/site/pages/page.html");
        FKey = FRoot + U("/private/id_rsa");
        FConfig = FRoot + U("/private/config");
        FDownload = FRoot + U("/private/key.bin");
        EXPECT_TRUE(WriteTestFile(FKey, "the user's key"));
        EXPECT_TRUE(WriteTestFile(FConfig, "the user's config"));
        EXPECT_TRUE(WriteTestFile(FDownload, QByteArray("\x00\x01binary", 8)));
        EXPECT_TRUE(WriteTestFile(FRoot + U("/site/pages/other.html"),
                                  "<!DOCTYPE html><html><body>other</body></html>"));
        EXPECT_TRUE(WriteTestFile(FRoot + U("/site/css/site.css"), "#x { color: rgb(1, 2, 3); }"));
        FHtml = U("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                  "<link rel=\"stylesheet\" href=\"../css/site.css\"></head><body>"
                  "<p id=\"x\">page</p>"
                  "<p><a id=\"out\" href=\"") +
                FileUrl(FKey) +
                U("\" style=\"display:block;width:200px;height:40px\">key</a></p>"
                  "</body></html>");
        EXPECT_TRUE(WriteTestFile(FPage, FHtml.toUtf8()));
    }

    QString NoticeText()
    {
        auto* notice = S.Preview().findChild<QLabel*>(QStringLiteral("lblRefusedNavigationNotice"));
        return notice && notice->isVisible() ? notice->text() : QString();
    }

    // What a synchronous read of aUrl gave the page's own script.
    QString ReadSync(const QString& aUrl)
    {
        return S
            .Page(U("(function(){ try { var x = new XMLHttpRequest(); x.open('GET', ") +
                  JsString(aUrl) +
                  U(", false); x.send(); return x.status === 200 ? 'read ' + x.responseText :"
                    " 'refused'; } catch (e) { return 'refused'; } })()"))
            .toString();
    }

    QTemporaryDir FDir;
    QString FRoot, FPage, FKey, FConfig, FDownload, FHtml;
    TPreviewSession S;
};

} // namespace

TEST_F(PreviewSiteNavigation, NavigationsThePageMakesOutOfItsSiteOpenNothingAndMoveNothing)
{
    TEventRecorder<TEventUserClickedOnLink> clicks;
    TTestEditor& page = S.OpenEditor(FPage, ltHtml, FHtml);
    TfraWebPreview& preview = S.ShowPreview(page);
    // With inspect mode off a click is the page's own.
    preview.ToggleInspectMode();
    S.MarkDocument();

    const struct
    {
        const char* Way;
        QString Script;
        QString Names;
    } ways[] = {
        {"a script's click on the page's link", U("document.getElementById('out').click()"), FKey},
        {"a script's click on a tessfile: link",
         U("var a = document.createElement('a'); a.href = ") + JsString(PathToTessFileUrl(FKey)) +
             U("; document.body.appendChild(a); a.click()"),
         FKey},
        {"location to tessfile:", U("location.href = ") + JsString(PathToTessFileUrl(FKey)), FKey},
        {"location to file:", U("location.href = ") + JsString(FileUrl(FKey)), FKey},
        {"location to file: with a host",
         U("location.href = ") + JsString(U("file://somehost") + FKey), FKey},
        {"a form sent to a file that would download",
         U("var f = document.createElement('form'); f.method = 'GET'; f.action = ") +
             JsString(PathToTessFileUrl(FDownload)) +
             U("; document.body.appendChild(f); f.submit()"),
         FDownload},
        {"a meta refresh",
         U("var m = document.createElement('meta'); m.httpEquiv = 'refresh'; m.content = '0;url=") +
             PathToTessFileUrl(FKey) + U("'; document.head.appendChild(m)"),
         FKey},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Way);
        S.Page(way.Script + U("; true"));
        ASSERT_TRUE(WaitFor([&] { return NoticeText().contains(way.Names); }))
            << NoticeText().toStdString();
        // The page stayed, its site did not move to the file's folder, and no editor opened.
        EXPECT_TRUE(S.DocumentIsMarked());
        EXPECT_EQ(ReadSync(PathToTessFileUrl(FConfig)).toStdString(), "refused");
        EXPECT_EQ(ReadSync(U("../../private/config")).toStdString(), "refused");
        EXPECT_TRUE(clicks.Events<TEventUserClickedOnLink>().empty());
        preview.findChild<QLabel*>(QStringLiteral("lblRefusedNavigationNotice"))->hide();
    }

    // window.open makes no window at all: the page stays, nothing opens.
    S.Page(U("window.open(") + JsString(PathToTessFileUrl(FKey)) + U("); true"));
    // A refused navigation after it is the barrier: its notice proves the open was handled.
    S.Page(U("location.href = ") + JsString(PathToTessFileUrl(FConfig)) + U("; true"));
    ASSERT_TRUE(WaitFor([&] { return NoticeText().contains(FConfig); }));
    EXPECT_TRUE(S.DocumentIsMarked());
    EXPECT_TRUE(clicks.Events<TEventUserClickedOnLink>().empty());
    EXPECT_EQ(ReadSync(PathToTessFileUrl(FKey)).toStdString(), "refused");
}

TEST_F(PreviewSiteNavigation, TheUsersClickOnALinkOpensItsFileAndTheSitesOwnFilesStillRead)
{
    TEventRecorder<TEventUserClickedOnLink> clicks;
    TTestEditor& page = S.OpenEditor(FPage, ltHtml, FHtml);
    TfraWebPreview& preview = S.ShowPreview(page);
    preview.ToggleInspectMode();

    const QVariantList box =
        S.Page(U("(function(){ var b = document.getElementById('out').getBoundingClientRect();"
                 " return [b.left + 10, b.top + b.height / 2]; })()"))
            .toList();
    ASSERT_EQ(box.size(), 2);
    QWidget* target = preview.View()->focusProxy();
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                      QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble())));
    ASSERT_TRUE(WaitFor([&] { return !clicks.Events<TEventUserClickedOnLink>().empty(); }));
    EXPECT_EQ(clicks.Events<TEventUserClickedOnLink>().front().FullUri(), FileUrl(FKey));
    EXPECT_TRUE(NoticeText().isEmpty());

    // A script's click on a link inside the site is still taken as a link click.
    S.Page(U("var a = document.createElement('a'); a.href = 'other.html';"
             " document.body.appendChild(a); a.click(); true"));
    ASSERT_TRUE(WaitFor([&] { return clicks.Events<TEventUserClickedOnLink>().size() == 2; }));
    EXPECT_TRUE(clicks.Events<TEventUserClickedOnLink>()[1].FullUri().endsWith(
        U("/site/pages/other.html")));
    EXPECT_EQ(ReadSync(U("other.html")).left(10).toStdString(), "read <!DOC");
}

TEST_F(PreviewSiteNavigation, TheEditorsTextsReachThePageOnlyInsideItsSite)
{
    const QString outsideSheet = FRoot + U("/site/css/site.css");
    TTestEditor& page = S.OpenEditor(FPage, ltHtml, FHtml);
    TTestEditor& sheet = S.OpenEditor(outsideSheet, ltCss, U("#x { color: rgb(4, 5, 6); }"));
    TTestEditor& key = S.OpenEditor(FKey, ltPlainText, U("the key, unsaved"));
    TTestEditor& untitled = S.OpenEditor(QString(), ltHtml, U("<p>untitled draft</p>"));
    S.ShowPreview(page);

    // The unsaved sheet above the page's folder still shows: a passive load.
    EXPECT_EQ(S.Page(U("getComputedStyle(document.getElementById('x')).color")).toString(),
              U("rgb(4, 5, 6)"));
    // The page's script reads no editor's text outside its site, by any way.
    EXPECT_EQ(ReadSync(PathToTessFileUrl(FKey)).toStdString(), "refused");
    EXPECT_EQ(ReadSync(FileUrl(FKey)).toStdString(), "refused");
    EXPECT_EQ(ReadSync(U("../css/site.css")).toStdString(), "refused");
    for (const TTestEditor* editor : {&page, &sheet, &key, &untitled}) {
        const QString url =
            QStringLiteral("tesshost:/GetEditorText?id=%1").arg(editor->GetEditorId());
        EXPECT_EQ(ReadSync(url).toStdString(), "refused") << url.toStdString();
    }
    EXPECT_EQ(ReadSync(U("tesshost:/JsGetEditorTextByFileName?file=") +
                       QString::fromLatin1(QUrl::toPercentEncoding(FKey)))
                  .toStdString(),
              "refused");
    // The program's own scripts still read every editor's text.
    EXPECT_EQ(S.Isolated(QStringLiteral("tessApp.GetEditorText(%1)").arg(untitled.GetEditorId()))
                  .toString(),
              U("<p>untitled draft</p>"));
    EXPECT_EQ(
        S.Isolated(U("tessApp.JsGetEditorTextByFileName(") + JsString(FKey) + U(")")).toString(),
        U("the key, unsaved"));
}

// A page inside the working folder is served as a local web server serves a site: "/" is
// the working folder. A load that fails names its path on the Browser Console.
TEST_F(PreviewSiteNavigation, RootRelativeUrlsMeanTheWorkingFolderAndFailedLoadsAreNamed)
{
    TEventRecorder<TEventBrowerConsoleMsg> console;
    const QString html =
        U("<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"/css/site.css\"></head>"
          "<body><p id=\"x\">page</p><img id=\"gone\" src=\"/img/missing.png\"></body></html>");
    EXPECT_TRUE(WriteTestFile(FPage, html.toUtf8()));
    S.WorkSpace().SetWorkingFolder(FRoot + U("/site"));
    TTestEditor& page = S.OpenEditor(FPage, ltHtml, html);
    S.ShowPreview(page);

    EXPECT_TRUE(WaitFor([&] {
        return S.Page(U("getComputedStyle(document.getElementById('x')).color")).toString() ==
               U("rgb(1, 2, 3)");
    }));
    EXPECT_EQ(ReadSync(U("/css/site.css")).toStdString(), "read #x { color: rgb(1, 2, 3); }");
    const QString missing = FRoot + U("/site/img/missing.png");
    EXPECT_TRUE(WaitFor([&] {
        for (const TEventBrowerConsoleMsg& message : console.Events<TEventBrowerConsoleMsg>())
            if (message.MsgText().contains(missing))
                return true;
        return false;
    }));
}
