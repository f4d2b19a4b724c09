/*
 * Places a page and a requested path on the disk by their canonical forms and compares the two as
 * text. SiteRoot turns a page into a folder, and CheckScriptRead resolves the requested path and
 * asks IsInside whether it lies below that folder. IsInside only compares strings, so both its
 * arguments must already be resolved. An empty string means "no such place" at every step and ends
 * in a refusal.
 */
#include "preview/VaSiteScope.h"

#include "foundation/ZoFileUtils.h"

#include <QFileInfo>

#include <algorithm>

QString TVaSiteScope::ResolvedPath(const QString& aPath)
{
    if (!IsAbsolutePath(aPath))
        return QString();
    const QFileInfo info(aPath);
    const QString whole = info.canonicalFilePath(); // realpath(): the system's own resolution
    if (!whole.isEmpty())
        return whole;
    // A file that does not exist (yet): its folder decides where it would be.
    const qsizetype slash = aPath.lastIndexOf(u'/');
    const QString name = aPath.mid(slash + 1);
    // These names cannot be kept by name: appended to the folder, they would leave an unresolved
    // path for IsInside to compare.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    const QString folder =
        QFileInfo(slash == 0 ? QStringLiteral("/") : aPath.left(slash)).canonicalFilePath();
    if (folder.isEmpty())
        return QString();
    return folder == QLatin1String("/") ? folder + name : folder + u'/' + name;
}

bool TVaSiteScope::IsInside(const QString& aResolvedPath, const QString& aResolvedRoot)
{
    if (aResolvedPath.isEmpty() || aResolvedRoot.isEmpty())
        return false;
    // "/" already ends in the slash that the test below looks for after the root.
    if (aResolvedRoot == QLatin1String("/"))
        return true;
    // The slash keeps "/home/ab" out of "/home/a". A longer path that starts with the root has a
    // character at that index.
    return aResolvedPath == aResolvedRoot || (aResolvedPath.startsWith(aResolvedRoot) &&
                                              aResolvedPath.at(aResolvedRoot.size()) == u'/');
}

QString TVaSiteScope::SiteRoot(const QString& aPagePath, const QString& aWorkingFolder)
{
    if (!IsAbsolutePath(aPagePath))
        return QString();
    const QString page = ResolvedPath(aPagePath);
    if (page.isEmpty())
        return QString();
    const QString workingFolder =
        aWorkingFolder.isEmpty() ? QString() : QFileInfo(aWorkingFolder).canonicalFilePath();
    if (IsInside(page, workingFolder))
        return workingFolder;
    // For "/a.html" the last slash is at 0, so the minimum of 1 keeps "/" as the root.
    return page.left(std::max<qsizetype>(page.lastIndexOf(u'/'), 1));
}

TVaScopeVerdict TVaSiteScope::CheckScriptRead(const QString& aPath, const QString& aSiteRoot)
{
    TVaScopeVerdict verdict;
    const QString resolved = ResolvedPath(aPath);
    if (aSiteRoot.isEmpty())
        verdict.Reason = QStringLiteral("the page has no site on this disk");
    else if (resolved.isEmpty())
        verdict.Reason = QStringLiteral("no such file in the page's site (%1)").arg(aSiteRoot);
    else if (!IsInside(resolved, aSiteRoot))
        verdict.Reason = resolved == MakePathKey(aPath)
                             ? QStringLiteral("outside the page's site (%1)").arg(aSiteRoot)
                             : QStringLiteral("it leads to %1, outside the page's site (%2)")
                                   .arg(resolved, aSiteRoot);
    else
        verdict.Allowed = true;
    return verdict;
}
