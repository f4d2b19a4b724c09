// What the file chooser lists and hands back, apart from any widget: the files under a
// folder that match a mask list (extensions compared ignoring case; symlinked folders not
// entered; at most a limit of files), their cell markup, and the path an HTML page uses to
// reach a chosen file.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <vector>

struct TChooserFile
{
    QString Path; // relative to the listed folder, "/"-separated, without a leading "/"
};

struct TChooserListing
{
    std::vector<TChooserFile> Files; // sorted by path
    // The folder held more matching files than the limit; the rest are not listed.
    bool Truncated = false;
};

namespace FileChooserListing {

// The most files one listing holds.
constexpr int MaxFiles = 50000;

// The masks of the image chooser: the web's image formats.
QStringList ImageMasks();
// Whether aFileName matches one of aMasks ("*.png", "*.JPG", "*"), case ignored.
bool MatchesMasks(const QString& aFileName, const QStringList& aMasks);
// The files under aRoot matching aMasks, at most aMaxFiles; nothing once aCancel is set.
TChooserListing ListFiles(const QString& aRoot, const QStringList& aMasks,
                          const std::atomic<bool>* aCancel = nullptr, int aMaxFiles = MaxFiles);
// The markup of a file's cell: the folder part in the class "grayText" (GetGrayTextCss),
// then the last delimiter and the name plain, every piece of the path escaped.
QString CellHtml(const QString& aPath, const QString& aDelimiter);
// The size drawn after a file's path: " (12.5 Kb)", "grayText" unless its row is selected, where
// grey would fade into the highlight. Empty for a file that could not be read (aSize < 0).
QString SizeHtml(qint64 aSize, bool aSelected);
// aFile (absolute) as an HTML page in aPageFolder refers to it: relative, "/"-separated,
// with space, "#", "?" and "%" percent-encoded.
QString RelativeSrc(const QString& aPageFolder, const QString& aFile);

} // namespace FileChooserListing
