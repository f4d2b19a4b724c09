/*
 * Maps local paths to copies and back by their text alone: Write puts the folder's path before the
 * file's own, and Original cuts it off again, while FCopies remembers which copies were really
 * written.
 */
#include "preview/VaOutsideCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Plain text to the browser: a module, JSON or CSS import refuses it by its type.
const QLatin1String ScriptCopySuffix(".vantle-outside.txt");

} // namespace

TVaOutsideCopies& TVaOutsideCopies::Instance()
{
    static TVaOutsideCopies copies;
    return copies;
}

TVaOutsideCopies::TVaOutsideCopies()
    : FDir(QDir::tempPath() + QStringLiteral("/vantle-outside-XXXXXX")) // made with mode 0700
{}

QString TVaOutsideCopies::Write(const QString& aPath, const QByteArray& aBytes, bool aScript)
{
    if (!FDir.isValid() || !aPath.startsWith(u'/'))
        return QString();
    // A script at /srv/a.js is copied to srv/a.js.vantle-outside.txt under the folder.
    const QString copy =
        FDir.path() + QDir::cleanPath(aPath) + (aScript ? ScriptCopySuffix : QLatin1String());
    if (!QDir().mkpath(QFileInfo(copy).path()))
        return QString();
    // The new content takes the copy's name only at commit, so a failed write leaves an earlier
    // copy whole.
    QSaveFile file(copy);
    if (!file.open(QIODevice::WriteOnly) || file.write(aBytes) != aBytes.size() || !file.commit())
        return QString();
    FCopies.insert(copy);
    return copy;
}

bool TVaOutsideCopies::IsCopy(const QString& aPath) const
{
    return FCopies.contains(aPath);
}

QString TVaOutsideCopies::Original(const QString& aPath) const
{
    if (!FDir.isValid())
        return QString();
    const QString root = FDir.path();
    // The slash keeps out a sibling folder whose name merely begins with root.
    if (!aPath.startsWith(root + u'/'))
        return QString();
    QString original = aPath.mid(root.size());
    if (original.endsWith(ScriptCopySuffix))
        original.chop(ScriptCopySuffix.size());
    return original;
}
