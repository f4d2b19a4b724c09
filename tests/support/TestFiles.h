// Files the tests lay out on disk.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Writes aBytes to aPath, making its folders first; false when any of that fails.
inline bool WriteTestFile(const QString& aPath, const QByteArray& aBytes)
{
    if (!QDir().mkpath(aPath.left(aPath.lastIndexOf(u'/'))))
        return false;
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(aBytes) == aBytes.size();
}

// aPath's bytes; "<unreadable>" when it cannot be read, so that a missing file never passes
// for an empty one and the failure shows why.
inline QByteArray ReadTestFile(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
