/*
 * Recognises file: style sheet links and trims reload parameters off URLs.
 */
#include "foundation/InspectorTypes.h"

#include "foundation/ZoNetUtils.h"

bool TCSSInfoItem::IsLocalCssFile() const
{
    return IsFileUrl(CssFileLink);
}

QString StripCssReloadParam(const QString& aUrl)
{
    qsizetype cut = aUrl.indexOf(QLatin1String("?tess_reload="));
    if (cut < 0)
        cut = aUrl.indexOf(QLatin1String("&tess_reload="));
    // "a.css?v=2&tess_reload=5" becomes "a.css?v=2".
    return cut < 0 ? aUrl : aUrl.left(cut);
}
