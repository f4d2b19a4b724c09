/*
 * Checks the UTF-8 text helpers: decoding and encoding, stepping between characters, converting
 * byte offsets to character positions and back, and searching, trimming and comparing. Positions
 * are only useful if the helpers split the same bytes into the same characters, broken bytes
 * included. A shared walk therefore decodes a text from start to end and compares the other
 * helpers with it, on chosen texts and on random ones. The last two tests hold the strict validity
 * check against the lenient decoder.
 */
#include "lang/ZoStrUtils.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// é (2 bytes), € (3 bytes), 😀 (4 bytes), x (1 byte): 4 characters in 10 bytes.
const std::string Mixed = "é€😀x";

struct TDecodeCase
{
    const char* Label;
    std::string Text;
    std::size_t Offset;
    char32_t CodePoint;
    std::size_t ByteLen;
};

class Utf8DecodeTest : public ::testing::TestWithParam<TDecodeCase>
{};

TEST_P(Utf8DecodeTest, DecodesOneCharacter)
{
    const TDecodeCase& c = GetParam();
    const TUtf8Char ch = Utf8DecodeAt(c.Text, c.Offset);
    EXPECT_EQ(ch.CodePoint, c.CodePoint);
    EXPECT_EQ(ch.ByteLen, c.ByteLen);
}

// A character runs from its first byte over all continuation bytes that follow, and if that run is
// not exactly one valid sequence, the whole of it is U+FFFD. So C3 A9 A9 gives one replacement of
// 3 bytes although it begins with é, and offset 3 of Mixed, inside €, gives the 2 bytes left. At
// the end of the text both results are 0. Literals are split before a letter such as a or b
// because a hex escape would take it as a further digit.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8DecodeTest,
    ::testing::Values(TDecodeCase{"ascii", "a", 0, U'a', 1},
                      TDecodeCase{"two_bytes", "é", 0, U'é', 2},
                      TDecodeCase{"three_bytes", "€", 0, U'€', 3},
                      TDecodeCase{"four_bytes", "😀", 0, U'😀', 4},
                      TDecodeCase{"after_others", Mixed, 5, U'😀', 4},
                      TDecodeCase{"lone_lead_at_end", "\xC3", 0, ZoReplacementChar, 1},
                      TDecodeCase{"lone_lead_before_ascii",
                                  "\xC3"
                                  "a",
                                  0, ZoReplacementChar, 1},
                      // A truncated sequence keeps its continuation bytes: they start no character.
                      TDecodeCase{"truncated_euro",
                                  "\xE2\x82"
                                  "a",
                                  0, ZoReplacementChar, 2},
                      TDecodeCase{"overlong_two", "\xC0\xAF", 0, ZoReplacementChar, 2},
                      TDecodeCase{"overlong_three", "\xE0\x80\xAF", 0, ZoReplacementChar, 3},
                      TDecodeCase{"surrogate", "\xED\xA0\x80", 0, ZoReplacementChar, 3},
                      TDecodeCase{"beyond_max", "\xF4\x90\x80\x80", 0, ZoReplacementChar, 4},
                      TDecodeCase{"extra_continuation",
                                  "\xC3\xA9\xA9"
                                  "b",
                                  0, ZoReplacementChar, 3},
                      TDecodeCase{"stray_continuation_first",
                                  "\x80"
                                  "a",
                                  0, ZoReplacementChar, 1},
                      TDecodeCase{"inside_a_character", Mixed, 3, ZoReplacementChar, 2},
                      TDecodeCase{"past_end", "a", 1, 0, 0}),
    [](const auto& aInfo) { return std::string(aInfo.param.Label); });

TEST(Utf8Encode, RoundTripsEveryLengthBoundary)
{
    for (const char32_t cp : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xE9u, 0x20ACu, 0xFFFDu, 0xFFFFu,
                              0x10000u, 0x1F600u, 0x10FFFFu}) {
        const std::string text = Utf8Encode(cp);
        const TUtf8Char ch = Utf8DecodeAt(text, 0);
        // The cast is needed because C++20 does not let a char32_t be written to a char stream.
        EXPECT_EQ(ch.CodePoint, cp) << std::hex << static_cast<std::uint32_t>(cp);
        EXPECT_EQ(ch.ByteLen, text.size()) << std::hex << static_cast<std::uint32_t>(cp);
    }
    EXPECT_EQ(Utf8Encode(0xD800), "\uFFFD");
    EXPECT_EQ(Utf8Encode(0x110000), "\uFFFD");
}

