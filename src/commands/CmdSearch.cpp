/*
 * Filters a command list by category and caption text and builds the marked-up captions for the
 * matches. SearchCommands folds the search text once and compares it with each command's folded
 * caption. Every hit adds one entry to Items and one to Highlights, so the same index in both
 * means the same command.
 */
#include "commands/CmdSearch.h"

#include "commands/ZoCmd.h"

qsizetype MatchCaption(QStringView aFoldedCaption, QStringView aFoldedSearch)
{
    return aFoldedCaption.indexOf(aFoldedSearch, 0, Qt::CaseSensitive);
}

QString HighlightCaption(const TZoCmd& aCmd, qsizetype aPos, qsizetype aLen)
{
    const QStringView caption(aCmd.Caption());
    const QStringView before = caption.first(aPos);
    const QStringView match = caption.sliced(aPos, aLen);
    const QStringView after = caption.sliced(aPos + aLen);
    QString html;
    if (aCmd.CaptionIsPlainHtml()) {
        // The 7 extra characters are "<b>" (3) and "</b>" (4).
        html.reserve(caption.size() + 7);
        html.append(before).append(u"<b>").append(match).append(u"</b>").append(after);
        return html;
    }
    // The pieces are escaped separately, because positions count unescaped characters and the
    // added tags must stay markup.
    html.append(before.toString().toHtmlEscaped())
        .append(u"<b>")
        .append(match.toString().toHtmlEscaped())
        .append(u"</b>")
        .append(after.toString().toHtmlEscaped());
    return html;
}

TCmdSearchResultPtr SearchCommands(const TZoCmdList& aCatalogue, const QString& aCategory,
                                   const QString& aSearchStr, quint64 aGeneration)
{
    auto result = std::make_shared<TCmdSearchResult>();
    result->Generation = aGeneration;
    result->Category = aCategory;
    result->SearchStr = aSearchStr;
    const QString folded = FoldAsciiCase(aSearchStr);
    result->Highlights.reserve(std::size_t(aCatalogue.Count()));
    for (TZoCmd* cmd : aCatalogue) {
        if (!aCategory.isEmpty() && cmd->Category() != aCategory)
            continue;
        if (folded.isEmpty()) {
            result->Items.Add(cmd);
            result->Highlights.push_back(cmd->EscapedCaption());
            continue;
        }
        const qsizetype pos = MatchCaption(cmd->FoldedCaption(), folded);
        if (pos < 0)
            continue;
        result->Items.Add(cmd);
        // The folded length fits the original caption because folding keeps lengths.
        result->Highlights.push_back(HighlightCaption(*cmd, pos, folded.size()));
    }
    return result;
}
