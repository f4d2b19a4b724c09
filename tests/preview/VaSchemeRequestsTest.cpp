// What tessfile: and tesshost: answer: an open editor's unsaved text before the disk, text
// always as UTF-8 that says so, nothing at all to remote pages.
#include "preview/VaSchemeRequests.h"
#include "preview/EditorContentServiceImpl.h"
#include "preview/VaTessUrls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

// A registry whose every call fails, as a client whose server went away does.
class TBrokenService final : public IEditorContentService
{
public:
    // The three reads throw, each standing for a lost server; registering and unregistering below
    // quietly do nothing.
    QString GetEditorTextContentByFileName(const QString&, bool) override
    {
        throw std::runtime_error("gone");
    }
    QString GetEditorTextContentById(qint64, bool) override { throw std::runtime_error("gone"); }
    bool IsFileLoadedInEditor(const QString&) override { throw std::runtime_error("gone"); }
    void RegisterEditorContent(qint64, const QString&, const QString&, const QString&) override {}
    void UnregisterEditorContent(qint64, const QString&) override {}
};

class VaSchemeRequestsTest : public ::testing::Test
{
protected:
    // The site's path holds a space and letters beyond ASCII, so each URL built from it has to
    // survive percent-encoding and decoding. A failed assertion here keeps the test body from
    // running.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FSite = FDir.path() + U("/Ünï site");
        ASSERT_TRUE(QDir().mkpath(FSite + U("/css dir")));
    }

    QString WriteFile(const QString& aRelPath, const QByteArray& aBytes)
    {
        const QString path = FSite + u'/' + aRelPath;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed, and its buffer written out, when the local object goes at the end of
        // the method, so the caller can fetch the path at once.
        file.write(aBytes);
        return path;
    }

    // The defaults describe a request that is allowed: it comes from a page of our own scheme and
    // carries the preview's mark. A test that expects a refusal changes just one of them. The
    // query is appended as given, with its question mark, after the path has been encoded.
    TVaResourceAnswer Fetch(const QString& aPath, const QString& aQuery = QString(),
                            const QUrl& aInitiator = QUrl(QStringLiteral("tessfile:")),
                            bool aPassed = true)
    {
        return TVaSchemeRequests::AnswerTessFile(PathToTessFileUrl(aPath) + aQuery, aInitiator,
                                                 aPassed, &FService);
    }

    QTemporaryDir FDir;
    QString FSite;
    // The real registry, used directly in this process without a server between. It is new for
    // each test, so an id registered in one test means nothing in the next.
    TEditorContentServiceImpl FService;
};

} // namespace

TEST_F(VaSchemeRequestsTest, OpenFileIsServedFromItsEditorsProcessedTextAsUtf8)
{
    const QString page = WriteFile(U("index page.html"), "<p>on disk</p>");
    // The raw text, the processed text and the file on disk all differ, so the body alone tells
    // which source answered.
    FService.RegisterEditorContent(7, U("<p>raw é</p>"), page,
                                   U("<p tessid=\"3\">processed é € 😀</p>"));

    const TVaResourceAnswer answer = Fetch(page);
    ASSERT_EQ(answer.Kind, TVaResourceAnswer::akServe);
    EXPECT_EQ(answer.MimeType, "text/html; charset=utf-8");
    EXPECT_EQ(answer.Body, U("<p tessid=\"3\">processed é € 😀</p>").toUtf8());
}

TEST_F(VaSchemeRequestsTest, OpenFileWithoutProcessedTextIsServedRaw)
{
    const QString sheet = WriteFile(U("css dir/mäin style.css"), "p{color:blue}");
    // The empty last argument means that the editor has no processed text. The disk says blue and
    // the editor red, so the body also proves that the editor comes before the disk.
    FService.RegisterEditorContent(8, U("p { color: red } /* ü */"), sheet, QString());

    const TVaResourceAnswer answer = Fetch(sheet, U("?tess_reload=1700000000000"));
    ASSERT_EQ(answer.Kind, TVaResourceAnswer::akServe);
    EXPECT_EQ(answer.MimeType, "text/css; charset=utf-8");
    EXPECT_EQ(answer.Body, U("p { color: red } /* ü */").toUtf8());
}