// Decoding, counting and both index conversions must agree on where every character
// starts, for well-formed and broken text alike; otherwise positions drift apart between
// the parsers and the editor.
void ExpectConsistentWalk(const std::string& aText)
{
    SCOPED_TRACE(::testing::PrintToString(aText));
    int index = 0;
    for (std::size_t b = 0; b < aText.size(); ++index) {
        const TUtf8Char ch = Utf8DecodeAt(aText, b);
        // Must stop the walk: with a length of 0 the offset would never move and the loop would
        // not end.
        ASSERT_GT(ch.ByteLen, 0u);
        EXPECT_TRUE(Utf8IsCharStart(aText, b));
        EXPECT_EQ(Utf8CharIndexToByteOffset(aText, index), b);
        EXPECT_EQ(Utf8NextCharStart(aText, b), b + ch.ByteLen);
        // Each byte of a character, not only its first, has to lead back to the same index and
        // start. Utf8PrevCharStart looks at what lies before its argument, hence the + 1: for € at
        // bytes 2 to 4 of Mixed, the arguments 3, 4 and 5 all give 2.
        for (std::size_t inner = b; inner < b + ch.ByteLen; ++inner) {
            EXPECT_EQ(Utf8ByteOffsetToCharIndex(aText, inner), index);
            EXPECT_EQ(Utf8SnapToCharStart(aText, inner), b);
            EXPECT_EQ(Utf8PrevCharStart(aText, inner + 1), b);
        }
        // A character that decodes to something other than U+FFFD re-encodes to its bytes.
        if (ch.CodePoint != ZoReplacementChar) {
            // Broken bytes also decode to U+FFFD, whose encoding EF BF BD would not match them.
            EXPECT_EQ(Utf8Encode(ch.CodePoint), aText.substr(b, ch.ByteLen));
        }
        b += ch.ByteLen;
    }
    // The index now equals the number of characters, and the index past the last one maps to the
    // end. An empty text skips the loop and is checked here alone, with 0.
    EXPECT_EQ(Utf8Length(aText), index);
    EXPECT_EQ(Utf8CharIndexToByteOffset(aText, index), aText.size());
    EXPECT_EQ(Utf8ByteOffsetToCharIndex(aText, aText.size()), index);
}

TEST(Utf8Walk, DecodingCountingAndConversionsAgree)
{
    // In the last text the two extra continuation bytes join é into one broken character of 4
    // bytes, which with € makes 2 characters.
    const std::vector<std::string> texts = {"",
                                            Mixed,
                                            "é€😀\r\n<p>é</p>",
                                            "\x80\x80"
                                            "a",
                                            "a\xC3",
                                            "\xE2\x82"
                                            "é€😀",
                                            "\xFF\xFE"
                                            "x",
                                            "é\xA9\xA9€"};
    for (const std::string& text : texts)
        ExpectConsistentWalk(text);
}

TEST(Utf8Walk, RandomBytesWalkConsistently)
{
    // Bytes of every class: ASCII, continuation, each lead length, and never-valid bytes.
    const unsigned char palette[] = {'a',  '<',  0x00, 0x80, 0xA9, 0xBF, 0xC0, 0xC3,
                                     0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xFF};
    // The fixed seed gives the same texts on each run, and the standard fixes the output of
    // mt19937, so a failure can be repeated. Lengths run from 0 to 11 bytes.
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        std::string text(random() % 12, '\0');
        for (char& c : text)
            c = static_cast<char>(palette[random() % sizeof palette]);
        ExpectConsistentWalk(text);
    }
}

TEST(Utf8Walk, ConversionsClampOutOfRangeArguments)
{
    // Arguments outside the text go to its nearer end: -3 to byte 0, 99 to byte 10.
    // Utf8PrevCharStart then still steps back from that end, so 999 gives 9, the start of x.
    EXPECT_EQ(Utf8CharIndexToByteOffset(Mixed, -3), 0u);
    EXPECT_EQ(Utf8CharIndexToByteOffset(Mixed, 3), 9u);
    EXPECT_EQ(Utf8CharIndexToByteOffset(Mixed, 99), Mixed.size());
    EXPECT_EQ(Utf8ByteOffsetToCharIndex(Mixed, 9), 3);
    EXPECT_EQ(Utf8ByteOffsetToCharIndex(Mixed, 999), 4);
    EXPECT_EQ(Utf8SnapToCharStart(Mixed, 999), Mixed.size());
    EXPECT_EQ(Utf8PrevCharStart(Mixed, 999), 9u);
    EXPECT_EQ(Utf8PrevCharStart(Mixed, 0), 0u);
    EXPECT_EQ(Utf8NextCharStart(Mixed, 999), Mixed.size());
}

