/*
 * Checks how the number or colour at a caret is found in UTF-8 text, and the small helpers around
 * it for ranges, colours, paths, strings and locking. A table of marked texts is turned into plain
 * text and a caret position by AtCaret, passed to ParseSymbol, and compared field by field. Other
 * tests call TZoSymbolInfo directly, since its result fields stay in the object after a call. Only
 * the locale test changes process-wide state, and it puts that state back before checking
 * anything.
 */
#include "lang/TessCommon.h"

#include "lang/ZoStrUtils.h"

#include <gtest/gtest.h>

#include <locale>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

// The characters before every asserted position: é, € and 😀 take 2, 3 and 4 bytes but
// one position each, so a byte count would show up as a wrong position.
const std::string Prefix = "é€😀 ";

struct TCaretText
{
    std::string Text;
    int Pos; // position of the character just after the caret, 1-based
};

// "ab|c": the caret is where the bar is; the bar is removed.
TCaretText AtCaret(const std::string& aMarked)
{
    // The text must contain a bar: without one, find gives npos and the erase below throws
    // std::out_of_range. Only the first bar counts as the caret.
    const std::size_t bar = aMarked.find('|');
    std::string text = aMarked;
    text.erase(bar, 1);
    // Converts the byte offset to a character position. In Prefix + "p|x" the bar is at byte 10 +
    // 1 = 11, with five characters before it, so Pos is 6, the position of "x".
    return {text, Utf8ByteOffsetToCharIndex(text, bar) + 1};
}

// A range is invalid until Init makes it empty but valid. Length is end minus start, so {2, 6}
// gives 4, and an end before the start, as in {5, 3}, is invalid.
TEST(TTextRange, ValidityFollowsStartAndLength)
{
    TTextRange range;
    EXPECT_FALSE(range.IsValid());
    range.Init();
    EXPECT_TRUE(range.IsValid());
    EXPECT_EQ(range.GetLength(), 0);
    range.SetInvalidValues();
    EXPECT_FALSE(range.IsValid());
    EXPECT_EQ(range.StartPos, -1);
    EXPECT_EQ(range.EndPos, -1);
    EXPECT_EQ((TTextRange{2, 6}.GetLength()), 4);
    EXPECT_FALSE((TTextRange{5, 3}.IsValid()));
}

struct TSymbolCase
{
    // Becomes part of the test name, so it must be unique in the table and use only ASCII letters,
    // digits and underscores.
    const char* Label;
    std::string Marked;
    bool Result;
    std::string Symbol;
    // Filled even when Result is false: "#ffff" is refused yet reports lstInteger, and "1.2.3"
    // reports lstFloat. The type means nothing without the result.
    TZoLangSymbolType Type;
    int Start;
    // Inclusive, unlike the end of a TTextRange: "12" at 12 to 13 has two characters. An empty
    // symbol therefore ends one before its start, as in 8 and 7.
    int End;
};

class ParseSymbolTest : public ::testing::TestWithParam<TSymbolCase>
{};

// All fields are compared for refused texts too, because the word found is still reported. For
// "width: 1|2px;" the word starts at 4 + 8 = 12, and cutting off "px" leaves the end at 13.
TEST_P(ParseSymbolTest, FindsTheSymbolAtTheCaret)
{
    const TSymbolCase& c = GetParam();
    const TCaretText input = AtCaret(c.Marked);
    TZoSymbolInfo info;
    EXPECT_EQ(info.ParseSymbol(input.Text, input.Pos), c.Result);
    EXPECT_EQ(info.Symbol, c.Symbol);
    EXPECT_EQ(info.SymbolType, c.Type);
    EXPECT_EQ(info.StartPos, c.Start);
    EXPECT_EQ(info.EndPos, c.End);
}

