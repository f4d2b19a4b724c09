#include "foundation/ZoRuntimeFolder.h"

#include "support/EventLoopTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

static mode_t ModeOf(const QString& aPath)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(aPath).constData(), &info) != 0)
        return 0;
    return info.st_mode;
}

TEST(ZoRuntimeFolder, FallbackFolderIsMadePrivateAndPlantedOnesAreRefused)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());

    const QString fresh = base.filePath(QStringLiteral("fresh é€😀"));
    EnsurePrivateRuntimeDir(fresh);
    EXPECT_EQ(ModeOf(fresh) & 07777, mode_t(0700));

    const QString loose = base.filePath(QStringLiteral("loose"));
    ASSERT_EQ(::mkdir(QFile::encodeName(loose).constData(), 0777), 0);
    ::chmod(QFile::encodeName(loose).constData(), 0777);
    EnsurePrivateRuntimeDir(loose);
    EXPECT_EQ(ModeOf(loose) & 07777, mode_t(0700));

    // Someone else's folder planted where ours should be must not be used.
    const QString link = base.filePath(QStringLiteral("link"));
    ASSERT_EQ(::symlink(QFile::encodeName(fresh).constData(), QFile::encodeName(link).constData()),
              0);
    EXPECT_THROW(EnsurePrivateRuntimeDir(link), EZoRuntimeFolderError);
    const QString file = base.filePath(QStringLiteral("file"));
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_THROW(EnsurePrivateRuntimeDir(file), EZoRuntimeFolderError);
}

// Without a usable XDG_RUNTIME_DIR the folder lies in the user's own cache folder, which no
// other user can create first, and is private; a relative XDG_CACHE_HOME is ignored for
// the home folder's ".cache".
TEST(ZoRuntimeFolder, WithoutARuntimeDirTheFolderIsInTheUsersOwnCache)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString longRuntime = base.filePath(QString(90, QLatin1Char('r')));
    ASSERT_TRUE(QDir().mkpath(longRuntime));
    // Ours, but others may create files in it (another user's lock file would keep the
    // program from starting) or read what lies there.
    const QString sharedRuntime = base.filePath(QStringLiteral("shared"));
    const QString openRuntime = base.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(sharedRuntime));
    ASSERT_TRUE(QDir().mkpath(openRuntime));
    ::chmod(QFile::encodeName(sharedRuntime).constData(), 01777);
    ::chmod(QFile::encodeName(openRuntime).constData(), 0755);
    const QString cache = base.filePath(QStringLiteral("cache é"));
    const QString home = base.filePath(QStringLiteral("home"));
    struct TCase
    {
        const char* Name;
        QByteArray RuntimeDir;
        QByteArray CacheHome;
        QString Expected;
    };
    const TCase cases[] = {
        {"unset", "", QFile::encodeName(cache), cache + QStringLiteral("/vantle-runtime")},
        {"relative", "run", QFile::encodeName(cache), cache + QStringLiteral("/vantle-runtime")},
        {"missing", "/nonexistent/runtime", QFile::encodeName(cache),
         cache + QStringLiteral("/vantle-runtime")},
        {"too long for a socket", QFile::encodeName(longRuntime), QFile::encodeName(cache),
         cache + QStringLiteral("/vantle-runtime")},
        {"writable by everyone", QFile::encodeName(sharedRuntime), QFile::encodeName(cache),
         cache + QStringLiteral("/vantle-runtime")},
        {"readable by others", QFile::encodeName(openRuntime), QFile::encodeName(cache),
         cache + QStringLiteral("/vantle-runtime")},
        {"relative cache", "", "cache", home + QStringLiteral("/.cache/vantle-runtime")},
    };
    const TScopedEnv homeEnv("HOME", QFile::encodeName(home));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScopedEnv runtime("XDG_RUNTIME_DIR", c.RuntimeDir);
        const TScopedEnv cacheHome("XDG_CACHE_HOME", c.CacheHome);
        EXPECT_EQ(GetPrivateRuntimeFolder(), c.Expected);
        EXPECT_EQ(ModeOf(c.Expected) & 07777, mode_t(0700));
    }
    EXPECT_EQ(ModeOf(home + QStringLiteral("/.cache")) & 07777, mode_t(0700));
}

// A cache folder so deep that a socket below it would not fit an AF_UNIX address: a
// private folder of a random name under /tmp, recorded in the cache folder so that every
// later call finds the same one; a recorded folder that is gone or is not such a folder of
// ours is replaced, never taken over.
TEST(ZoRuntimeFolder, ADeepCacheFolderLeadsToARecordedPrivateFolderUnderTmp)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString cache = base.filePath(QString(100, QLatin1Char('c')));
    const TScopedEnv runtime("XDG_RUNTIME_DIR", "");
    const TScopedEnv cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache));
    QStringList made;
    const auto expectPrivateTmpFolder = [&](const QString& aFolder) {
        made << aFolder;
        EXPECT_TRUE(aFolder.startsWith(QStringLiteral("/tmp/vantle-"))) << aFolder.toStdString();
        EXPECT_EQ(ModeOf(aFolder), mode_t(S_IFDIR | 0700));
        EXPECT_LE(QFile::encodeName(aFolder).size() + 1 + RuntimeSocketNameRoom, 107);
    };

    const QString first = GetPrivateRuntimeFolder();
    expectPrivateTmpFolder(first);
    EXPECT_EQ(GetPrivateRuntimeFolder(), first);

    const QString record = cache + QStringLiteral("/vantle-runtime-folder");
    const auto writeRecord = [&](const QByteArray& aText) {
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(aText);
    };
    struct TCase
    {
        const char* Name;
        std::function<void()> Spoil;
        // A folder that is gone may be made again under its name: mkdir fails when anyone
        // else made it first.
        bool SameNameAllowed = false;
    };
    const TCase cases[] = {
        {"folder gone", [&] { ASSERT_TRUE(QDir(made.last()).removeRecursively()); }, true},
        {"the shared /tmp itself", [&] { writeRecord("/tmp\n"); }},
        {"a folder elsewhere", [&] { writeRecord(QFile::encodeName(base.path()) + "\n"); }},
        {"a symlink to our folder",
         [&] {
             QString link;
             for (int n = 0; link.isEmpty() || QFileInfo::exists(link); ++n)
                 link = QStringLiteral("/tmp/vantle-lnk%1").arg(n, 3, 10, QLatin1Char('0'));
             ASSERT_EQ(::symlink(QFile::encodeName(made.last()).constData(),
                                 QFile::encodeName(link).constData()),
                       0);
             made << link;
             writeRecord(QFile::encodeName(link) + "\n");
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString before = made.last();
        c.Spoil();
        const QString renewed = GetPrivateRuntimeFolder();
        if (!c.SameNameAllowed) {
            EXPECT_NE(renewed, before);
        }
        expectPrivateTmpFolder(renewed);
        EXPECT_EQ(GetPrivateRuntimeFolder(), renewed);
    }
    EXPECT_EQ(ModeOf(QStringLiteral("/tmp")) & 07777, mode_t(01777));
    for (const QString& folder : made)
        if (QFileInfo(folder).isSymLink())
            QFile::remove(folder);
        else
            QDir(folder).removeRecursively();
}
