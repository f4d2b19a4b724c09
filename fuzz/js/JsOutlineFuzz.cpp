// The outline JSON to tokens conversion on arbitrary bytes: no crash at any depth, every
// position inside the text, every child inside its parent, nesting within the limit.
// The input is the JSON, then a NUL byte and the source text; without a NUL the JSON is its
// own source text.

#include "lang/ZoJsParser.h"
#include "lang/ZoStrUtils.h"
#include "../FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void CheckList(const TZoTokenList& aList, int aLow, int aHigh, int aDepth)
{
    for (const TZoToken* item : aList) {
        FUZZ_CHECK(aDepth <= JsOutlineMaxDepth);
        const auto& token = static_cast<const TZoJsToken&>(*item);
        FUZZ_CHECK(token.PosStart >= aLow);
        FUZZ_CHECK(token.PosStart <= token.PosEnd);
        FUZZ_CHECK(token.PosEnd <= token.DefEndPos);
        FUZZ_CHECK(token.DefEndPos <= aHigh);
        FUZZ_CHECK(token.Name.compare(0, 4, "_va_") != 0);
        if (token.Children)
            CheckList(*token.Children, token.PosStart, token.DefEndPos, aDepth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string_view input(reinterpret_cast<const char*>(aData), aSize);
    const std::size_t nul = input.find('\0');
    const std::string_view json = input.substr(0, nul);
    const std::string_view text = nul == std::string_view::npos ? input : input.substr(nul + 1);
    if (const auto list = JsAstJsonToTokens(json, text))
        CheckList(*list, 1, Utf8Length(text) + 1, 1);
    return 0;
}