TEST_F(VaSchemeRequestsTest, ReloadParameterIsCutWhateverTheExtensionAndOtherParametersStay)
{
    const QString script = WriteFile(U("app.js"), "disk()");
    FService.RegisterEditorContent(9, U("editor()"), script, QString());
    // The three queries hold the reload parameter alone, after another parameter, and not at all.
    // Each must still lead to the open editor and to the type of a .js file; a query left on the
    // name would miss the editor and give the disk's text.
    for (const char* query : {"?tess_reload=1", "?v=2&tess_reload=1", "?v=2"}) {
        const TVaResourceAnswer answer = Fetch(script, U(query));
        ASSERT_EQ(answer.Kind, TVaResourceAnswer::akServe) << query;
        EXPECT_EQ(answer.Body, "editor()") << query;
        EXPECT_EQ(answer.MimeType, "application/javascript; charset=utf-8");
    }
}

TEST_F(VaSchemeRequestsTest, ClosedFilesComeFromDiskWithTheirOwnType)
{
    const QString utf8Sheet =
        WriteFile(U("css dir/closed é.css"), U("p { content: \"é\" }").toUtf8());
    // In UTF-8 the byte E9 opens a three-byte sequence, and the "<" after it cannot continue one,
    // so this file is not valid UTF-8.
    const QString latin1Page = WriteFile(U("old.html"), QByteArray("<p>caf\xe9</p>"));
    // The length is given because the data ends in two zero bytes, at which a plain C string would
    // stop; the size check below relies on all 10 arriving.
    const QString image = WriteFile(U("pic.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0", 10));

    TVaResourceAnswer answer = Fetch(utf8Sheet);
    ASSERT_EQ(answer.Kind, TVaResourceAnswer::akServe);
    EXPECT_EQ(answer.MimeType, "text/css; charset=utf-8");
    EXPECT_EQ(answer.Body, U("p { content: \"é\" }").toUtf8());

    // Bytes that are not UTF-8 must not be labelled so: the page's own charset decides.
    answer = Fetch(latin1Page);
    ASSERT_EQ(answer.Kind, TVaResourceAnswer::akServe);
    EXPECT_EQ(answer.MimeType, "text/html");
    EXPECT_EQ(answer.Body, QByteArray("<p>caf\xe9</p>"));

    answer = Fetch(image);
    ASSERT_EQ(answer.Kind, TVaResourceAnswer::akServe);
    EXPECT_EQ(answer.MimeType, "image/png");
    EXPECT_EQ(answer.Body.size(), 10);
}

TEST_F(VaSchemeRequestsTest, WhatIsNoServableFileIsNotFound)
{
    // Three ways to fail: no such file, a folder instead of a file, and a URL whose percent sign
    // is not followed by two hex digits. None of them is reported as a refusal.
    EXPECT_EQ(Fetch(FSite + U("/missing.html")).Kind, TVaResourceAnswer::akNotFound);
    EXPECT_EQ(Fetch(FSite + U("/css dir")).Kind, TVaResourceAnswer::akNotFound);
    EXPECT_EQ(
        TVaSchemeRequests::AnswerTessFile(U("tessfile:///tmp/bad%zz.html"), QUrl(), true, &FService)
            .Kind,
        TVaResourceAnswer::akNotFound);
}