// Positions: é 1, € 2, 😀 3, blank 4, so the text after the prefix starts at 5.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseSymbolTest,
    ::testing::Values(
        TSymbolCase{"integer_with_unit", Prefix + "width: 1|2px;", true, "12", lstInteger, 12, 13},
        TSymbolCase{"negative_float", Prefix + "margin:-1.|5em", true, "-1.5", lstFloat, 12, 15},
        TSymbolCase{"short_colour", Prefix + "color: #ff|f;", true, "#fff", lstHtmlColor, 12, 15},
        TSymbolCase{"long_colour_caret_at_end", Prefix + "c:#A0B1C2|", true, "#A0B1C2",
                    lstHtmlColor, 7, 13},
        TSymbolCase{"four_digit_hex_is_no_colour", Prefix + "#ff|ff", false, "#ffff", lstInteger, 5,
                    9},
        TSymbolCase{"letters_only", Prefix + "p|x", false, "px", lstInteger, 5, 6},
        TSymbolCase{"two_dots", Prefix + "1.2.|3", false, "1.2.3", lstFloat, 5, 9},
        TSymbolCase{"between_delimiters", Prefix + "a: |;", false, "", lstUnknown, 8, 7},
        TSymbolCase{"word_at_text_start", "é€😀4|2", false, "é€😀42", lstInteger, 1, 5},
        TSymbolCase{"word_at_text_end", Prefix + "4|2", true, "42", lstInteger, 5, 6},
        TSymbolCase{"caret_after_last_char", Prefix + "42|", true, "42", lstInteger, 5, 6},
        TSymbolCase{"line_separator_delimits",
                    "é€😀\u2028"
                    "4|2",
                    true, "42", lstInteger, 5, 6},
        // The cut-off tail is counted in characters: é and € move the end back by two.
        TSymbolCase{"non_ascii_tail", Prefix + "1|2é€;", true, "12", lstInteger, 5, 6},
        TSymbolCase{"plus_sign", Prefix + "+|5", true, "+5", lstInteger, 5, 6},
        TSymbolCase{"plus_then_minus", Prefix + "+-|5", false, "+-5", lstInteger, 5, 7},
        TSymbolCase{"no_digit_before_point", Prefix + "-.|5", true, "-.5", lstFloat, 5, 7},
        TSymbolCase{"lone_minus", Prefix + "|-", false, "-", lstInteger, 5, 5},
        TSymbolCase{"infinity_is_no_number", Prefix + "in|f", false, "inf", lstInteger, 5, 7},
        TSymbolCase{"exponent_is_a_tail", Prefix + "1|e5", true, "1", lstInteger, 5, 5},
        TSymbolCase{"hex_prefix_is_a_tail", Prefix + "0x1|A", true, "0", lstInteger, 5, 5},
        TSymbolCase{"html_attribute", Prefix + "<p id=\"4|2\">", true, "42", lstInteger, 12, 13},
        TSymbolCase{"css_url_slash", Prefix + "url(a/1|2)", true, "12", lstInteger, 11, 12}),
    [](const auto& aInfo) { return std::string(aInfo.param.Label); });

// A decimal comma in the user's locale must not change how "1.5" reads.
TEST(TZoSymbolInfo, ReadsNumbersInTheCLocale)
{
    // Replaces only the decimal point. C++ streams take the global locale when they are
    // constructed, so one created during the parse would stop reading "1.5" at the point unless
    // given the classic locale.
    struct TCommaPunct : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };
    // The locale takes ownership of the facet.
    const std::locale saved =
        std::locale::global(std::locale(std::locale(), std::make_unique<TCommaPunct>().release()));
    TZoSymbolInfo info;
    const TCaretText input = AtCaret(Prefix + "font-size: 1.|5em");
    const bool result = info.ParseSymbol(input.Text, input.Pos);
    // Restored before the first check, so that neither the test output nor later tests run with
    // the comma. This is why the result is kept in a variable.
    std::locale::global(saved);

    EXPECT_TRUE(result);
    EXPECT_EQ(info.Symbol, "1.5");
    EXPECT_EQ(info.SymbolType, lstFloat);
    EXPECT_EQ(info.StartPos, 16);
    EXPECT_EQ(info.EndPos, 18);
}

