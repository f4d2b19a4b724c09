// The CSS tokenizer and the start-tag tokenizer on arbitrary bytes: no crash or hang, and
// the tokens tile the text from the first character after the leading blanks to the end,
// each position inside the text.

#include "../FuzzCheck.h"

#include "lang/CSSTokenizer.h"
#include "lang/ZoHtmlStartTagTokenizer.h"
#include "lang/ZoStrUtils.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Position of the first character after the leading characters of code 1 to 32.
int FirstTokenPos(std::string_view aText)
{
    int pos = 1;
    for (char c : aText) {
        if (c == '\0' || static_cast<unsigned char>(c) > 0x20)
            break;
        ++pos;
    }
    return pos;
}

template <class TTokenizer, class TGetToken>
void CheckTiling(TTokenizer& aTokenizer, TGetToken aGetToken, std::string_view aText)
{
    const int length = Utf8Length(aText);
    int expectedStart = FirstTokenPos(aText);
    int tokens = 0;
    for (;;) {
        const bool more = aTokenizer.NextToken();
        const auto& token = aGetToken(aTokenizer);
        if (!more && (aTokenizer.Empty && token.StartPos != expectedStart))
            break; // the end: no new token was read
        ++tokens;
        FUZZ_CHECK(tokens <= 2 * length + 2); // empty quoted values take no character
        FUZZ_CHECK(token.StartPos == expectedStart);
        FUZZ_CHECK(token.EndPos >= token.StartPos - 1 && token.EndPos <= length);
        expectedStart = token.EndPos + 1;
        if (!more)
            break;
    }
    FUZZ_CHECK(aTokenizer.Empty);
    FUZZ_CHECK(expectedStart == length + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    const std::string_view text(reinterpret_cast<const char*>(aData), aSize);
    for (bool convert : {false, true}) {
        TCSSTokenizer css(text, convert);
        CheckTiling(
            css, [](const TCSSTokenizer& aT) -> const TCSSToken& { return aT.Token; }, text);
    }
    TZoHtmlStartTagTokenizer tag(text);
    CheckTiling(
        tag, [](const TZoHtmlStartTagTokenizer& aT) -> const TZoHtmlToken& { return aT.Token; },
        text);
    return 0;
}
