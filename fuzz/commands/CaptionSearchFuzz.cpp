// The caption search over any caption and search text: the input is the caption, a newline
// and the search text, both read as UTF-8. Checked for every input: a match's highlight
// text holds exactly one "<b>" before one "</b>" and no other markup; with the tags removed
// and the entities decoded it is the caption again, and the bold part is the text that
// matched; a command matches exactly when the folded search text occurs in the folded
// caption.
#include "commands/CmdSearch.h"
#include "commands/ZoCmd.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void Check(bool aHolds, const char* aWhat)
{
    if (aHolds)
        return;
    std::fprintf(stderr, "caption search: %s\n", aWhat);
    std::abort();
}

// The entities HTML escaping writes; nothing else may follow an "&".
QString DecodeEntities(const QString& aHtml)
{
    QString text;
    for (qsizetype i = 0; i < aHtml.size();) {
        if (aHtml.at(i) != u'&') {
            text.append(aHtml.at(i++));
            continue;
        }
        bool known = false;
        for (const auto& [entity, plain] :
             {std::pair{u"&lt;", u'<'}, std::pair{u"&gt;", u'>'}, std::pair{u"&amp;", u'&'},
              std::pair{u"&quot;", u'"'}}) {
            const QString name = QString::fromUtf16(entity);
            if (QStringView(aHtml).sliced(i).startsWith(name)) {
                text.append(QChar(plain));
                i += name.size();
                known = true;
                break;
            }
        }
        Check(known, "an unescaped '&'");
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    const QByteArray input(reinterpret_cast<const char*>(aData), qsizetype(aSize));
    const qsizetype newline = input.indexOf('\n');
    const QString caption = QString::fromUtf8(newline < 0 ? input : input.left(newline));
    const QString search = newline < 0 ? QString() : QString::fromUtf8(input.mid(newline + 1));

    TZoCmdList list(/*aOwnsObjects*/ true);
    list.Add(std::make_unique<TZoCmd>(QStringLiteral("Id"), QStringLiteral("Cat"), caption,
                                      TAnonAction(), NoShortCut, QString(), true));
    const TCmdSearchResultPtr result = SearchCommands(list, QString(), search, 1);

    const QString folded = FoldAsciiCase(search);
    const qsizetype expected = FoldAsciiCase(caption).indexOf(folded);
    Check(FoldAsciiCase(caption).size() == caption.size(), "folding changed the length");
    Check((result->Items.Count() == 1) == (expected >= 0), "match differs from a plain search");
    if (result->Items.Count() == 0)
        return 0;
    Check(result->Highlights.size() == 1, "one highlight per match");
    const QString& html = result->Highlights.front();
    if (search.isEmpty()) {
        Check(!html.contains(u'<') && DecodeEntities(html) == caption, "plain caption");
        return 0;
    }
    const qsizetype open = html.indexOf(QStringLiteral("<b>"));
    const qsizetype close = html.indexOf(QStringLiteral("</b>"));
    Check(open >= 0 && close > open, "tags present and in order");
    const QString before = html.left(open);
    const QString bold = html.mid(open + 3, close - open - 3);
    const QString after = html.mid(close + 4);
    for (const QString* piece : {&before, &bold, &after})
        Check(!piece->contains(u'<') && !piece->contains(u'>'), "markup outside the tags");
    Check(DecodeEntities(before) + DecodeEntities(bold) + DecodeEntities(after) == caption,
          "stripped and decoded text differs from the caption");
    Check(DecodeEntities(bold) == caption.mid(expected, folded.size()), "bold part is the match");
    Check(FoldAsciiCase(DecodeEntities(bold)) == folded, "bold part folds to the search text");
    return 0;
}
