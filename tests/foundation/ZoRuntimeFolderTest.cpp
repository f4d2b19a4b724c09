#include "foundation/ZoRuntimeFolder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
