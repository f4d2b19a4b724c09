/*
 * Turns the page's JSON report into one record per usable link, splits each URL's file name into
 * name and extension, and sorts the records.
 */
#include "preview/VaLinkedFiles.h"

#include "foundation/ZoFileUtils.h"
#include "foundation/ZoNetUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

QList<TExternalFileInfo>
TVaLinkedFiles::Parse(const QString& aLinkedFilesJson,
                      const std::function<bool(const QString& aLink)>& aIsOpened)
{
    QList<TExternalFileInfo> files;
    const QJsonDocument doc = QJsonDocument::fromJson(aLinkedFilesJson.toUtf8());
    if (!doc.isArray())
        return files;
    for (const QJsonValue& value : doc.array()) {
        // An element that is not an object becomes an empty one here, so it has no link and is
        // skipped below.
        const QJsonObject object = value.toObject();
        const QString link = object.value(QLatin1String("link")).toString();
        if (link.isEmpty())
            continue;
        TExternalFileInfo info;
        info.FullUrl = StripCssReloadParam(link);
        info.ContentType = object.value(QLatin1String("fileType")).toString();
        const QString name = ExtractUrlFileName(info.FullUrl);
        info.FileName = RemoveFileExt(name);
        info.FileExt = name.mid(info.FileName.size());
        // Asked with the link as sent, not with the stripped FullUrl; without a callback nothing
        // counts as opened.
        info.Opened = aIsOpened && aIsOpened(link);
        files.append(info);
    }
    // Stable, so two files of the same type and name from different folders keep the page's order.
    std::stable_sort(
        files.begin(), files.end(), [](const TExternalFileInfo& a, const TExternalFileInfo& b) {
            if (const int byType = a.ContentType.compare(b.ContentType, Qt::CaseInsensitive);
                byType != 0)
                return byType < 0;
            return a.FileName.compare(b.FileName, Qt::CaseInsensitive) < 0;
        });
    return files;
}
