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
    // Real sheets hold a token per 3.5 to 5 bytes. Room for one per 3 bytes up front spares
    // the growth steps, each of which copied the list into fresh memory: on a 5 MB sheet the
    // page faults of those copies and of a final shrink cost ten times the tokenizing itself.
    // Fresh room that is never written is never backed by memory.
    list->Tokens.reserve(aText.size() / 3 + 16);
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
            // A sheet's list lives as long as its text. On a sparse sheet (long comments, data
            // URLs) most of the room stays unused, and room reused from freed lists is backed
            // though unwritten here: it goes, at the cost of one copy.
            if (list->Tokens.capacity() - list->Tokens.size() > list->Tokens.size() / 2)
                list->Tokens.shrink_to_fit();
            return list;
        }
    }
}
