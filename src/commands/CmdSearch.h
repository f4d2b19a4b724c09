// The search over command captions that the searchable menu runs on every keystroke.
//
// Rule: a command matches when the search text, folded to lower case (A to Z only), occurs
// in its caption folded the same way; commands come in catalogue order; only the first
// occurrence is marked. Folding keeps lengths, so the marked part is exactly the caption's
// own matched text in its own letter case.
//
// Each search makes a result of its own that nothing changes afterwards: the menu shows one
// result and runs the commands of the rows it shows, whatever searches follow.
#pragma once

#include "commands/ZoCmdList.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

class TZoCmd;

struct TCmdSearchResult
{
    // Which search this is: a later search has a larger number.
    quint64 Generation = 0;
    // Empty: every category was searched.
    QString Category;
    // Trimmed by the caller; empty matches every command searched.
    QString SearchStr;
    // The matches, in catalogue order.
    TZoCmdList Items{/*aOwnsObjects*/ false};
    // One per match: the caption as HTML, its own text escaped, the match between "<b>"
    // and "</b>".
    std::vector<QString> Highlights;
};
using TCmdSearchResultPtr = std::shared_ptr<const TCmdSearchResult>;

// The position (UTF-16 units) of the first occurrence of aFoldedSearch in aFoldedCaption;
// -1 when there is none. Both are folded with FoldAsciiCase; an empty search matches at 0.
qsizetype MatchCaption(QStringView aFoldedCaption, QStringView aFoldedSearch);

// aCmd's caption as HTML with aLen units from aPos in bold; everything escaped.
QString HighlightCaption(const TZoCmd& aCmd, qsizetype aPos, qsizetype aLen);

// Searches aCatalogue, limited to the commands of aCategory unless it is empty (exact,
// case-sensitive comparison).
TCmdSearchResultPtr SearchCommands(const TZoCmdList& aCatalogue, const QString& aCategory,
                                   const QString& aSearchStr, quint64 aGeneration);
