#include "lang/DIHtmlCharRefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::string Decoded(std::string_view aRaw, bool aInAttribute)
{
    std::string out;
    AppendHtmlDecoded(out, aRaw, aInAttribute);
    return out;
}

TEST(DIHtmlCharRefs, TableIsTheFullSortedList)
{
    ASSERT_EQ(std::size(HtmlNamedCharRefs), 2231u);
    EXPECT_TRUE(std::is_sorted(std::begin(HtmlNamedCharRefs), std::end(HtmlNamedCharRefs),
                               [](const THtmlNamedCharRef& a, const THtmlNamedCharRef& b) {
                                   return a.Name < b.Name;
                               }));
    // Every name is reachable through the lookup.
    for (const THtmlNamedCharRef& ref : HtmlNamedCharRefs) {
        const TCharRefMatch match = FindHtmlNamedCharRef(ref.Name);
        ASSERT_EQ(match.Len, ref.Name.size()) << ref.Name;
        EXPECT_EQ(match.Value, ref.Value) << ref.Name;
    }
}

TEST(DIHtmlCharRefs, TextDecoding)
{
    struct TCase
    {
        const char* Raw;
        const char* Expected;
    };
    const TCase cases[] = {
        {"&amp;", "&"},
        {"&copy", "\u00A9"},
        {"&copy;", "\u00A9"},
        {"&notit;", "\u00ACit;"},          // longest legacy name without ";"
        {"&notin;", "\u2209"},
        {"&CounterClockwiseContourIntegral;", "\u2233"},
        {"&NotEqualTilde;", "\u2242\u0338"}, // two code points
        {"&fjlig;", "fj"},
        {"&bogus;", "&bogus;"},
        {"& b", "& b"},
        {"&", "&"},
        {"&#65;", "A"},
        {"&#65 ", "A "},
        {"&#65x", "Ax"},
        {"&#x20AC;", "\u20AC"},
        {"&#X20ac;", "\u20AC"},
        {"&#128;", "\u20AC"},              // windows-1252
        {"&#x9F;", "\u0178"},
        {"&#x81;", "\u0081"},              // undefined in windows-1252: kept
        {"&#x10000;", "\U00010000"},       // above U+FFFF, intact
        {"&#x1F600;", "\U0001F600"},
        {"&#0;", "\uFFFD"},
        {"&#xD800;", "\uFFFD"},
        {"&#x110000;", "\uFFFD"},
        {"&#99999999999999999999;", "\uFFFD"},
        {"&#;", "&#;"},
        {"&#x;", "&#x;"},
        {"a&lt;b&gt;c", "a<b>c"},
        // The references that grow most when decoded, back to back.
        {"&nLt;&nLt;&nLt;&nLt;&nLt;", "\u226A\u20D2\u226A\u20D2\u226A\u20D2\u226A\u20D2\u226A\u20D2"},
        {"\xC3\xA9&amp;\xF0\x9F\x98\x80", "\xC3\xA9&\xF0\x9F\x98\x80"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Decoded(c.Raw, false), c.Expected) << c.Raw;
}

TEST(DIHtmlCharRefs, AttributeValuesKeepLegacyNamesBeforeNameCharacters)
{
    EXPECT_EQ(Decoded("&copy=1", true), "&copy=1");
    EXPECT_EQ(Decoded("&copyx", true), "&copyx");
    EXPECT_EQ(Decoded("&copy;=1", true), "\u00A9=1");
    EXPECT_EQ(Decoded("&copy 1", true), "\u00A9 1");
    EXPECT_EQ(Decoded("&copy", true), "\u00A9");
    EXPECT_EQ(Decoded("?a=1&amp;b=2&lang=en", true), "?a=1&b=2&lang=en");
    // In text the longest match is always taken.
    EXPECT_EQ(Decoded("&copy=1", false), "\u00A9=1");
}

TEST(DIHtmlCharRefs, CompactingTurnsWhiteSpaceRunsIntoOneSpace)
{
    std::string out;
    AppendHtmlDecodedCompact(out, "A \t\n B&#32;&#10;C&nbsp;", true);
    EXPECT_EQ(out, "A B C\u00A0");
    out = "x ";
    AppendHtmlDecodedCompact(out, "  y", false);
    EXPECT_EQ(out, "x y");
    out.clear();
    AppendHtmlDecodedCompact(out, "&amp; ", false);
    EXPECT_EQ(out, "&amp; ");
}

} // namespace
