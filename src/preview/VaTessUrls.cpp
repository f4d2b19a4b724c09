/*
 * Translates between local paths, file: URLs and the tessfile: URLs the preview loads. The two
 * scheme swaps replace only the prefix, so escapes, query and fragment come through unchanged.
 * PathToTessFileUrl and PreviewLoadUrl lead into the preview's form, and LocalPathOfUrl leads back
 * from either scheme to a path.
 */
#include "preview/VaTessUrls.h"

#include "foundation/InspectorTypes.h"
#include "foundation/ZoFileUtils.h"
#include "foundation/ZoNetUtils.h"

namespace {

const QLatin1String TessFilePrefix("tessfile:");
const QLatin1String FilePrefix("file:");

} // namespace

bool IsTessFileUrl(const QString& aUrl)
{
    return aUrl.startsWith(TessFilePrefix, Qt::CaseInsensitive);
}

bool IsAnyFileUrl(const QString& aUrl)
{
    return aUrl.startsWith(FilePrefix, Qt::CaseInsensitive);
}

QString TessFileUrlToFileUrl(const QString& aUrl)
{
    return IsTessFileUrl(aUrl) ? FilePrefix + aUrl.mid(TessFilePrefix.size()) : aUrl;
}

QString FileUrlToTessFileUrl(const QString& aUrl)
{
    return aUrl.startsWith(FilePrefix, Qt::CaseInsensitive)
               ? TessFilePrefix + aUrl.mid(FilePrefix.size())
               : aUrl;
}

QString PathToTessFileUrl(const QString& aPath)
{
    return IsAbsolutePath(aPath) ? FileUrlToTessFileUrl(PathToFileUrl(aPath, false)) : QString();
}

QString LocalPathOfUrl(const QString& aUrl)
{
    QString url = TessFileUrlToFileUrl(StripCssReloadParam(aUrl));
    // "file://host/a" is the file /a.
    static const QLatin1String authority("file://");
    if (url.startsWith(authority, Qt::CaseInsensitive) &&
        !url.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive)) {
        const qsizetype slash = url.indexOf(u'/', authority.size());
        url = slash < 0 ? QString() : authority + url.mid(slash);
    }
    try {
        return FileUrlToPath(url);
    } catch (const EZoUrlDecodeError&) {
        return QString();
    }
}

QString PreviewLoadUrl(const QString& aPageAddress)
{
    if (IsLocalPath(aPageAddress))
        return PathToTessFileUrl(aPageAddress);
    // Tested after the local path, so an address that matches neither goes to the browser
    // unchanged.
    if (IsFileUrl(aPageAddress))
        return FileUrlToTessFileUrl(aPageAddress);
    return aPageAddress;
}
