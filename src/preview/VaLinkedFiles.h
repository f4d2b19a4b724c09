// The style sheets and scripts a previewed page links, as the page reports them.
#pragma once

#include "foundation/InspectorTypes.h"

#include <QList>
#include <QString>

#include <functional>

class TVaLinkedFiles
{
public:
    // aLinkedFilesJson: [{"fileType": "css" | "js", "link": absolute URL}], as the page's
    // linked-files script sends it. aIsOpened tells, for a link as sent, whether an editor
    // holds that file. Sorted by content type, then file name, ignoring case; malformed
    // text gives an empty list.
    static QList<TExternalFileInfo>
    Parse(const QString& aLinkedFilesJson,
          const std::function<bool(const QString& aLink)>& aIsOpened);
};
