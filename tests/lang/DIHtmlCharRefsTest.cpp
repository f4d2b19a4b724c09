/*
 * Holds the decoder of HTML character references against fixed examples and against a second,
 * plainly written decoder. The table of names is checked first, because both decoders depend on it
 * and a gap there would not show up when they are compared. After the fixed cases for text,
 * attributes and white space, the same raw text goes through both decoders and the results must be
 * equal. That comparison runs over all names at several offsets and cut lengths, then over texts
 * put together from a fixed pseudo-random sequence.
 */
#include "lang/DIHtmlCharRefs.h"

#include <gtest/gtest.h>

#include "lang/ZoStrUtils.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>

namespace {

// The decoder appends to its output, so a fresh string is needed to see the result of one call
// alone.
std::string Decoded(std::string_view aRaw, bool aInAttribute)
{
    std::string out;
    AppendHtmlDecoded(out, aRaw, aInAttribute);
    return out;
}

TEST(DIHtmlCharRefs, TableIsTheFullSortedList)
{
    ASSERT_EQ(std::size(HtmlNamedCharRefs), 2231u);
    // The plain decoder below finds its candidates with a binary search by first byte, which is
    // valid only on a sorted table.
    EXPECT_TRUE(std::is_sorted(std::begin(HtmlNamedCharRefs), std::end(HtmlNamedCharRefs),
                               [](const THtmlNamedCharRef& a, const THtmlNamedCharRef& b) {
                                   return a.Name < b.Name;
                               }));
    // Every name is reachable through the lookup.
    for (const THtmlNamedCharRef& ref : HtmlNamedCharRefs) {
        const TCharRefMatch match = FindHtmlNamedCharRef(ref.Name);
        // The full length proves that the longest name wins: a lookup of "notin;" must not stop at
        // "not".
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
    // Numeric references end at the first character that is no digit, and a ";" is taken in if it
    // stands there: "&#65 " keeps its space. Without digits the text stays as it is. Decoding can
    // make a text longer: "&nLt;" has 5 bytes but gives two code points of 3 bytes each, so five
    // of them turn 25 bytes into 30.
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

// In an attribute value, a name without ";" stays undecoded when a letter, a digit or "=" follows,
// which keeps query strings in addresses intact. A closing ";", a space or the end of the value
// lets it decode.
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
    // White space that comes out of references is folded too, so "&#32;&#10;" becomes one space.
    // The no-break space is not counted as white space and survives.
    AppendHtmlDecodedCompact(out, "A \t\n B&#32;&#10;C&nbsp;", true);
    EXPECT_EQ(out, "A B C\u00A0");
    // Folding looks at what the output already holds: it ends in a space, so the two leading
    // spaces of the new piece add nothing.
    out = "x ";
    AppendHtmlDecodedCompact(out, "  y", false);
    EXPECT_EQ(out, "x y");
    out.clear();
    // With false as the last argument, white space is still folded but references stay as written.
    AppendHtmlDecodedCompact(out, "&amp; ", false);
    EXPECT_EQ(out, "&amp; ");
}

// The decoding rules written out plainly, byte by byte and with a linear search of the
// table, to hold the word-at-a-time decoder against.
std::string PlainlyDecoded(std::string_view aRaw, bool aInAttribute)
{
    std::string out;
    std::size_t i = 0;
    while (i < aRaw.size()) {
        if (aRaw[i] != '&') {
            out += aRaw[i++];
            continue;
        }
        // The view starts behind the "&", so the lengths found in it need one more when i is moved
        // on.
        const std::string_view rest = aRaw.substr(i + 1);
        if (!rest.empty() && rest[0] == '#') {
            std::size_t j = 1;
            const bool hex = j < rest.size() && (rest[j] == 'x' || rest[j] == 'X');
            if (hex)
                ++j;
            const std::size_t first = j;
            std::uint64_t value = 0;
            for (; j < rest.size(); ++j) {
                const char ch = rest[j];
                int digit = -1;
                if (ch >= '0' && ch <= '9')
                    digit = ch - '0';
                else if (hex && ch >= 'a' && ch <= 'f')
                    digit = ch - 'a' + 10;
                else if (hex && ch >= 'A' && ch <= 'F')
                    digit = ch - 'A' + 10;
                if (digit < 0)
                    break;
                // Stops at 0x110000, one past the last code point. However many digits follow, the
                // value stays there without overflowing, and it becomes U+FFFD below.
                value = std::min<std::uint64_t>(
                    value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit), 0x110000);
            }
            // No digit was read, so just the "&" is copied and the characters behind it are
            // handled as ordinary text.
            if (j == first) {
                out += aRaw[i++];
                continue;
            }
            if (j < rest.size() && rest[j] == ';')
                ++j;
            // Replacements for the code points 0x80 to 0x9F, indexed by their distance from 0x80:
            // 128 takes entry 0, the euro sign, and 0x9F takes entry 31. Entries equal to their
            // own code point leave it unchanged.
            static const char32_t windows1252[32] = {
                0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
            auto cp = static_cast<char32_t>(value);
            if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                cp = 0xFFFD;
            else if (cp >= 0x80 && cp <= 0x9F)
                cp = windows1252[cp - 0x80];
            Utf8Append(out, cp);
            i += 1 + j;
            continue;
        }
        // The table is sorted, so the names that start with the same byte stand together.
        const THtmlNamedCharRef* best = nullptr;
        // The search compares an entry with the key and the key with an entry, so the comparison
        // has to take both types on either side. An "&" at the very end gives an empty key, which
        // finds no name.
        const auto [first, last] = std::equal_range(
            std::begin(HtmlNamedCharRefs), std::end(HtmlNamedCharRefs), rest.substr(0, 1),
            [](const auto& a, const auto& b) {
                const auto lead = [](const auto& x) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(x)>, THtmlNamedCharRef>)
                        return x.Name.substr(0, 1);
                    else
                        return std::string_view(x);
                };
                return lead(a) < lead(b);
            });
        // Keeps the longest name that the text begins with. The substr call shortens itself near
        // the end of the text, so a name longer than the rest simply does not match.
        for (auto ref = first; ref != last; ++ref)
            if (rest.substr(0, ref->Name.size()) == ref->Name &&
                (!best || ref->Name.size() > best->Name.size()))
                best = &*ref;
        // The length test comes first because the next character may be read only if there is one.
        // When the rule applies, the match is dropped altogether and no shorter name is tried.
        if (best && aInAttribute && best->Name.back() != ';' && best->Name.size() < rest.size()) {
            const char next = rest[best->Name.size()];
            // Setting bit 0x20 folds ASCII capitals to small letters, so one range covers both.
            // Bytes beyond ASCII stay outside it.
            if ((next >= '0' && next <= '9') || ((next | 0x20) >= 'a' && (next | 0x20) <= 'z') ||
                next == '=')
                best = nullptr;
        }
        if (!best) {
            out += aRaw[i++];
            continue;
        }
        out += best->Value;
        i += 1 + best->Name.size();
    }
    return out;
}

