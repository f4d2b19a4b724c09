// What the find window lists: per searched file, the matching lines of one snapshot of its
// editor's text, kept flat (a file may have millions of matches), the caption that sums
// them up, and the markup a result row is drawn from. UI thread only; no widgets.
#pragma once

#include "editors/FindEngine.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <string_view>
#include <vector>

// One file's matching lines, from the snapshot of one revision of its editor's text.
struct TZoFileResults
{
    qint64 EditorId = 0;
    QString FileNameOrUrl;
    qint64 Revision = -1;
    QByteArray Text; // the snapshot the lines point into
    TZoFindResult Result;
    // The editor's text changed since: the lines are searched again before use.
    bool Stale = false;
    QDateTime FileModified;
    QDateTime FileSearchedTime;

    int LineCount() const { return static_cast<int>(Result.Lines.size()); }
    std::string_view TextView() const
    {
        return {Text.constData(), static_cast<std::size_t>(Text.size())};
    }
    std::string_view LineText(int aIndex) const
    {
        return Result.LineText(TextView(), Result.Lines[static_cast<std::size_t>(aIndex)]);
    }
    const TZoFindSpan& Match(int aLineIndex, int aMatch) const
    {
        const TZoFindLine& line = Result.Lines[static_cast<std::size_t>(aLineIndex)];
        return Result.Matches[static_cast<std::size_t>(line.FirstMatch + aMatch)];
    }
};
using TZoFileResultsPtr = std::shared_ptr<TZoFileResults>;

// The results of the current search, one entry per file with matching lines, in the order
// the files were searched in (aOrder), whatever order their tasks finished in.
class TZoFindResults
{
public:
    const std::vector<TZoFileResultsPtr>& Files() const { return FFiles; }
    bool IsEmpty() const { return FFiles.empty(); }
    int FileCount() const { return static_cast<int>(FFiles.size()); }
    int MatchingLineCount() const;

    TZoFileResults* ByEditorId(qint64 aEditorId) const;
    int IndexOf(qint64 aEditorId) const;
    // Replaces the file's entry or inserts it before the first file of a later aOrder;
    // returns its index.
    int Put(TZoFileResultsPtr aFile, int aOrder);
    // False when the file had no entry.
    bool Remove(qint64 aEditorId);
    void Clear();

    // "Found nothing!", or "Found (7) in 2 files".
    QString Caption() const;

private:
    std::vector<TZoFileResultsPtr> FFiles;
    std::vector<int> FOrder;
};

// ---- Row markup --------------------------------------------------------------------------

// A line row: the line without its leading tabs and blanks, cut to a bounded excerpt around
// its first matches (a minified line may hold megabytes), every match bold, or, with a
// non-empty aPreviewReplacement, that text in bold blue in place of each match. The line's
// text is escaped; aMaxBytes bounds the excerpt's UTF-8 length, and no more than about
// aContextBytes of the line come before the first match.
QString FindLineRowHtml(std::string_view aLine, const TZoFindSpan* aMatches, int aMatchCount,
                        const QString& aPreviewReplacement, int aMaxBytes = 600,
                        int aContextBytes = 60);
// A file row: the (already shortened) name with its folder and extension grey, then the
// number of matching lines, all escaped.
QString FindFileRowHtml(const QString& aShownName, int aLineCount);
