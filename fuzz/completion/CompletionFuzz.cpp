// Completion at a random caret of random text, as CSS and as HTML: every context's span
// lies inside the text, its target is the text's own characters at that span, and the
// span's ends fall on character boundaries, so that accepting an item never cuts a UTF-8
// sequence. An HTML context read with the model of the text before a keystroke is the one
// the model of the text itself gives. Input whose first byte is '!' is provider data
// instead: every property's values are expanded, and macros that refer to each other must
// still end.
#include "lang/CodeCompItemsProviders.h"
#include "lang/CodeCompleteIntf.h"
#include "lang/HclCSSTokenList.h"
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"
#include "lang/ZoStrUtils.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool aCondition)
{
    if (!aCondition)
        std::abort();
}

void CheckContext(const TCodeCompContext& aContext, std::string_view aText, int aCharPos)
{
    const int length = Utf8Length(aText);
    if (aContext.TargetToken.empty()) {
        if (aContext.TargetStart >= 0)
            Check(aContext.TargetStart == aCharPos && aContext.TargetEnd == aCharPos);
        return;
    }
    Check(aContext.TargetStart >= 1 && aContext.TargetEnd >= aContext.TargetStart &&
          aContext.TargetEnd <= length);
    Check(MakeCodeCompTextReader(aText)(aContext.TargetStart, aContext.TargetEnd) ==
          aContext.TargetToken);
    const std::size_t from = Utf8CharIndexToByteOffset(aText, aContext.TargetStart - 1);
    const std::size_t to = Utf8CharIndexToByteOffset(aText, aContext.TargetEnd);
    Check(from == aText.size() || Utf8IsCharStart(aText, from));
    Check(to == aText.size() || Utf8IsCharStart(aText, to));
    // The match string is a prefix of the target.
    Check(aContext.TargetToken.compare(0, aContext.MatchStr.size(), aContext.MatchStr) == 0);
}

bool SameContext(const TCodeCompContext& aLeft, const TCodeCompContext& aRight)
{
    const auto same = [](const TCodeCompContext& aL, const TCodeCompContext& aR) {
        return aL.TargetTokenType == aR.TargetTokenType && aL.TargetToken == aR.TargetToken &&
               aL.MatchStr == aR.MatchStr && aL.TargetStart == aR.TargetStart &&
               aL.TargetEnd == aR.TargetEnd && aL.TerminatingChars == aR.TerminatingChars &&
               aL.AllowBlankToken == aR.AllowBlankToken;
    };
    if (!same(aLeft, aRight) || (aLeft.Parent == nullptr) != (aRight.Parent == nullptr))
        return false;
    return !aLeft.Parent || same(*aLeft.Parent, *aRight.Parent);
}

void FuzzProviderData(std::string_view aData)
{
    const TCssCodeCompItemsProvider provider(aData);
    const THtmlCodeCompItemsProvider html(aData, aData);
    TCodeCompContext context;
    context.Parent = std::make_unique<TCodeCompContext>();
    for (const char* name : {"a", "b", "p", "color", ""}) {
        context.Parent->TargetToken = name;
        for (TCodeCompTokenType type : {cttCssPropName, cttCssPropValue, cttHtmlStartTagName,
                                        cttHtmlTagAttrName}) {
            context.TargetTokenType = type;
            TCodeCompItemList items;
            provider.QueryCodeCompItems(context, nullptr, items);
            html.QueryCodeCompItems(context, nullptr, items);
            items.SortCodeCompItems("a");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    if (aSize < 2)
        return 0;
    if (aData[0] == '!') {
        FuzzProviderData(std::string_view(reinterpret_cast<const char*>(aData) + 1, aSize - 1));
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(aData) + 1, aSize - 1);
    const int length = Utf8Length(text);
    const int caret = aData[0] % (length + 1); // 0-based, in code points
    const TCodeCompTextReader reader = MakeCodeCompTextReader(text);

    const auto tokens = TokenizeCss(text, 1);
    TCodeCompContext css;
    if (ParseCssCodeCompleteContext(*tokens, reader, caret + 1, css)) {
        CheckContext(css, text, caret + 1);
        if (css.Parent && !css.Parent->TargetToken.empty())
            CheckContext(*css.Parent, text, caret + 1);
    }

    TZoHtmlNodeList model(true);
    std::string html;
    TMyHtmlParser parser;
    parser.ParseHtml({}, text, html, &model, nullptr, nullptr, nullptr);
    THtmlCodeCompContextParser htmlContexts;
    TCodeCompContext tag;
    const bool tagOk = htmlContexts.ParseCodeCompleteContext(tag, caret + 1, reader, model);
    if (tagOk)
        CheckContext(tag, text, caret + 1);

    // As if the character at aUnchanged was just typed: with the model of the text before
    // it, the tag read from the text is the one the model of the text itself gives.
    const int unchanged = (aData[0] / 2 + static_cast<int>(text.size())) % (caret + 1);
    const std::size_t typedAt = Utf8CharIndexToByteOffset(text, unchanged);
    const std::string before =
        text.substr(0, typedAt) + text.substr(Utf8CharIndexToByteOffset(text, unchanged + 1));
    TZoHtmlNodeList beforeModel(true);
    parser.ParseHtml({}, before, html, &beforeModel, nullptr, nullptr, nullptr);
    TCodeCompContext typed;
    if (htmlContexts.ParseCodeCompleteContext(typed, caret + 1, reader, beforeModel, unchanged)) {
        CheckContext(typed, text, caret + 1);
        Check(tagOk && SameContext(typed, tag));
    }
    return 0;
}