TEST(Utf8BytePosToCharPos, CountsCharactersBegunWithinTheBytes)
{
    EXPECT_EQ(Utf8BytePosToCharPos("a\xC3\xA9"
                                   "b",
                                   3),
              2);
    struct TRow
    {
        int ByteCount;
        int Expected;
    };
    // A character counts as soon as its first byte is inside: 2 bytes cover é alone, the third
    // begins € and gives 2, and the sixth begins 😀 and gives 3.
    for (const TRow row : {TRow{-5, 0}, TRow{0, 0}, TRow{1, 1}, TRow{2, 1}, TRow{3, 2}, TRow{5, 2},
                           TRow{6, 3}, TRow{9, 3}, TRow{10, 4}, TRow{11, 4}, TRow{1000, 4}})
        EXPECT_EQ(Utf8BytePosToCharPos(Mixed, row.ByteCount), row.Expected) << row.ByteCount;
}

TEST(Utf8CharPosToBytePos, GivesTheOneBasedStartOfTheCharacter)
{
    const std::string part = "a\xC3\xA9"
                             "b";
    EXPECT_EQ(Utf8CharPosToBytePos(part, 3), 4);
    EXPECT_EQ(Utf8CharPosToBytePos(part, 2), 2);
    struct TRow
    {
        int CharCount;
        int Expected;
    };
    // Byte positions start at 1, so € at offset 2 is at 3. A count below 1 is taken as the first
    // character; one beyond the last gives 11, the position just past the 10 bytes.
    for (const TRow row : {TRow{-1, 1}, TRow{0, 1}, TRow{1, 1}, TRow{2, 3}, TRow{3, 6}, TRow{4, 10},
                           TRow{5, 11}, TRow{99, 11}})
        EXPECT_EQ(Utf8CharPosToBytePos(Mixed, row.CharCount), row.Expected) << row.CharCount;
    EXPECT_EQ(Utf8CharPosToBytePos("", 5), 1);
    // Within range the two conversions undo each other.
    for (int pos = 1; pos <= Utf8Length(Mixed); ++pos)
        EXPECT_EQ(Utf8BytePosToCharPos(Mixed, Utf8CharPosToBytePos(Mixed, pos)), pos);
}

TEST(BuilderReplace, ReplacesEveryOccurrenceCaseSensitively)
{
    struct TRow
    {
        std::string Text, Old, New, Expected;
    };
    const std::vector<TRow> rows = {
        {"aaa", "aa", "b", "ba"},     // no overlapping matches
        {"abc", "", "x", "abc"},      // empty pattern
        {"abc", "z", "x", "abc"},     // no match
        {"ABcab", "ab", "X", "ABcX"}, // letter case counts
        {"a-a", "a", "aa", "aa-aa"},  // the replacement is not searched again
        {"é€é😀", "é", "e", "e€e😀"},   {"x;;y", ";", "", "xy"}, {"", "a", "b", ""},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(BuilderReplace(row.Text, row.Old, row.New), row.Expected) << row.Text;
}

TEST(PosOfFirstCharInSet, CountsCharactersAndStopsAtNul)
{
    const TZoCharSet delimiters = MakeZoCharSet(";:");
    EXPECT_EQ(PosOfFirstCharInSet("é€😀a;b:", delimiters), 5);
    EXPECT_EQ(PosOfFirstCharInSet("é€😀ab", delimiters), -1);
    EXPECT_EQ(PosOfFirstCharInSet("", delimiters), -1);
    // The length has to be given, or the string would end at the NUL: 9 bytes of characters, the
    // NUL and the ; make 11. The scan stops at the NUL and never reaches the delimiter.
    EXPECT_EQ(PosOfFirstCharInSet(std::string("é€😀\0;", 11), delimiters), -1);

    // é is U+00E9 and may be in a set; € and 😀 never can.
    const TZoCharSet eacute = MakeZoCharSet("é€😀");
    EXPECT_EQ(eacute.count(), 1u);
    EXPECT_EQ(PosOfFirstCharInSet("€😀aé", eacute), 4);
    // A Latin-1 byte that is not valid UTF-8 is not é.
    EXPECT_EQ(PosOfFirstCharInSet("\xE9", eacute), -1);
}

TEST(GetLeadingWhitespace, TakesTabsAndSpacesOnly)
{
    EXPECT_EQ(GetLeadingWhitespace("\t  é€😀"), "\t  ");
    EXPECT_EQ(GetLeadingWhitespace(" \u00A0x"), " ");
    EXPECT_EQ(GetLeadingWhitespace("\t "), "\t ");
    EXPECT_EQ(GetLeadingWhitespace("\nx"), "");
    EXPECT_EQ(GetLeadingWhitespace(""), "");
}

TEST(HasNonWhitespace, KnowsUnicodeWhiteSpace)
{
    struct TRow
    {
        const char* Text;
        bool Expected;
    };
    // A broken byte counts as text, so a string of nothing but damage is not taken for blank.
    for (const TRow row :
         {TRow{"", false}, TRow{" \t\r\n\v\f", false},
          TRow{"\u0085\u00A0\u1680\u2003\u2028\u2029\u202F\u3000", false}, TRow{"  x", true},
          TRow{"\u2028é", true}, TRow{"\u200B", true}, // zero-width space is not white space
          TRow{"\xC3", true}})
        EXPECT_EQ(HasNonWhitespace(row.Text), row.Expected) << row.Text;
}

TEST(TrimZoWhiteSpace, TrimsUnicodeWhiteSpaceAtBothEnds)
{
    EXPECT_EQ(TrimZoWhiteSpace("\u00A0 é€😀 x\u2003\t"), "é€😀 x");
    EXPECT_EQ(TrimZoWhiteSpace(" \u3000 "), "");
    EXPECT_EQ(TrimZoWhiteSpace("x"), "x");
}

TEST(ZoCompareText, FoldsAsciiLettersToUpperCaseOnly)
{
    // Plain byte order would put C (0x43) ahead of b (0x62); folding compares B with C.
    EXPECT_LT(ZoCompareText("b", "C"), 0);
    EXPECT_LT(ZoCompareText("a", "B"), 0);
    EXPECT_EQ(ZoCompareText("Abc", "aBC"), 0);
    EXPECT_LT(ZoCompareText("ab", "abc"), 0);
    // Letters fold to upper case, so the characters between Z and a sort after letters.
    EXPECT_LT(ZoCompareText("a", "_"), 0);
    // Other bytes compare by value, which orders UTF-8 by code point; no accent folding.
    EXPECT_LT(ZoCompareText("z", "é"), 0);
    EXPECT_NE(ZoCompareText("é", "É"), 0);
}

TEST(ZoSameText, AgreesWithZoCompareText)
{
    // [ and { are 0x20 apart just like Z and z, so folding by that bit without checking for a
    // letter would make them equal.
    const std::pair<const char*, const char*> cases[] = {
        {"Abc", "aBC"}, {"ab", "abc"}, {"", ""}, {"é", "É"}, {"a_", "A_"}, {"[", "{"}, {"Z", "z"},
    };
    for (const auto& [left, right] : cases)
        EXPECT_EQ(ZoSameText(left, right), ZoCompareText(left, right) == 0) << left << " " << right;
}

} // namespace