TEST(DIHtmlCharRefs, EveryNameDecodesAtEveryOffsetAndCutShort)
{
    // The decoder reads whole words: an "&" anywhere in a word, a name at the very end of
    // the text or cut off by it, must read as it does byte by byte.
    for (const THtmlNamedCharRef& ref : HtmlNamedCharRefs) {
        // Ten offsets move the "&" through all places of an eight-byte word and on into the next
        // one.
        for (std::size_t offset = 0; offset <= 9; ++offset) {
            // Odd offsets are filled with ASCII and even ones with lone 0xC3 bytes. These are not
            // valid UTF-8 on their own, and they must still pass through unchanged.
            const std::string lead(offset, offset % 2 ? 'a' : '\xC3');
            // The tails cover the end of the text, a space, the two kinds of character that hold
            // back a legacy name in attributes, and a multi-byte character.
            for (const std::string tail : {"", " x", "=", "z;", "\xE2\x82\xAC"}) {
                const std::string raw = lead + "&" + std::string(ref.Name) + tail;
                for (const bool attribute : {false, true})
                    ASSERT_EQ(Decoded(raw, attribute), PlainlyDecoded(raw, attribute)) << raw;
            }
            // Cuts the name at each length short of the full one. Some of these pieces are names
            // themselves, as "not" is within "notin;". Two offsets are enough here and keep the
            // number of runs down.
            for (std::size_t cut = 1; cut < ref.Name.size() && offset < 2; ++cut) {
                const std::string raw = lead + "&" + std::string(ref.Name.substr(0, cut));
                ASSERT_EQ(Decoded(raw, false), PlainlyDecoded(raw, false)) << raw;
            }
        }
    }
}

TEST(DIHtmlCharRefs, RandomTextsDecodeAsByteByByte)
{
    // The pieces join into references by chance: "&", "#", "x", "1F600" and ";" make a whole one,
    // while other orders give broken ones. The lone "\x80" brings in invalid UTF-8.
    const char* const parts[] = {"&",
                                 "#",
                                 "x",
                                 "X",
                                 ";",
                                 "amp",
                                 "lt",
                                 "copy",
                                 "not",
                                 "notin",
                                 "nLt",
                                 "Counter",
                                 "ClockwiseContourIntegral",
                                 "12",
                                 "8364",
                                 "1F600",
                                 "a",
                                 "=",
                                 " ",
                                 "\xC3\xA9",
                                 "\xF0\x9F\x98\x80",
                                 "\x80",
                                 "0",
                                 "9F",
                                 "fjlig"};
    // A fixed start value gives the same texts on each run, so a failure can be repeated.
    std::uint64_t state = 12345;
    const auto next = [&state](std::uint64_t aBelow) {
        // The unsigned product wraps modulo 2^64, which the generator relies on. The low bits of
        // such a sequence repeat after short periods, so the result is taken from the high ones.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % aBelow;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string raw;
        // Gives 0 to 23 pieces, so the empty text is tried as well.
        const std::uint64_t count = next(24);
        for (std::uint64_t i = 0; i < count; ++i)
            raw += parts[next(std::size(parts))];
        const bool attribute = next(2) == 1;
        ASSERT_EQ(Decoded(raw, attribute), PlainlyDecoded(raw, attribute)) << raw;
    }
}

} // namespace
