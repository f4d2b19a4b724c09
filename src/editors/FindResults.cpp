/*
 * Holds the per-file search results in two parallel vectors sorted by search order, and turns them
 * into a caption and row markup. Lookups go through IndexOf, a linear scan by editor id, and Put
 * and Remove use it to find the slot they change in both vectors. The row functions at the end
 * keep no results: they take bytes, match spans or a name and return escaped rich text.
 */
#include "editors/FindResults.h"

#include "lang/ZoStrUtils.h"
#include "toolkit/ZoUiUtils.h"

#include <algorithm>

// ---- TZoFindResults ----------------------------------------------------------------------

int TZoFindResults::MatchingLineCount() const
{
    int count = 0;
    for (const TZoFileResultsPtr& file : FFiles)
        count += file->LineCount();
    return count;
}

// The pointer is borrowed from the entry's shared pointer, so replacing or removing that entry can
// free the object behind it.
TZoFileResults* TZoFindResults::ByEditorId(qint64 aEditorId) const
{
    const int index = IndexOf(aEditorId);
    return index < 0 ? nullptr : FFiles[static_cast<std::size_t>(index)].get();
}

int TZoFindResults::IndexOf(qint64 aEditorId) const
{
    for (std::size_t i = 0; i < FFiles.size(); ++i)
        if (FFiles[i]->EditorId == aEditorId)
            return static_cast<int>(i);
    return -1;
}

int TZoFindResults::Put(TZoFileResultsPtr aFile, int aOrder)
{
    const int existing = IndexOf(aFile->EditorId);
    // A replaced entry keeps its slot and is not moved, so its new order must still fit between
    // its neighbours: the search below needs FOrder sorted.
    if (existing >= 0) {
        FFiles[static_cast<std::size_t>(existing)] = std::move(aFile);
        FOrder[static_cast<std::size_t>(existing)] = aOrder;
        return existing;
    }
    // Equal orders stay in order of arrival: with orders 0, 2, 2, 5, a new 2 goes to index 3,
    // before the 5.
    const auto at = std::upper_bound(FOrder.begin(), FOrder.end(), aOrder);
    // Taken before the insert, which invalidates the iterator; the file then goes to the same
    // index as its order.
    const auto index = at - FOrder.begin();
    FOrder.insert(at, aOrder);
    FFiles.insert(FFiles.begin() + index, std::move(aFile));
    return static_cast<int>(index);
}

bool TZoFindResults::Remove(qint64 aEditorId)
{
    const int index = IndexOf(aEditorId);
    if (index < 0)
        return false;
    FFiles.erase(FFiles.begin() + index);
    FOrder.erase(FOrder.begin() + index);
    return true;
}

void TZoFindResults::Clear()
{
    FFiles.clear();
    FOrder.clear();
}

QString TZoFindResults::Caption() const
{
    // Lines decide, not entries: files stored without matching lines still give the "nothing"
    // caption.
    const int lines = MatchingLineCount();
    if (lines == 0)
        return QStringLiteral("Found nothing!");
    const int files = FileCount();
    return QStringLiteral("Found (%1) in %2 file%3")
        .arg(lines)
        .arg(files)
        .arg(files > 1 ? QStringLiteral("s") : QString());
}

// ---- Row markup ----------------------------------------------------------------------------

namespace {

QString Escaped(std::string_view aBytes)
{
    // Callers cut only at character starts, since half a UTF-8 sequence would decode to
    // replacement characters.
    return EscapeHtml(QString::fromUtf8(aBytes.data(), static_cast<qsizetype>(aBytes.size())));
}

} // namespace

QString FindLineRowHtml(std::string_view aLine, const TZoFindSpan* aMatches, int aMatchCount,
                        const QString& aPreviewReplacement, int aMaxBytes, int aContextBytes)
{
    std::size_t indent = 0;
    while (indent < aLine.size() && (aLine[indent] == '\t' || aLine[indent] == ' '))
        ++indent;
    const std::string_view line = aLine.substr(indent);
    // Matches as offsets into the shown line; a match inside the indent shows from its end.
    auto spanOf = [&](int aIndex) {
        // With an indent of 4, a match at byte 2 of length 5 becomes 0 to 3; one wholly inside the
        // indent becomes empty at 0.
        const std::size_t start = static_cast<std::size_t>(aMatches[aIndex].BytePos);
        const std::size_t end = start + static_cast<std::size_t>(aMatches[aIndex].ByteLen);
        return std::pair<std::size_t, std::size_t>(std::max(start, indent) - indent,
                                                   std::max(end, indent) - indent);
    };

    // Some context before the first match, and no more than aMaxBytes in all.
    const std::size_t context = static_cast<std::size_t>(std::max(aContextBytes, 1));
    // The quarter of slack avoids cutting off just a few bytes: with a context of 60, a first
    // match at byte 75 shows the line from its start, while one at 76 starts the excerpt around
    // byte 16.
    std::size_t from = 0;
    if (aMatchCount > 0 && spanOf(0).first > context + context / 4)
        from = Utf8SnapToCharStart(line, spanOf(0).first - context);
    std::size_t to = line.size();
    if (to - from > static_cast<std::size_t>(aMaxBytes))
        to = Utf8SnapToCharStart(line, from + static_cast<std::size_t>(aMaxBytes));

    QString html;
    if (from > 0)
        html += QStringLiteral("…");
    // The first byte of the line not written yet; each match first writes the plain text between
    // here and its start.
    std::size_t at = from;
    for (int i = 0; i < aMatchCount; ++i) {
        const auto [start, end] = spanOf(i);
        // Overlaps a match already written, or begins before the excerpt.
        if (start < at)
            continue;
        // Matches must come in ascending order for this to end the loop. An empty match at the
        // very end of an uncut line still passes, so its replacement is shown.
        if (start > to || (start == to && to < line.size()))
            break; // past the excerpt
        const std::size_t shownEnd = std::min(end, to);
        html += Escaped(line.substr(at, start - at));
        // The replacement is written whole and does not count towards aMaxBytes. Without one, an
        // empty match adds no markup.
        if (!aPreviewReplacement.isEmpty())
            html += QStringLiteral("<b><font color=#0000ff>") + EscapeHtml(aPreviewReplacement) +
                    QStringLiteral("</font></b>");
        else if (shownEnd > start)
            html += QStringLiteral("<b>") + Escaped(line.substr(start, shownEnd - start)) +
                    QStringLiteral("</b>");
        at = shownEnd;
    }
    html += Escaped(line.substr(at, to - at));
    if (to < line.size())
        html += QStringLiteral("…");
    return html;
}

QString FindFileRowHtml(const QString& aShownName, int aLineCount)
{
    static const QString grey = QStringLiteral("<font color=#808080>%1</font>");
    // Without a slash this is -1, so the folder is empty and the name is the whole string.
    // "css/site.min.css" splits into "css/", "site.min" and ".css".
    const qsizetype slash = aShownName.lastIndexOf(QLatin1Char('/'));
    const QString folder = aShownName.left(slash + 1);
    QString name = aShownName.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString ext;
    // A dot in first place starts no extension: ".htaccess" stays whole as the name.
    if (dot > 0) {
        ext = name.mid(dot);
        name.truncate(dot);
    }
    QString html;
    if (!folder.isEmpty())
        html += grey.arg(EscapeHtml(folder));
    html += EscapeHtml(name);
    if (!ext.isEmpty())
        html += grey.arg(EscapeHtml(ext));
    html += QStringLiteral(" ") + grey.arg(QStringLiteral("<b>(%1)</b>").arg(aLineCount));
    return html;
}
