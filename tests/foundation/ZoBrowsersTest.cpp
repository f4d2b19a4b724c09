/*
 * Checks how browsers are looked up and started, using small shell scripts in a temporary
 * directory in place of real programs. The fixture puts that directory first in PATH, a test opens
 * a URL, and the script writes what it received to a file next to itself. The browser is a
 * separate process, so the tests poll for that file before reading it.
 */
#include "foundation/ZoBrowsers.h"

#include "support/EventLoopTestHelpers.h"
#include "FileTestHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A PATH holding only a fake browser that writes each argument it got on a line of its own.
class BrowsersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FScript = FBin.filePath(QStringLiteral("firefox"));
        WriteTestFile(FScript, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
        // Without the execute permission the script could not be started as a program.
        QFile::setPermissions(FScript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The temporary directory comes first, so the fake is found ahead of a firefox installed
        // in /usr/bin.
        FPath = std::make_unique<TScopedEnv>("PATH", QFile::encodeName(FBin.path()) + ":/usr/bin:/bin");
    }

    // Waits for the script's output and returns one entry per argument, or an empty list if
    // nothing arrives in time. An argument that contains a line break would show up as two
    // entries.
    QStringList ArgsReceived()
    {
        const QString argsFile = FScript + QStringLiteral(".args");
        if (!WaitUntil([&] { return QFileInfo(argsFile).size() > 0; }))
            return {};
        QString text = QString::fromUtf8(ReadTestFile(argsFile));
        // The script ends each argument with a line break, so "a\nb\n" would split into "a", "b"
        // and an empty third entry if the last one stayed.
        text.chop(1);
        return text.split(QLatin1Char('\n'));
    }

    QTemporaryDir FBin;
    QString FScript;
    // Declared last and therefore destroyed first, while the directory that PATH names still
    // exists.
    std::unique_ptr<TScopedEnv> FPath;
};

TEST_F(BrowsersTest, UrlArrivesAsOneArgumentOfItsOwn)
{
    EXPECT_EQ(FindInstalledBrowser(TZoBrowserKind::Firefox), FScript);
    // Quotes, blanks and shell characters once reached a command string.
    const QString url = QStringLiteral("file:///site/a b\" --new-window;x=$(id)&y=`z`.html");
    ASSERT_EQ(OpenUrlInBrowser(TZoBrowserKind::Firefox, url), TZoBrowserStart::Started);
    // Comparing the whole list catches a URL split at its blank as well as an extra option passed
    // along with it.
    EXPECT_EQ(ArgsReceived(), QStringList{url});
}

TEST_F(BrowsersTest, OnlyHttpHttpsAndFileUrlsAreHandedOver)
{
    // The scheme is matched without regard to case, a bare path is not taken for a file URL, and a
    // line break or a leading blank is enough to refuse an otherwise good address.
    const struct
    {
        const char* Url;
        bool Launchable;
    } cases[] = {
        {"http://example.org/", true},
        {"HTTPS://example.org/a?b=1", true},
        {"file:///home/a/b.html", true},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"--private-window", false},
        {"/home/a/b.html", false},
        {"http://example.org/\nsecond", false},
        {" http://example.org/", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLaunchableUrl(QString::fromUtf8(c.Url)), c.Launchable) << c.Url;
    EXPECT_EQ(OpenUrlInBrowser(TZoBrowserKind::Firefox, QStringLiteral("javascript:alert(1)")),
              TZoBrowserStart::UrlRefused);
    // Looks for the file directly, since ArgsReceived would sit out its whole wait when nothing
    // was launched.
    EXPECT_FALSE(QFileInfo::exists(FScript + QStringLiteral(".args")));
}

TEST_F(BrowsersTest, MissingBrowserDoesNothingAndSaysWhy)
{
    // Names a subdirectory that is never created, so neither the fake firefox nor a desktop opener
    // on the machine can be found.
    TScopedEnv emptyPath("PATH", QFile::encodeName(FBin.path()) + "/none");
    EXPECT_TRUE(FindInstalledBrowser(TZoBrowserKind::DefaultBrowser).isEmpty());
    const QString url = QStringLiteral("http://example.org/");
    EXPECT_EQ(OpenUrlInBrowser(TZoBrowserKind::DefaultBrowser, url), TZoBrowserStart::NotInstalled);
    EXPECT_EQ(OpenUrlInBrowser(TZoBrowserKind::Chrome, url), TZoBrowserStart::NotInstalled);
}

TEST_F(BrowsersTest, TheDefaultBrowserIsTheDesktopsAndAFailedStartIsToldApart)
{
    const QString opener = FBin.filePath(QStringLiteral("xdg-open"));
    WriteTestFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$0.args\"\n");
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(FindInstalledBrowser(TZoBrowserKind::DefaultBrowser), opener);
    const QString url = QStringLiteral("http://example.org/");
    EXPECT_EQ(OpenUrlInBrowser(TZoBrowserKind::DefaultBrowser, url), TZoBrowserStart::Started);
    EXPECT_TRUE(WaitUntil([&] { return QFileInfo(opener + QStringLiteral(".args")).size() > 0; }));
    EXPECT_EQ(ReadTestFile(opener + QStringLiteral(".args")), QByteArray("http://example.org/\n"));

    // Found but unable to run: not "not installed".
    WriteTestFile(FScript, "#!/no/such/interpreter\n");
    // The system cannot execute a script whose #! interpreter does not exist, so the lookup
    // succeeds and the launch fails.
    EXPECT_EQ(OpenUrlInBrowser(TZoBrowserKind::Firefox, url), TZoBrowserStart::StartFailed);
}

} // namespace