TEST_F(VaSchemeRequestsTest, APageTooLargeToProcessIsServedRawNotAsAnOlderProcessedText)
{
    const QString page = WriteFile(U("big.html"), "<p>disk</p>");
    // The editor processed a small text once; the text then grew and was not parsed again.
    const QString processed = U("<p tessid=\"1\">small</p>");
    FService.RegisterEditorContent(10, U("<p>small</p>"), page, processed);
    const char32_t smile = 0x1F600;
    // The limit is 2097152 bytes (2 MiB) of UTF-8, and a text that reaches it is too large. It is
    // bytes that count, not characters: 699051 euro signs make 2097153 bytes and are too many,
    // while 524287 smileys of four bytes plus "abc" make 2097151 and still fit.
    const struct
    {
        QString Raw;
        bool ServedRaw;
    } cases[] = {
        {QString(2097152, u'a'), true},
        {QString(2097151, u'a'), false},
        {QString(1048576, u'é'), true},                        // two bytes each
        {QString(1048575, u'é') + u'a', false},                // one byte short
        {QString(699051, u'€'), true},                         // three bytes each
        {QString(699050, u'€'), false},                        // 2097150 bytes
        {QString::fromUcs4(&smile, 1).repeated(524288), true}, // four bytes a pair
        {QString::fromUcs4(&smile, 1).repeated(524287) + U("abc"), false},
    };
    for (const auto& c : cases) {
        // Registering the same id again without a processed text keeps the one from before. So the
        // small texts are answered with that older processed text, while the large ones must pass
        // it over although it is still held.
        FService.RegisterEditorContent(10, c.Raw, page, QString());
        EXPECT_EQ(TVaSchemeRequests::IsTooLargeToProcess(c.Raw), c.ServedRaw) << c.Raw.size();
        const TVaResourceAnswer answer = Fetch(page);
        EXPECT_EQ(answer.Kind, TVaResourceAnswer::akServe);
        EXPECT_EQ(answer.Body, c.ServedRaw ? c.Raw.toUtf8() : processed.toUtf8()) << c.Raw.size();
    }
}

TEST_F(VaSchemeRequestsTest, RemotePagesAreRefusedByBothSchemes)
{
    const QString page = WriteFile(U("secret.html"), "<p>secret</p>");
    FService.RegisterEditorContent(10, U("unsaved"), page, QString());
    // The last address is in capitals because the scheme must be recognised whatever its case.
    for (const char* initiator :
         {"http://127.0.0.1:8080", "https://example.com", "HTTPS://EXAMPLE.COM"}) {
        const QUrl from(U(initiator));
        EXPECT_EQ(Fetch(page, QString(), from).Kind, TVaResourceAnswer::akDenied) << initiator;
        EXPECT_TRUE(Fetch(page, QString(), from).Body.isEmpty());
        // The request counts as a host read here, so the refusal can only come from the remote
        // initiator.
        EXPECT_EQ(TVaSchemeRequests::AnswerTessHost(U("tesshost:/GetEditorText?id=10"), from,
                                                    /*aHostRead*/ true, &FService)
                      .Kind,
                  TVaResourceAnswer::akDenied)
            << initiator;
    }
    // Our own pages, navigations (no initiator) and local files may.
    for (const char* initiator : {"tessfile:", "", "file:///x", "tesshost:"}) {
        EXPECT_EQ(Fetch(page, QString(), QUrl(U(initiator))).Kind, TVaResourceAnswer::akServe)
            << initiator;
    }
}

// The preview's request hook marks what it lets pass; a request it never saw (or one whose
// mark a page's script forged) reaches neither the disk nor the editors.
TEST_F(VaSchemeRequestsTest, RequestsWithoutThePreviewsMarkAreRefused)
{
    const QString page = WriteFile(U("p.html"), "<p>disk</p>");
    const QString open = WriteFile(U("open.css"), "on disk");
    FService.RegisterEditorContent(10, U("unsaved"), open, QString());
    // One file is closed and one is open in an editor, so both the disk and the registry are shown
    // to stay out of reach.
    for (const QString& path : {page, open}) {
        const TVaResourceAnswer answer = Fetch(path, QString(), QUrl(U("tessfile:")), false);
        EXPECT_EQ(answer.Kind, TVaResourceAnswer::akDenied) << path.toStdString();
        EXPECT_TRUE(answer.Body.isEmpty());
    }
    // Only the token the hook writes passes, under any case of the header's name.
    const QByteArray token = TVaSchemeRequests::PassToken();
    EXPECT_EQ(token.size(), 32);
    EXPECT_TRUE(TVaSchemeRequests::IsPassed({{"x-vantle-pass", token}}));
    // The mark is found among other headers, not only when it stands first.
    EXPECT_TRUE(TVaSchemeRequests::IsPassed({{"Accept", "*/*"}, {"X-Vantle-Pass", token}}));
    // What fails, in turn: no header at all, an empty value, a wrong value of the right length,
    // and the right token under a name that merely begins like the header's.
    EXPECT_FALSE(TVaSchemeRequests::IsPassed({}));
    EXPECT_FALSE(TVaSchemeRequests::IsPassed({{"X-Vantle-Pass", ""}}));
    EXPECT_FALSE(TVaSchemeRequests::IsPassed({{"X-Vantle-Pass", QByteArray(32, '0')}}));
    EXPECT_FALSE(TVaSchemeRequests::IsPassed({{"X-Vantle-Passed", token}}));
}

