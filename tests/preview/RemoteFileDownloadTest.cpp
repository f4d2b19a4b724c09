/*
 * Runs real downloads against a scripted server on the loopback interface and checks the text, the
 * error or the file name that comes out. Most tests script the answers by path and let Fetch start
 * a download and wait for its single result; the abort test drives the download itself, because
 * there no result may come. The server's counters serve as the second witness: they show how many
 * requests were sent, how much of a body was taken and whether the connection was closed. File
 * names are tested apart, without any network.
 */
#include "preview/RemoteFileDownload.h"

#include "ScriptedHttpServer.h"
#include "support/EventLoopTestHelpers.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Runs one download to its end.
TRemoteDownloadResult Fetch(const QString& aUrl, int aTimeoutMs = 10'000)
{
    TRemoteFileDownload download;
    download.SetTimeoutMs(aTimeoutMs);
    std::optional<TRemoteDownloadResult> result;
    download.Start(aUrl, [&](const TRemoteDownloadResult& aResult) { result = aResult; });
    // With the default deadline the download gives up after 10 seconds, well inside this wait, so
    // a timeout arrives as a result rather than as a failure here.
    EXPECT_TRUE(WaitUntil([&] { return result.has_value(); }, 60'000)) << aUrl.toStdString();
    EXPECT_FALSE(download.IsRunning());
    // An empty result instead of an exception when nothing came, so that the caller's checks still
    // run and report.
    return result.value_or(TRemoteDownloadResult{});
}

// The same rule as Privet in windows-1251. These bytes are not valid UTF-8, so Privet comes out
// only if the charset named by the header or the rule is really used.
const QByteArray Cp1251 = QByteArray("p::before { content: \"\xcf\xf0\xe8\xe2\xe5\xf2\"; }");
const QString Privet = QString::fromUtf8("p::before { content: \"Привет\"; }");

TEST(RemoteFileDownload, DecodesByHeaderCharsetBomCharsetRuleOrDetection)
{
    TScriptedHttpServer server;
    server.Ok("/header.css", "text/css; charset=windows-1251", Cp1251);
    server.Ok("/quoted.css", "text/css; Charset=\"windows-1251\"", Cp1251);
    server.Ok("/rule.css", "text/css", "@charset \"windows-1251\";\n" + Cp1251);
    // The expected text is Privet alone, so the three bytes of the mark must be removed and not
    // show up as a character at the start.
    server.Ok("/bom.css", "text/css; charset=windows-1251", "\xEF\xBB\xBF" + Privet.toUtf8());
    // No charset in the header, no mark and no rule: only the bytes themselves can tell the
    // encoding.
    server.Ok("/plain.css", "text/css", Privet.toUtf8());

    EXPECT_EQ(Fetch(server.Url("/header.css")).Text, Privet);
    EXPECT_EQ(Fetch(server.Url("/quoted.css")).Text, Privet);
    // The rule chooses the decoder but stays in the text.
    EXPECT_EQ(Fetch(server.Url("/rule.css")).Text,
              QStringLiteral("@charset \"windows-1251\";\n") + Privet);
    // The mark wins over a header that contradicts it.
    EXPECT_EQ(Fetch(server.Url("/bom.css")).Text, Privet);
    const TRemoteDownloadResult plain = Fetch(server.Url("/plain.css"));
    EXPECT_TRUE(plain.Ok);
    EXPECT_EQ(plain.Text, Privet);
}

TEST(RemoteFileDownload, FailuresAreReportedNotThrown)
{
    TScriptedHttpServer server;
    server.Ok("/empty.css", "text/css", "");
    server.Redirect("/to-file", "file:///etc/passwd");
    // Redirects to itself, so only the download's own limit can end it.
    server.Redirect("/loop", "/loop");
    server.Redirect("/hop", "/target.css");
    server.Ok("/target.css", "text/css", "a{}");
    server.On("/stall.css", {{}, {}, /*Stall*/ true});

    struct Case
    {
        const char* Name;
        QString Url;
        const char* ErrorPart; // nullptr: succeeds
    };
    const std::vector<Case> cases = {
        {"404", server.Url("/missing.css"), "404"},
        {"empty body", server.Url("/empty.css"), "empty"},
        {"redirect to file:", server.Url("/to-file"), "not followed"},
        {"endless redirects", server.Url("/loop"), "more than 5"},
        {"one redirect", server.Url("/hop"), nullptr},
        {"file: URL", QStringLiteral("file:///etc/passwd"), "http and https"},
        {"javascript: URL", QStringLiteral("javascript:alert(1)"), "http and https"},
        {"nothing listens", QStringLiteral("http://127.0.0.1:1/a.css"), ""},
    };
    for (const Case& c : cases) {
        const TRemoteDownloadResult r = Fetch(c.Url);
        if (!c.ErrorPart) {
            EXPECT_TRUE(r.Ok) << c.Name << ": " << r.Error.toStdString();
            continue;
        }
        EXPECT_FALSE(r.Ok) << c.Name;
        EXPECT_TRUE(r.Error.contains(QLatin1String(c.ErrorPart)))
            << c.Name << ": " << r.Error.toStdString();
        EXPECT_FALSE(r.Error.isEmpty()) << c.Name;
    }
    // One request each for the missing file, the empty one and the redirect to file:, six for the
    // loop (the first and five redirects followed) and two for the single redirect. The refused
    // schemes and the closed port add none, which shows that a file: target is not asked for here.
    EXPECT_EQ(server.Requests(), 1 + 1 + 1 + 6 + 2);

    // A short deadline keeps the test quick, as the server will not answer at all.
    const TRemoteDownloadResult stalled = Fetch(server.Url("/stall.css"), 300);
    EXPECT_FALSE(stalled.Ok);
    EXPECT_TRUE(stalled.Error.contains(QLatin1String("within"))) << stalled.Error.toStdString();
}

TEST(RemoteFileDownload, ABodyPastTheCapIsRefusedWhileItStreams)
{
    TScriptedHttpServer server;
    server.On("/huge.css",
              {"HTTP/1.1 200 OK\r\nContent-Type: text/css", {}, false, qint64(100) * 1024 * 1024});
    // The cap, not the deadline, must end it: a loaded machine under the sanitizers streams
    // 32 MiB through loopback in more than the usual ten seconds.
    const TRemoteDownloadResult r = Fetch(server.Url("/huge.css"), /*aTimeoutMs*/ 120'000);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Error.contains(QLatin1String("32 MiB"))) << r.Error.toStdString();
    // The download stopped reading near the cap: the server could not send the rest.
    EXPECT_TRUE(WaitUntil([&] { return server.Disconnects() == 1; }));
    // The server counts what it hands to its socket, not what the client reads, so data still in
    // the buffers needs some slack. The bound stays well below the 100 MiB on offer.
    EXPECT_LT(server.StreamedBytes(), TRemoteFileDownload::MaxBytes + 16 * 1024 * 1024);
}

TEST(RemoteFileDownload, AbortEndsTheRequestWithoutCallingBack)
{
    TScriptedHttpServer server;
    server.On("/stall.css", {{}, {}, /*Stall*/ true});
    bool called = false;
    {
        // The inner block ends the download's life while its request is open; its destructor is
        // what must abort.
        TRemoteFileDownload download;
        download.Start(server.Url("/stall.css"),
                       [&](const TRemoteDownloadResult&) { called = true; });
        // Without this wait the download could be gone before its request arrived, and there would
        // be nothing to abort.
        ASSERT_TRUE(WaitUntil([&] { return server.Requests() == 1; }));
    }
    EXPECT_TRUE(WaitUntil([&] { return server.Disconnects() == 1; }));
    EXPECT_FALSE(called);
}

// The name comes from the last part of the path, without query or fragment and with percent
// escapes decoded. Encoded slashes and leading dots must not survive: "..%2F..%2Fetc%2Fpasswd"
// becomes "etcpasswd". If nothing is left, the name is "download" with the type as its extension.
TEST(RemoteFileDownload, ProposedNames)
{
    struct Case
    {
        QString Url;
        QString Type;
        QString Name;
    };
    const QString longName = QString(300, QLatin1Char('a')) + QStringLiteral(".css");
    // The limit counts UTF-8 bytes, not characters: 83 signs take 249 bytes and ".css" makes 253,
    // while one more sign would make 256.
    const QString euros = QString(200, QChar(0x20AC)) + QStringLiteral(".css");
    const std::vector<Case> cases = {
        {QStringLiteral("https://x.test/css/site.css?v=3#top"), "css", "site.css"},
        {QStringLiteral("https://x.test/css/my%20site.css"), "css", "my site.css"},
        {QStringLiteral("https://x.test/css/..%2F..%2Fetc%2Fpasswd"), "css", "etcpasswd"},
        {QStringLiteral("https://x.test/css/.hidden.css"), "css", "hidden.css"},
        {QStringLiteral("https://x.test/a%00b.js"), "js", "ab.js"},
        {QStringLiteral("https://x.test/"), "css", "download.css"},
        {QStringLiteral("https://x.test/..."), "js", "download.js"},
        {QStringLiteral("https://x.test"), "", "download.txt"},
        {QStringLiteral("https://x.test/caf%C3%A9.css"), "css", QString::fromUtf8("café.css")},
        {QStringLiteral("https://x.test/") + longName, "css",
         QString(251, QLatin1Char('a')) + QStringLiteral(".css")},
        // 84 euro signs (3 bytes each) and ".css" fit in 255 bytes; no sign is cut.
        {QStringLiteral("https://x.test/") + euros, "css",
         QString(83, QChar(0x20AC)) + QStringLiteral(".css")},
    };
    for (const Case& c : cases) {
        const QString name = ProposedDownloadFileName(c.Url, c.Type);
        EXPECT_EQ(name, c.Name) << c.Url.toStdString();
        EXPECT_LE(name.toUtf8().size(), 255);
    }
}

} // namespace