TEST(Utf8WellFormed, RejectsWhatAStrictDecoderRejects)
{
    // The answer cannot be read off the decoded text, because a genuine U+FFFD and a broken byte
    // decode to the same code point. The rows of digits work around an eight-byte boundary: in the
    // valid one the lead C3 is at offset 7 and its continuation at 8.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {Mixed, true},
        {"\xEF\xBF\xBD", true},      // U+FFFD itself
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"\xC0\x80", false},         // overlong NUL
        {"\xE0\x80\x80", false},     // overlong
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"abc\xE2\x82", false},      // cut short
        {"12345678\xA9", false},     // a lone continuation after eight ASCII bytes
        {"1234567\xC3\xA9"
         "12345678",
         true},                                 // a sequence across the eight-byte steps
        {std::string(64, 'a') + "\xFF", false}, // the last byte of a long ASCII run
    };
    for (const auto& [text, wellFormed] : cases)
        EXPECT_EQ(Utf8IsWellFormed(text), wellFormed) << testing::PrintToString(text);
}

TEST(Utf8WellFormed, SequencesAgreeWithDecoding)
{
    // A valid sequence decodes, alone, whole to a code point that encodes back to it; a byte
    // that starts none decodes to U+FFFD.
    const unsigned char palette[] = {'a',  0x00, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                     0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    std::mt19937 random(20261213);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 20, '\0');
        for (char& c : text)
            c = static_cast<char>(palette[random() % sizeof palette]);
        bool allValid = true;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t length = Utf8ValidSequenceAt(text, i);
            if (length == 0) {
                allValid = false;
                EXPECT_EQ(Utf8DecodeAt(text, i).CodePoint, ZoReplacementChar)
                    << testing::PrintToString(text);
                // Moves by one byte rather than by the decoder's length, so the bytes after a
                // broken one are each tested as a start.
                ++i;
                continue;
            }
            // Cut out before decoding, because the decoder would add any continuation bytes that
            // follow: in C3 A9 A9 the valid sequence has 2 bytes, but decoding in place gives
            // U+FFFD over 3.
            const std::string sequence = text.substr(i, length);
            const TUtf8Char alone = Utf8DecodeAt(sequence, 0);
            EXPECT_EQ(alone.ByteLen, length) << testing::PrintToString(text);
            EXPECT_EQ(Utf8Encode(alone.CodePoint), sequence) << testing::PrintToString(text);
            i += length;
        }
        EXPECT_EQ(Utf8IsWellFormed(text), allValid) << testing::PrintToString(text);
    }
}