TEST_F(VaSchemeRequestsTest, UnreachableRegistryFallsBackToDiskForFilesButFailsTheHostReads)
{
    const QString page = WriteFile(U("p.html"), "<p>disk</p>");
    TBrokenService broken;
    // The exception from the registry must not leave the answering code. Losing the registry costs
    // only the unsaved text, so the file on disk is still a fair answer; a null registry is
    // treated the same way.
    const TVaResourceAnswer file =
        TVaSchemeRequests::AnswerTessFile(PathToTessFileUrl(page), QUrl(), true, &broken);
    ASSERT_EQ(file.Kind, TVaResourceAnswer::akServe);
    EXPECT_EQ(file.Body, "<p>disk</p>");
    EXPECT_EQ(
        TVaSchemeRequests::AnswerTessFile(PathToTessFileUrl(page), QUrl(), true, nullptr).Body,
        "<p>disk</p>");

    // A read the page script made must fail loudly, not answer an empty text.
    EXPECT_EQ(TVaSchemeRequests::AnswerTessHost(U("tesshost:/GetEditorText?id=1"), QUrl(),
                                                /*aHostRead*/ true, &broken)
                  .Kind,
              TVaResourceAnswer::akFailed);
    EXPECT_EQ(TVaSchemeRequests::AnswerTessHost(U("tesshost:/JsGetEditorTextByFileName?file=%2Fa"),
                                                QUrl(), /*aHostRead*/ true, nullptr)
                  .Kind,
              TVaResourceAnswer::akFailed);
}

TEST_F(VaSchemeRequestsTest, HostReadsAnswerRawEditorText)
{
    // No file is written at this path, so the texts below can only come from the registry. The
    // processed text is registered too, to show that host reads pass it over, whereas tessfile:
    // prefers it.
    const QString path = FSite + U("/css dir/a é.css");
    FService.RegisterEditorContent(41, U("raw € text"), path, U("processed"));

    TVaResourceAnswer answer = TVaSchemeRequests::AnswerTessHost(
        U("tesshost:/GetEditorText?id=41"), QUrl(U("tessfile:")), /*aHostRead*/ true, &FService);
    ASSERT_EQ(answer.Kind, TVaResourceAnswer::akServe);
    EXPECT_EQ(answer.MimeType, "text/plain; charset=utf-8");
    EXPECT_EQ(answer.Body, U("raw € text").toUtf8());

    // The encoding also covers the slashes, the space and the é; the request must decode them all
    // to match the name under which the editor was registered.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(path));
    answer =
        TVaSchemeRequests::AnswerTessHost(U("tesshost:/JsGetEditorTextByFileName?file=") + encoded,
                                          QUrl(), /*aHostRead*/ true, &FService);
    ASSERT_EQ(answer.Kind, TVaResourceAnswer::akServe);
    EXPECT_EQ(answer.Body, U("raw € text").toUtf8());

    // Nothing registered reads as empty; an id that is no number is no request of ours.
    answer = TVaSchemeRequests::AnswerTessHost(U("tesshost:/GetEditorText?id=999"), QUrl(),
                                               /*aHostRead*/ true, &FService);
    EXPECT_EQ(answer.Kind, TVaResourceAnswer::akServe);
    EXPECT_TRUE(answer.Body.isEmpty());
    EXPECT_EQ(TVaSchemeRequests::AnswerTessHost(U("tesshost:/GetEditorText?id=x1"), QUrl(),
                                                /*aHostRead*/ true, &FService)
                  .Kind,
              TVaResourceAnswer::akNotFound);

    // The engine page belongs to tesshost: itself: this test neither wrote it to disk nor
    // registered it.
    answer = TVaSchemeRequests::AnswerTessHost(U("tesshost:///engine.html"), QUrl(),
                                               /*aHostRead*/ true, &FService);
    ASSERT_EQ(answer.Kind, TVaResourceAnswer::akServe);
    EXPECT_TRUE(answer.MimeType.startsWith("text/html"));
}

