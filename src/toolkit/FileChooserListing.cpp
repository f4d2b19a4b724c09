/*
 * Builds the data and the markup behind a file list, with no widget involved. ListFiles walks a
 * folder, passes each file's bare name through MatchesMasks and returns the matches sorted by
 * path; CellHtml and SizeHtml turn one entry into escaped markup. RelativeSrc stands apart and
 * encodes a path for use in a page. The functions share no state, and a walk can be stopped
 * through the caller's atomic flag.
 */
#include "toolkit/FileChooserListing.h"

#include "foundation/FileSysEnum.h"
#include "foundation/StrUtilsEx.h"
#include "toolkit/ZoUiUtils.h"

#include <QDir>

#include <algorithm>

namespace FileChooserListing {

QStringList ImageMasks()
{
    return {QStringLiteral("*.png"),  QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
            QStringLiteral("*.gif"),  QStringLiteral("*.webp"), QStringLiteral("*.bmp"),
            QStringLiteral("*.svg")};
}

bool MatchesMasks(const QString& aFileName, const QStringList& aMasks)
{
    for (const QString& mask : aMasks) {
        if (mask == QLatin1String("*") || mask == QLatin1String("*.*"))
            return true;
        // The suffix is compared with its dot, so "*.png" takes "a.png" but not "apng"; the length
        // test (more than the 4 characters of ".png") rejects a file named just ".png".
        if (mask.startsWith(QLatin1String("*.")) &&
            aFileName.endsWith(QStringView(mask).mid(1), Qt::CaseInsensitive) &&
            aFileName.size() > mask.size() - 1)
            return true;
        if (!mask.contains(u'*') && aFileName.compare(mask, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

TChooserListing ListFiles(const QString& aRoot, const QStringList& aMasks,
                          const std::atomic<bool>* aCancel, int aMaxFiles)
{
    TChooserListing listing;
    // Names and kinds are all the chooser shows, so no file is stat'ed.
    for (const TFileSystemEntry& entry :
         EnumerateDirectory(aRoot, true, TEntryDetails::KindOnly)) {
        if (aCancel && aCancel->load(std::memory_order_relaxed))
            return {};
        if (FileEntryHasAttr(entry, faDirectory))
            continue;
        const qsizetype slash = entry.FName.lastIndexOf(u'/');
        if (!MatchesMasks(slash < 0 ? entry.FName : entry.FName.mid(slash + 1), aMasks))
            continue;
        // Tested before adding, so Truncated needs one match too many: with a limit of 2, two
        // matches leave it false and a third sets it. The walk ends before the sort, so the files
        // kept are the first ones met, not the first by path.
        if (int(listing.Files.size()) >= aMaxFiles) {
            listing.Truncated = true;
            break;
        }
        listing.Files.push_back({entry.FName});
    }
    std::sort(listing.Files.begin(), listing.Files.end(),
              [](const TChooserFile& aLeft, const TChooserFile& aRight) {
                  return aLeft.Path < aRight.Path;
              });
    return listing;
}

namespace {

// The chooser's style sheet (GetGrayTextCss) colours this class.
QString Gray(const QString& aHtml)
{
    return QStringLiteral("<span class=\"grayText\">") + aHtml + QStringLiteral("</span>");
}

} // namespace

QString CellHtml(const QString& aPath, const QString& aDelimiter)
{
    const qsizetype last = aPath.lastIndexOf(u'/');
    const auto shown = [&aDelimiter](const QString& aPart) {
        return EscapeHtml(QString(aPart).replace(u'/', aDelimiter));
    };
    if (last < 0)
        return shown(aPath);
    // "img/icons/a.png" with the delimiter "\" gives a grey "\img\icons" and a plain "\a.png"; a
    // bare name, returned above, gets no leading delimiter.
    return Gray(shown(aDelimiter + aPath.left(last))) + shown(aDelimiter + aPath.mid(last + 1));
}

QString SizeHtml(qint64 aSize, bool aSelected)
{
    if (aSize < 0)
        return QString();
    const QString text = QStringLiteral(" (") + EscapeHtml(FormatByteSize(aSize)) + u')';
    return aSelected ? text : Gray(text);
}

QString RelativeSrc(const QString& aPageFolder, const QString& aFile)
{
    const QString relative = QDir(aPageFolder).relativeFilePath(aFile);
    QString encoded;
    encoded.reserve(relative.size());
    // One pass over the source characters keeps the inserted "%" signs from being encoded again:
    // "a b%.png" becomes "a%20b%25.png".
    for (const QChar c : relative) {
        if (c == u' ')
            encoded += QLatin1String("%20");
        else if (c == u'#')
            encoded += QLatin1String("%23");
        else if (c == u'?')
            encoded += QLatin1String("%3F");
        else if (c == u'%')
            encoded += QLatin1String("%25");
        else
            encoded += c;
    }
    return encoded;
}

} // namespace FileChooserListing
