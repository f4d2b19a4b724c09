/*
 * Builds display names for open files, adding folders only where two different paths end in the
 * same file name. Of compares each path with all the others, holding folder lists innermost first
 * so that a longer suffix is just a longer prefix of the list. OfOne runs the same computation for
 * a single path.
 */
#include "app/DocumentNames.h"

#include <algorithm>

namespace {

QString FileNameOf(const QString& aPath)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole string.
    return aPath.mid(aPath.lastIndexOf(u'/') + 1);
}

// "/work/examples/site/index.html" gives {"site", "examples", "work"}.
QStringList FoldersInnermostFirst(const QString& aPath)
{
    const qsizetype slash = aPath.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    QStringList folders = aPath.left(slash).split(u'/', Qt::SkipEmptyParts);
    std::reverse(folders.begin(), folders.end());
    return folders;
}

QString FolderSuffix(const QString& aPath, const QStringList& aInnermostFirst, qsizetype aDepth)
{
    if (aInnermostFirst.isEmpty())
        return aPath.startsWith(u'/') ? QStringLiteral("/") : QString();
    // The list is cut while innermost first, then turned back into path order: {"site",
    // "examples", "work"} at depth 2 gives "examples/site".
    QStringList shown = aInnermostFirst.mid(0, aDepth);
    std::reverse(shown.begin(), shown.end());
    return shown.join(u'/');
}

} // namespace

QStringList TDocumentNames::Of(const QStringList& aPaths)
{
    QStringList names;
    names.reserve(aPaths.size());
    for (const QString& path : aPaths) {
        const QString name = FileNameOf(path);
        QList<QStringList> namesakes;
        // Paths equal to this one are skipped, so a duplicate in the list does not force a suffix.
        for (const QString& other : aPaths)
            if (other != path && FileNameOf(other) == name)
                namesakes.append(FoldersInnermostFirst(other));
        if (namesakes.isEmpty()) {
            names.append(name);
            continue;
        }
        const QStringList folders = FoldersInnermostFirst(path);
        const auto clashes = [&](qsizetype aDepth) {
            return std::any_of(namesakes.begin(), namesakes.end(), [&](const QStringList& aOther) {
                // mid() past the end returns what there is, so a shorter folder list never equals
                // a longer cut.
                return aOther.mid(0, aDepth) == folders.mid(0, aDepth);
            });
        };
        // A folder path that ends inside another's ("/site" in "/examples/site") is told
        // apart by being whole: it shows all of itself, the other one folder more.
        qsizetype depth = 1;
        // For "/a/site/index.html" and "/b/site/index.html", depth 1 compares "site" with "site"
        // and clashes; depth 2 differs, so the first shows "a/site".
        while (depth < folders.size() && clashes(depth))
            ++depth;
        const QString suffix = FolderSuffix(path, folders, depth);
        names.append(suffix.isEmpty() ? name : name + Separator() + suffix);
    }
    return names;
}

QString TDocumentNames::OfOne(const QString& aPath, const QStringList& aOpenPaths)
{
    QStringList paths = aOpenPaths;
    qsizetype index = paths.indexOf(aPath);
    if (index < 0) {
        index = paths.size();
        paths.append(aPath);
    }
    // Of keeps the order of its input, so the index in paths is also the index of the name.
    return Of(paths).at(index);
}
