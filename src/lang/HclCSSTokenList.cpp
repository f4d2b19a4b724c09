#include "lang/HclCSSTokenList.h"

bool THclCSSTokenList::BracesBalance() const
{
    std::ptrdiff_t depth = 0;
    for (const TCssTokenSpan& token : Tokens) {
        if (token.CType == ctBlockStart)
            ++depth;
        else if (token.CType == ctBlockEnd)
            --depth;
    }
    return depth == 0;
}

std::unique_ptr<THclCSSTokenList> TokenizeCss(std::string_view aText, std::int64_t aRevision,
                                              const std::atomic<bool>* aCancel)
{
    auto list = std::make_unique<THclCSSTokenList>();
    list->Revision = aRevision;
    TCSSTokenizer tokenizer(aText, /*aConvertNumbers*/ false);
    for (;;) {
        const bool more = tokenizer.NextToken();
        // The last call fills a token only for white space that runs to the end.
        if (more || tokenizer.Token.CType == ctSpace)
            list->Tokens.push_back(
                {tokenizer.Token.CType, tokenizer.Token.StartPos, tokenizer.Token.EndPos});
        // Checked between tokens: a cancelled parse stops at the next one.
        if (aCancel && aCancel->load(std::memory_order_relaxed))
            return nullptr;
        if (!more) {
            // Growth left up to twice the room; a sheet's list lives as long as its text.
            list->Tokens.shrink_to_fit();
            return list;
        }
    }
}
