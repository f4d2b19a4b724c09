// Which local file stands for a remote style sheet or script: the pairs (remote URL, local
// file) the user chose, kept in the settings store's section "UrlFilenameMaps" with the
// URL, exactly as given, as the key. It keeps nothing itself.
#pragma once

#include <QString>

class TMyAppSettings;

class TWebPreviewHelper
{
public:
    static constexpr const char* Section = "UrlFilenameMaps";

    // aSettings outlives the helper.
    explicit TWebPreviewHelper(TMyAppSettings& aSettings) : FSettings(aSettings) {}

    // Empty when none is remembered.
    QString GetLocalFilenameByUrl(const QString& aUrl) const;
    // Adds or replaces the pair; false when the store refused.
    bool SaveURLAndLocalFileMap(const QString& aUrl, const QString& aFilename);
    bool DeleteURLAndLocalFileMap(const QString& aUrl);

private:
    TMyAppSettings& FSettings;
};
