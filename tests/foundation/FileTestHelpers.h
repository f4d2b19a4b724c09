// Building small file trees inside a QTemporaryDir for file-system tests.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <unistd.h>

// Writes aContent to aPath, creating missing folders; fails the test when it cannot.
inline void WriteTestFile(const QString& aPath, const QByteArray& aContent = QByteArray())
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(aPath).absolutePath())) << qPrintable(aPath);
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(aPath);
    ASSERT_EQ(file.write(aContent), aContent.size());
}

inline QByteArray ReadTestFile(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void MakeTestSymlink(const QString& aTarget, const QString& aLinkPath)
{
    ASSERT_EQ(
        ::symlink(QFile::encodeName(aTarget).constData(), QFile::encodeName(aLinkPath).constData()),
        0)
        << qPrintable(aLinkPath);
}

// Permission tests mean nothing for root, who may write anywhere.
inline bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

inline QString U(const char* aUtf8)
{
    return QString::fromUtf8(aUtf8);
}
