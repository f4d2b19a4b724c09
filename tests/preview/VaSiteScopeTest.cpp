// Which files a local page's scripts may read: its site (the working folder when the page
// lies inside it, else the page's folder), open in an editor or not, judged on the path the
// system would open, whatever "..", "." and symlinks the asked path holds.
#include "preview/VaSiteScope.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

class VaSiteScopeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // The temporary folder itself may lie behind a symlink: judge from its real path.
        FRoot = QFileInfo(FDir.path()).canonicalFilePath();
        for (const char* folder : {"site/pages", "site/css", "site2", "outside/deep"})
            ASSERT_TRUE(QDir().mkpath(FRoot + u'/' + U(folder)));
        for (const char* file : {"site/pages/page.html", "site/pages/data.json", "site/css/a.css",
                                 "site2/x.txt", "secret.txt", "outside/deep/y.txt"}) {
            QFile f(FRoot + u'/' + U(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QFile::link(FRoot + U("/secret.txt"), FRoot + U("/site/pages/out.txt")));
        ASSERT_TRUE(QFile::link(FRoot + U("/site/css/a.css"), FRoot + U("/site/pages/in.css")));
        ASSERT_TRUE(QFile::link(FRoot + U("/outside/deep"), FRoot + U("/site/pages/deep")));
        ASSERT_TRUE(QFile::link(FRoot + U("/site"), FRoot + U("/site-link")));
    }

    QTemporaryDir FDir;
    QString FRoot;
};

} // namespace

TEST_F(VaSiteScopeTest, TheSiteIsTheWorkingFolderHoldingThePageElseThePagesFolder)
{
    const struct
    {
        const char* Page;
        const char* WorkingFolder;
        const char* Site;
    } cases[] = {
        {"site/pages/page.html", "site", "site"},
        {"site/pages/page.html", "", "site/pages"},
        {"site/pages/page.html", "site2", "site/pages"},
        {"site/pages/page.html", "site/css", "site/pages"},
        {"site/pages/page.html", "sit", "site/pages"}, // a name's prefix is no folder of it
        {"site-link/pages/page.html", "site", "site"}, // both resolved before they compare
        {"site/pages/page.html", "site-link", "site"},
        {"site/pages/new page.html", "", "site/pages"}, // not saved yet
    };
    for (const auto& c : cases) {
        const QString workingFolder =
            *c.WorkingFolder ? FRoot + u'/' + U(c.WorkingFolder) : QString();
        EXPECT_EQ(TVaSiteScope::SiteRoot(FRoot + u'/' + U(c.Page), workingFolder),
                  FRoot + u'/' + U(c.Site))
            << c.Page << " in " << c.WorkingFolder;
    }
    EXPECT_EQ(TVaSiteScope::SiteRoot(U("page.html"), FRoot), QString());
    EXPECT_EQ(TVaSiteScope::SiteRoot(QString(), FRoot), QString());
}

TEST_F(VaSiteScopeTest, AReadCountsWhereTheSystemWouldOpenIt)
{
    const QString site = FRoot + U("/site/pages");
    const struct
    {
        const char* Path;
        bool Allowed;
        const char* Reason;
    } cases[] = {
        {"site/pages/data.json", true, ""},
        {"site/pages/./data.json", true, ""},
        {"site/pages/missing.json", true, ""},    // nothing to read, nothing kept from the page
        {"site/pages/in.css", false, "leads to"}, // into the site, but not the page's folder
        {"site/pages/../css/a.css", false, "outside the page's site"},
        {"site/pages/../../secret.txt", false, "outside the page's site"},
        {"secret.txt", false, "outside the page's site"},
        {"site/pages/out.txt", false, "leads to"},
        // ".." after a symlink steps up from where the link leads, not back into the site.
        {"site/pages/deep/../deep/y.txt", false, "leads to"},
        {"site/pages/nowhere/../data.json", false, "no such file"},
        {"site/pagesX/data.json", false, "no such file"},
    };
    for (const auto& c : cases) {
        const TVaScopeVerdict verdict =
            TVaSiteScope::CheckScriptRead(FRoot + u'/' + U(c.Path), site);
        EXPECT_EQ(verdict.Allowed, c.Allowed) << c.Path;
        EXPECT_TRUE(verdict.Reason.contains(U(c.Reason)))
            << c.Path << ": " << verdict.Reason.toStdString();
    }
    // The page's site is the working folder: the sheet above the page is in it.
    EXPECT_TRUE(
        TVaSiteScope::CheckScriptRead(FRoot + U("/site/pages/../css/a.css"), FRoot + U("/site"))
            .Allowed);
    EXPECT_TRUE(
        TVaSiteScope::CheckScriptRead(FRoot + U("/site/pages/in.css"), FRoot + U("/site")).Allowed);
    // No site (a page from the web): nothing.
    EXPECT_FALSE(
        TVaSiteScope::CheckScriptRead(FRoot + U("/site/pages/data.json"), QString()).Allowed);
}