// A position before the text gives the first word and one past the end gives the last. The word is
// returned whole, without the number check of ParseSymbol, and empty text gives an empty word.
TEST(TZoSymbolInfo, GetWordAtPosClampsTheCaret)
{
    TZoSymbolInfo info;
    const std::string text = "ab é€😀";
    EXPECT_EQ(info.GetWordAtPos(text, -4), "ab");
    EXPECT_EQ(info.StartPos, 1);
    EXPECT_EQ(info.EndPos, 2);
    EXPECT_EQ(info.GetWordAtPos(text, 99), "é€😀");
    EXPECT_EQ(info.StartPos, 4);
    EXPECT_EQ(info.EndPos, 6);
    EXPECT_EQ(info.GetWordAtPos("", 1), "");
}

TEST(TZoSymbolInfo, ParseSymbolResetsWhatTheEditorSet)
{
    TZoSymbolInfo info;
    // These two only supply non-null addresses, so that the null checks below prove a reset.
    char cssProp = 0;
    char htmlNode = 0;
    // Never dereferenced: only the references must be dropped.
    info.CssAttr = reinterpret_cast<TZoCssProp*>(&cssProp);
    info.HtmlTag = reinterpret_cast<TZoHtmlNode*>(&htmlNode);
    info.Lang = ltCss;
    info.Symbol = "old";
    info.SymbolType = lstHtmlColor;

    // Position 6 lies between the two semicolons, where there is no word. The old values must go
    // even though the call fails, or a caller would see the previous symbol.
    EXPECT_FALSE(info.ParseSymbol(Prefix + ";;", 6));
    EXPECT_EQ(info.CssAttr, nullptr);
    EXPECT_EQ(info.HtmlTag, nullptr);
    EXPECT_EQ(info.Lang, ltPlainText);
    EXPECT_EQ(info.Symbol, "");
    EXPECT_EQ(info.SymbolType, lstUnknown);
}

TEST(TZoSymbolInfo, RecognisesColourTexts)
{
    struct TRow
    {
        const char* Text;
        bool IsColour;
        bool IsShorthand;
    };
    for (const TRow row :
         {TRow{"#fff", true, true}, TRow{"#A0B1C2", true, false},
          TRow{"#f#f", true, true}, // a later number sign passes
          TRow{"#ffff", false, false}, TRow{"fff", false, false}, TRow{"#ggg", false, false},
          TRow{"", false, false}, TRow{"#é1", false, false}, // four bytes, three characters
          TRow{"#€", false, false}}) {
        EXPECT_EQ(TZoSymbolInfo::IsHtmlColorHexString(row.Text), row.IsColour) << row.Text;
        EXPECT_EQ(TZoSymbolInfo::IsShorthandHtmlColorHexString(row.Text), row.IsShorthand)
            << row.Text;
    }
    // Each digit is doubled with its case kept: a, 1, F become aa, 11, FF. Anything but the short
    // form gives an empty string.
    EXPECT_EQ(TZoSymbolInfo::ExtendShorthandHtmlColor("#a1F"), "#aa11FF");
    EXPECT_EQ(TZoSymbolInfo::ExtendShorthandHtmlColor("#aabbcc"), "");
    EXPECT_EQ(TZoSymbolInfo::ExtendShorthandHtmlColor("abc"), "");
}

TEST(TZoSymbolInfo, ConvertsColoursBothWays)
{
    EXPECT_EQ(TZoSymbolInfo::ColorToHtmlHex(TZoColor{255, 0, 0}), "#FF0000");
    // Red is the highest byte, and the leading zero must survive to keep six digits.
    EXPECT_EQ(TZoSymbolInfo::ColorToHtmlHex(TZoColor::FromRgb(0x0ABC01)), "#0ABC01");

    struct TRow
    {
        const char* Text;
        std::uint32_t Rgb;
    };
    // Blanks around the text are ignored, including non-ASCII ones, and names match in any case.
    // Unreadable text gives 0, the same value as black, so the result alone can't show a failure.
    for (const TRow row : {TRow{"#f00", 0xFF0000}, TRow{"#FF0000", 0xFF0000},
                           TRow{" #00ff00 \t", 0x00FF00}, TRow{"\u00A0#a1F\u2003", 0xAA11FF},
                           TRow{"blue", 0x0000FF}, // four letters, yet a name, not hex
                           TRow{"RebeccaPurple", 0x663399}, TRow{"#ggg", 0}, TRow{"#12345", 0},
                           TRow{"", 0}, TRow{"not-a-colour", 0}, TRow{"#", 0}})
        EXPECT_EQ(TZoSymbolInfo::HtmlHexToColor(row.Text).ToRgb(), row.Rgb) << row.Text;

    // A round trip would still pass if both directions swapped the same channels, so the fixed
    // values above are needed as well.
    for (const std::uint32_t rgb : {0x000000u, 0x123456u, 0xFEDCBAu, 0xFFFFFFu}) {
        const TZoColor colour = TZoColor::FromRgb(rgb);
        EXPECT_EQ(TZoSymbolInfo::HtmlHexToColor(TZoSymbolInfo::ColorToHtmlHex(colour)), colour);
    }
}

