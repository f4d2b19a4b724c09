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
        QFile::setPermissions(FScript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FPath = std::make_unique<TScopedEnv>("PATH", QFile::encodeName(FBin.path()) + ":/usr/bin:/bin");
    }

    QStringList ArgsReceived()
    {
        const QString argsFile = FScript + QStringLiteral(".args");
        if (!WaitUntil([&] { return QFileInfo(argsFile).size() > 0; }))
            return {};
        QString text = QString::fromUtf8(ReadTestFile(argsFile));
        text.chop(1);
        return text.split(QLatin1Char('\n'));
    }

    QTemporaryDir FBin;
    QString FScript;
    std::unique_ptr<TScopedEnv> FPath;
};

TEST_F(BrowsersTest, UrlArrivesAsOneArgumentOfItsOwn)
{
    EXPECT_EQ(FindInstalledBrowser(TZoBrowserKind::Firefox), FScript);
    // Quotes, blanks and shell characters once reached a command string.
    const QString url = QStringLiteral("file:///site/a b\" --new-window;x=$(id)&y=`z`.html");
    ASSERT_TRUE(OpenUrlInBrowser(TZoBrowserKind::Firefox, url));
    EXPECT_EQ(ArgsReceived(), QStringList{url});
}

TEST_F(BrowsersTest, OnlyHttpHttpsAndFileUrlsAreHandedOver)
{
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
    EXPECT_FALSE(OpenUrlInBrowser(TZoBrowserKind::Firefox, QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(QFileInfo::exists(FScript + QStringLiteral(".args")));
}

TEST_F(BrowsersTest, MissingBrowserDoesNothing)
{
    EXPECT_TRUE(FindInstalledBrowser(TZoBrowserKind::InternetExplorer).isEmpty());
    EXPECT_FALSE(OpenUrlInBrowser(TZoBrowserKind::InternetExplorer, QStringLiteral("http://example.org/")));
    TScopedEnv emptyPath("PATH", QFile::encodeName(FBin.path()) + "/none");
    EXPECT_FALSE(OpenUrlInBrowser(TZoBrowserKind::Chrome, QStringLiteral("http://example.org/")));
}

} // namespace
