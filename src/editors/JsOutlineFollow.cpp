/*
 * Keeps the outline's declarations as a flat list of byte spans, each parent directly before its
 * nested declarations. Install rebuilds the list through the recursive Add, Edit then shifts the
 * offsets with each text change, and TokenAt and SpanOf read them. Edits must arrive in the order
 * they happened, since each position refers to the text left by the one before.
 */
#include "editors/JsOutlineFollow.h"

#include "editors/ZoCodeEditor.h"
#include "lang/ZoJsParser.h"

void TJsOutlineFollow::Install(const TZoTokenList* aTokens, const TzoCodeEditor& aEditor)
{
    FSpans.clear();
    if (aTokens)
        Add(*aTokens, aEditor);
}

void TJsOutlineFollow::Add(const TZoTokenList& aTokens, const TzoCodeEditor& aEditor)
{
    for (const TZoToken* item : aTokens) {
        const auto* token = static_cast<const TZoJsToken*>(item);
        // An index, not a reference: the recursive Add can reallocate FSpans.
        const int index = int(FSpans.size());
        // Token positions count from 1, editor positions from 0.
        FSpans.push_back({token, aEditor.CharPosToBytePos(token->PosStart - 1),
                          aEditor.CharPosToBytePos(token->PosEnd - 1),
                          aEditor.CharPosToBytePos(token->DefEndPos - 1), 0});
        if (token->Children)
            Add(*token->Children, aEditor);
        FSpans[std::size_t(index)].SubtreeEnd = int(FSpans.size());
    }
}

void TJsOutlineFollow::Edit(bool aInserted, int aPosition, int aLength)
{
    if (aInserted) {
        // Text typed at a declaration's start goes before it; at its end, after it.
        for (TSpan& span : FSpans) {
            if (span.Start >= aPosition)
                span.Start += aLength;
            if (span.NameEnd > aPosition)
                span.NameEnd += aLength;
            if (span.DefEnd > aPosition)
                span.DefEnd += aLength;
        }
        return;
    }
    const int end = aPosition + aLength;
    // Deleting 4 bytes at 10 moves offset 20 to 16, while 12, inside the deleted part, falls back
    // to 10.
    auto move = [aPosition, end, aLength](int& aPos) {
        if (aPos >= end)
            aPos -= aLength;
        else if (aPos > aPosition)
            aPos = aPosition;
    };
    for (TSpan& span : FSpans) {
        move(span.Start);
        move(span.NameEnd);
        move(span.DefEnd);
    }
}

const TZoJsToken* TJsOutlineFollow::TokenAt(int aBytePos) const
{
    const TZoJsToken* found = nullptr;
    std::size_t first = 0;
    std::size_t last = FSpans.size();
    while (first < last) {
        std::size_t i = first;
        // Skips a whole subtree at once; DefEnd itself still counts as inside, so the earlier of
        // two touching siblings wins.
        while (i < last && (FSpans[i].Start > aBytePos || aBytePos > FSpans[i].DefEnd))
            i = std::size_t(FSpans[i].SubtreeEnd);
        if (i >= last)
            break;
        found = FSpans[i].Token;
        // Narrows the search to the nested declarations; if none holds the position, found stays
        // the parent.
        first = i + 1;
        last = std::size_t(FSpans[i].SubtreeEnd);
    }
    return found;
}

const TJsOutlineFollow::TSpan* TJsOutlineFollow::SpanOf(const TZoJsToken* aToken) const
{
    for (const TSpan& span : FSpans)
        if (span.Token == aToken)
            return &span;
    return nullptr;
}