// Backslashes become slashes and a leading "./" is dropped, while "../" and an inner "./" stay.
TEST(TZoSymbolInfo, NormalizesRelativePaths)
{
    struct TRow
    {
        std::string Path, Expected;
    };
    for (TRow row : std::vector<TRow>{{".\\img\\a.png", "img/a.png"},
                                      {"./a/b", "a/b"},
                                      {"..\\a\\b", "../a/b"},
                                      {"a/./b", "a/./b"},
                                      {"é€😀\\x", "é€😀/x"},
                                      {"", ""}}) {
        // The path is changed in place, so the input is kept for the failure message.
        const std::string original = row.Path;
        TZoSymbolInfo::NormalizeHtmlFilePath(row.Path);
        EXPECT_EQ(row.Path, row.Expected) << original;
    }
}

TEST(TessCommon, ModuleRoutines)
{
    EXPECT_EQ(LangTypeToFileExt(ltUndefined), "");
    EXPECT_EQ(LangTypeToFileExt(ltPlainText), ".txt");
    EXPECT_EQ(LangTypeToFileExt(ltHtml), ".html");
    EXPECT_EQ(LangTypeToFileExt(ltCss), ".css");
    EXPECT_EQ(LangTypeToFileExt(ltJs), ".js");

    EXPECT_EQ(GetLangString("lngFolderAlreadyExists"),
              "A folder with the same name already exists!");
    // A known name wins over the fallback, which is used only when the name is missing. With no
    // fallback, the result carries the missing name.
    EXPECT_EQ(GetLangString("lngHtmlNotParsedYet", "fallback"),
              "% is still being parsed, click again.");
    EXPECT_EQ(GetLangString("lngMissing"), "LangStringNotFound:lngMissing");
    EXPECT_EQ(GetLangString("lngMissing", "fallback"), "fallback");

    EXPECT_EQ(GetGrayTextCss(), ".grayText { \r\n  color: gray; \r\n} ");
}

class TCounter : public TLockedObject
{
public:
    // Takes the lock again inside itself, as descendants do when one locked operation
    // calls another.
    void Add(int aDepth)
    {
        // Held through the nested call: Add(2) takes the lock three times on one thread before it
        // increments once.
        std::lock_guard guard(FLocker);
        if (aDepth > 0)
            Add(aDepth - 1);
        else
            ++FValue;
    }
    int Value() const
    {
        // Locking in a const method requires FLocker to be mutable in the base class.
        std::lock_guard guard(FLocker);
        return FValue;
    }

private:
    // Guarded by FLocker. The plain int relies on it, as unlocked increments from several threads
    // would be a data race.
    int FValue = 0;
};

TEST(TLockedObject, LockIsReentrantAndExclusive)
{
    static_assert(!std::is_copy_constructible_v<TLockedObject>);
    static_assert(std::has_virtual_destructor_v<TLockedObject>);
    static_assert(std::is_base_of_v<TLockedObject, TLockedInterfacedObject>);

    TCounter counter;
    std::vector<std::thread> threads;
    // Four threads of 1000 calls, each adding one, must give 4000; a lower total would mean lost
    // increments. A lock that is not reentrant would fail at the first nested call.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&counter] {
            for (int i = 0; i < 1000; ++i)
                counter.Add(2);
        });
    // The threads hold a reference to the counter, so they must finish before it is read or
    // destroyed. Destroying a thread that was not joined would end the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter.Value(), 4000);
}

} // namespace
