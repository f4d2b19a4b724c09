/*
 * Passes each lookup, save and delete straight to the settings store, with the remote URL as the
 * value's name inside one fixed section; nothing is cached between calls.
 */
#include "preview/WebPreviewHelper.h"

#include "foundation/MyAppSettings.h"

QString TWebPreviewHelper::GetLocalFilenameByUrl(const QString& aUrl) const
{
    return FSettings.ReadStringValue(aUrl, QLatin1String(Section));
}

bool TWebPreviewHelper::SaveURLAndLocalFileMap(const QString& aUrl, const QString& aFilename)
{
    return FSettings.ForceStringValue(aUrl, aFilename, QLatin1String(Section));
}

bool TWebPreviewHelper::DeleteURLAndLocalFileMap(const QString& aUrl)
{
    return FSettings.DeleteValue(aUrl, QLatin1String(Section));
}