// The editors' texts go only to the program's own scripts, which send the secret in their
// Accept header; a page's script, even a local page's, gets nothing.
TEST_F(VaSchemeRequestsTest, HostReadsAnswerOnlyTheProgramsOwnScripts)
{
    FService.RegisterEditorContent(41, U("unsaved"), FSite + U("/a.css"), QString());
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(FSite + U("/a.css")));
    for (const QString& url : {U("tesshost:/GetEditorText?id=41"),
                               U("tesshost:/JsGetEditorTextByFileName?file=") + encoded}) {
        // The initiator is our own page, which was enough in the test above; only the missing
        // host-read flag differs, and it alone must cause the refusal.
        const TVaResourceAnswer answer = TVaSchemeRequests::AnswerTessHost(
            url, QUrl(U("tessfile:")), /*aHostRead*/ false, &FService);
        EXPECT_EQ(answer.Kind, TVaResourceAnswer::akDenied) << url.toStdString();
        EXPECT_TRUE(answer.Body.isEmpty());
    }
    const QByteArray token = TVaSchemeRequests::HostReadToken();
    EXPECT_EQ(token.size(), 32);
    // The two secrets must differ, otherwise the mark that lets an ordinary request pass would
    // also open the editors' texts.
    EXPECT_NE(token, TVaSchemeRequests::PassToken());
    // The token travels as a parameter after the media type, and the header's name is matched in
    // any case. The same text in another header does not count, as the last check shows.
    EXPECT_TRUE(TVaSchemeRequests::IsHostRead({{"accept", "text/plain;vantle=" + token}}));
    EXPECT_FALSE(TVaSchemeRequests::IsHostRead({{"Accept", "*/*"}}));
    EXPECT_FALSE(TVaSchemeRequests::IsHostRead({{"Accept", "text/plain;vantle="}}));
    EXPECT_FALSE(TVaSchemeRequests::IsHostRead({{"X-Other", "vantle=" + token}}));
}

// A script's read is judged by the preview's hook and looked at again as the file is opened:
// a symlink that took the file's place after the judgement leads nowhere.
TEST_F(VaSchemeRequestsTest, AJudgedReadServesOnlyTheFileThatWasJudged)
{
    const QString site = FSite + U("/site");
    const QString data = WriteFile(U("site/data.json"), "{\"own\": 1}");
    const QString secret = WriteFile(U("secret.txt"), "the user's secret");
    // The root is taken with its symlinks resolved, because the opened file is compared by where
    // it really lies; a temporary folder reached through a link would otherwise never match.
    const QString root = QFileInfo(site).canonicalFilePath();
    // Each call asks anew with the same judged root, so the same path can be read before and after
    // the file behind it is swapped.
    const auto read = [&](const QString& aPath) {
        return TVaSchemeRequests::AnswerTessFile(PathToTessFileUrl(aPath), QUrl(U("tessfile:")),
                                                 true, &FService, root);
    };
    EXPECT_EQ(read(data).Body, "{\"own\": 1}");
    // The file judged, then swapped for a link out of the site.
    ASSERT_TRUE(QFile::remove(data));
    // The first argument is the target and the second the name of the link. The requested path
    // still lies inside the site; only the place it leads to has moved outside.
    ASSERT_TRUE(QFile::link(secret, data));
    EXPECT_EQ(read(data).Kind, TVaResourceAnswer::akDenied);
    EXPECT_TRUE(read(data).Body.isEmpty());
    // A link inside the site to a file inside it still reads.
    const QString inner = WriteFile(U("site/inner.txt"), "inner");
    // Being a link is no ground for refusal: what counts is that the target lies under the judged
    // root.
    ASSERT_TRUE(QFile::link(inner, site + U("/alias.txt")));
    EXPECT_EQ(read(site + U("/alias.txt")).Body, "inner");
    // The passed mark carries the judged site, and only with the hook's token.
    const QByteArray mark = TVaSchemeRequests::PassValue(root);
    EXPECT_TRUE(TVaSchemeRequests::IsPassed({{"X-Vantle-Pass", mark}}));
    EXPECT_EQ(TVaSchemeRequests::JudgedSiteRoot({{"X-Vantle-Pass", mark}}), root);
    // The token has to stand at the very start of the value; with anything before it no site is
    // read from the mark.
    EXPECT_TRUE(TVaSchemeRequests::JudgedSiteRoot({{"X-Vantle-Pass", "x " + mark}}).isEmpty());
}

TEST_F(VaSchemeRequestsTest, AbsoluteFileRequestsGoToOurSchemeOnlyForOpenFiles)
{
    const QString open = WriteFile(U("css dir/open é.css"), "x");
    const QString closed = WriteFile(U("css dir/closed.css"), "y");
    FService.RegisterEditorContent(11, U("p{}"), open, QString());

    const QString openUrl = QString::fromLatin1(QUrl::fromLocalFile(open).toEncoded());
    // The redirect changes the scheme and keeps the query, so the reload parameter still makes the
    // browser see a new address.
    EXPECT_EQ(TVaSchemeRequests::RedirectForFileRequest(openUrl + U("?tess_reload=5"), &FService),
              FileUrlToTessFileUrl(openUrl) + U("?tess_reload=5"));
    // An empty result means that the request goes on unchanged. That holds for a closed file, for
    // a URL already in our scheme, which would otherwise be redirected to itself, for a web
    // address that ends in an open file's path, and when there is no registry to ask.
    EXPECT_TRUE(
        TVaSchemeRequests::RedirectForFileRequest(QUrl::fromLocalFile(closed).toString(), &FService)
            .isEmpty());
    EXPECT_TRUE(TVaSchemeRequests::RedirectForFileRequest(FileUrlToTessFileUrl(openUrl), &FService)
                    .isEmpty());
    EXPECT_TRUE(
        TVaSchemeRequests::RedirectForFileRequest(U("https://example.com") + open, &FService)
            .isEmpty());
    EXPECT_TRUE(TVaSchemeRequests::RedirectForFileRequest(openUrl, nullptr).isEmpty());
}

TEST(VaSchemeRequestsMime, EditorTextTypeFollowsTheExtensionWhateverItsCase)
{
    // The extension is read from the last part of the path after the query is cut:
    // b.css?tess_reload=1 is a style sheet, while in /a.css/b the dot belongs to a folder and the
    // file has no extension. A .php file and a name without an extension both count as HTML.
    const std::pair<const char*, const char*> cases[] = {
        {"tessfile:///a/b.CSS", "text/css; charset=utf-8"},
        {"tessfile:///a/b.css?tess_reload=1", "text/css; charset=utf-8"},
        {"tessfile:///a/b.js", "application/javascript; charset=utf-8"},
        {"tessfile:///a/b.json", "application/json; charset=utf-8"},
        {"tessfile:///a/b.xml", "application/xml; charset=utf-8"},
        {"tessfile:///a/b.svg", "image/svg+xml; charset=utf-8"},
        {"tessfile:///a/b.php", "text/html; charset=utf-8"},
        {"tessfile:///a/noext", "text/html; charset=utf-8"},
        {"tessfile:///a.css/b", "text/html; charset=utf-8"},
    };
    for (const auto& [url, type] : cases)
        EXPECT_EQ(TVaSchemeRequests::EditorTextMimeType(QString::fromUtf8(url)), QByteArray(type))
            << url;
}
