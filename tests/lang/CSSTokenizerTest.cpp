/*
 * Feeds short CSS texts to the tokenizer and compares what comes back, token by token. The text
 * goes into the constructor, a call to NextToken fills the tokenizer's own Token member, and that
 * member must be read before the next call overwrites it. One helper drives a text to its end and
 * flattens its tokens into strings, so a whole stream can be compared as a list. The tests of
 * numbers, escapes and strings read the fields of the first token directly. Positions count
 * characters from 1, and the end position is inclusive.
 */
#include "lang/CSSTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The enum value is the index here, so the names must stand in the order of TCSSTokenType. An
// enumerator inserted in the middle shifts the names behind it and makes the expected strings
// misleading.
const char* TypeName(TCSSTokenType aType)
{
    static const char* const kNames[] = {"unknown", "ident",   "at",      "string", "{",   "}",
                                         "hash",    "number",  "percent", "dim",    "uri", "cdo",
                                         "cdc",     "comment", "func",    ":",      ";",   ",",
                                         "(",       ")",       "delim",   "[",      "]",   "space"};
    return kNames[aType];
}

// Every token as "type:name@start-end"; a final "|false" when the last call that still
// filled a token returned false (white space running to the end).
std::vector<std::string> Tokens(std::string_view aCss)
{
    TCSSTokenizer tokenizer(aCss, false);
    std::vector<std::string> out;
    // The bound turns a tokenizer that stops advancing into a failed comparison instead of an
    // endless loop.
    for (int guard = 0; guard < 1000; ++guard) {
        const bool more = tokenizer.NextToken();
        // A false result alone does not mean that nothing was read: for "a " the second call
        // returns false and still fills a space token at 2-2. For "   " it returns false with no
        // space token, since leading white space is skipped.
        if (!more && tokenizer.Token.CType != ctSpace)
            break;
        const TCSSToken& t = tokenizer.Token;
        out.push_back(std::string(TypeName(t.CType)) + ":" + t.Name + "@" +
                      std::to_string(t.StartPos) + "-" + std::to_string(t.EndPos));
        if (!more) {
            out.back() += "|false";
            break;
        }
    }
    // The end must be stable: Empty is set, and one more call reports false again instead of
    // restarting or repeating a token.
    EXPECT_TRUE(tokenizer.Empty);
    EXPECT_FALSE(tokenizer.NextToken());
    return out;
}

TEST(CSSTokenizer, TokensAndPositions)
{
    struct TCase
    {
        const char* Css;
        std::vector<std::string> Expected;
    };
    // White space between tokens keeps its full text, so "  \n " is one token over 2-5. The uri
    // token ends in different places: with a quoted address it covers 1-13 and the ")" follows at
    // 14, while in "url(a.png )" it runs to 11 and takes the ")" in.
    const TCase cases[] = {
        {"a{color:#fff}",
         {"ident:a@1-1", "{:{@2-2", "ident:color@3-7", ":::@8-8", "hash:fff@9-12", "}:}@13-13"}},
        {"  @media screen", {"at:@media@3-8", "space: @9-9", "ident:screen@10-15"}},
        {"a  \n b", {"ident:a@1-1", "space:  \n @2-5", "ident:b@6-6"}},
        {"a ", {"ident:a@1-1", "space: @2-2|false"}},
        {"rgb(1,2)",
         {"func:rgb@1-3", "(:(@4-4", "number:1@5-5", ",:,@6-6", "number:2@7-7", "):)@8-8"}},
        {"url( \"a.png\" )", {"uri:a.png@1-13", "):)@14-14"}},
        {"url(a.png )", {"uri:a.png@1-11"}},
        {"URL()", {"uri:@1-4", "):)@5-5"}},
        {"url(x", {"uri:x@1-5"}},
        {"/* c */a", {"comment: c @1-7", "ident:a@8-8"}},
        {"/* open", {"comment: open@1-7"}},
        {"a/b.c", {"ident:a@1-1", "delim:/@2-2", "ident:b@3-3", "delim:.@4-4", "ident:c@5-5"}},
        {"-webkit-box --x -1",
         {"ident:-webkit-box@1-11", "space: @12-12", "ident:--x@13-15", "space: @16-16",
          "number:-1@17-18"}},
        {"!important", {"delim:!@1-1", "ident:important@2-10"}},
        {"[x=y]", {"[:[@1-1", "ident:x@2-2", "delim:=@3-3", "ident:y@4-4", "]:]@5-5"}},
        // Characters beyond ASCII are name characters, each one position.
        {".é€😀{x:1}",
         {"delim:.@1-1", "ident:é€😀@2-4", "{:{@5-5", "ident:x@6-6", ":::@7-7", "number:1@8-8",
          "}:}@9-9"}},
        {"'é€😀' b", {"string:é€😀@1-5", "space: @6-6", "ident:b@7-7"}},
        {"", {}},
        {"   ", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Css);
        EXPECT_EQ(Tokens(c.Css), c.Expected);
    }
}

// Only the first token is read. A number followed by letters that form no known unit becomes an
// identifier, and its name stops where the match failed: "2cmx" gives "2c" and "1fr" gives "1f".
// Units match in either case, but the name keeps the spelling of the source.
TEST(CSSTokenizer, NumbersAndUnits)
{
    struct TCase
    {
        const char* Css;
        TCSSTokenType Type;
        TMeasureUnit Unit;
        const char* Name;
    };
    const TCase cases[] = {
        {"10px", ctDimension, muPX, "10px"},     {"50%", ctPercentage, muPercent, "50%"},
        {"5x%", ctPercentage, muPercent, "5x%"}, {"1e", ctIdent, muNone, "1e"},
        {"2cmx", ctIdent, muNone, "2c"},         {"2cm", ctDimension, muCM, "2cm"},
        {"1.5em", ctDimension, muEM, "1.5em"},   {"1ems", ctIdent, muNone, "1e"},
        {"3ex", ctDimension, muEX, "3ex"},       {"7in", ctDimension, muIN, "7in"},
        {"2mm", ctDimension, muMM, "2mm"},       {"8ms", ctDimension, muMS, "8ms"},
        {"9pt", ctDimension, muPt, "9pt"},       {"1pc", ctDimension, muPC, "1pc"},
        {"6rem", ctDimension, muREM, "6rem"},    {"-3deg", ctDimension, muDeg, "-3deg"},
        {"2s", ctDimension, muS, "2s"},          {"4vw", ctDimension, muVW, "4vw"},
        {"5vmin", ctDimension, muVH, "5vmin"},   {"3VH", ctDimension, muVH, "3VH"},
        {"10", ctNumber, muNone, "10"},          {".5", ctNumber, muNone, ".5"},
        {"1fr", ctIdent, muNone, "1f"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Css);
        TCSSTokenizer tokenizer(c.Css, false);
        ASSERT_TRUE(tokenizer.NextToken());
        EXPECT_EQ(tokenizer.Token.CType, c.Type);
        EXPECT_EQ(tokenizer.Token.MUnit, c.Unit);
        EXPECT_EQ(tokenizer.Token.Name, c.Name);
    }
}

// The second constructor argument decides whether AsFloat is filled; without it the field stays
// exactly 0. A percentage keeps its written number, so "50%" gives 50 and not 0.5. The number of
// 42 digits, about 1.2e41, exceeds the largest float of about 3.4e38 and must give 0, not
// infinity.
TEST(CSSTokenizer, ConvertsNumbersOnlyWhenAsked)
{
    struct TCase
    {
        const char* Css;
        float Value;
    };
    const TCase cases[] = {{"12.5px", 12.5f}, {"-0.5", -0.5f},
                           {"50%", 50.0f},    {"1e40", 0.0f},
                           {"1fr", 0.0f},     {"123456789012345678901234567890123456789012", 0.0f}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Css);
        TCSSTokenizer converting(c.Css, true);
        ASSERT_TRUE(converting.NextToken());
        EXPECT_FLOAT_EQ(converting.Token.AsFloat, c.Value);
        TCSSTokenizer plain(c.Css, false);
        ASSERT_TRUE(plain.NextToken());
        EXPECT_EQ(plain.Token.AsFloat, 0.0f);
    }
}

TEST(CSSTokenizer, EscapesAndStrings)
{
    struct TCase
    {
        // A std::string rather than a char pointer, because two cases hold a NUL in the middle and
        // need their explicit length.
        std::string Css;
        TCSSTokenType Type;
        std::string Name;
    };
    const TCase cases[] = {
        {"'a\"b'", ctString, "a\"b"},
        {"\"\\41 x\"", ctString, "A x"}, // the space after a hex escape stays
        {"\\31 0", ctIdent, "1"},
        {"a\\.b", ctIdent, "a.b"},
        {"a\\é", ctIdent, "aé"},
        {"\"\\10FFFF\"", ctString, "\U0010FFFF"},
        // Escapes that name no character the text may hold give U+FFFD.
        {"\"\\0\"", ctString, "\uFFFD"},
        {"\"\\D800\"", ctString, "\uFFFD"},
        {"\"\\DFFF\"", ctString, "\uFFFD"},
        {"\"\\110000\"", ctString, "\uFFFD"},
        {"\"\\FFFFFFF\"", ctString, "\uFFFDF"}, // six digits at most
        {"'a\\\nb'", ctString, "ab"},           // an escaped line break continues the string
        {"'a\\\r\nb'", ctString, "ab"},
        {"'open\nx", ctString, "open"}, // unclosed: ends before the line break
        {"'end\\", ctString, "end"},
        {std::string("a\0b", 3), ctIdent, "a\uFFFDb"},
        {std::string("'a\0b'", 5), ctString, "a\uFFFDb"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Css);
        TCSSTokenizer tokenizer(c.Css, false);
        ASSERT_TRUE(tokenizer.NextToken());
        EXPECT_EQ(tokenizer.Token.CType, c.Type);
        EXPECT_EQ(tokenizer.Token.Name, c.Name);
    }
}

TEST(CSSTokenizer, NulNeitherEndsTheTextNorShiftsPositions)
{
    // The length is given because the literal would otherwise end at the NUL. The NUL reads as
    // U+FFFD in the name and still takes one position, which puts ";" at 3.
    const std::string css("a\0;b", 4);
    EXPECT_EQ(Tokens(css),
              (std::vector<std::string>{"ident:a\uFFFD@1-2", ";:;@3-3", "ident:b@4-4"}));
    const std::string leading("\0x", 2);
    EXPECT_EQ(Tokens(leading), (std::vector<std::string>{"ident:\uFFFDx@1-2"}));
}

TEST(CSSTokenizer, UnclosedStringDoesNotSwallowTheNextLine)
{
    // The quote opens at 11 and the line breaks at 13, so the string token is 11-12. The "}" at 14
    // then still closes the block, and the rule for b is read as a rule.
    const std::vector<std::string> tokens = Tokens("a{content:'x\n}b{}");
    ASSERT_GE(tokens.size(), 6u);
    EXPECT_EQ(tokens[4], "string:x@11-12");
    EXPECT_EQ(tokens[5], "space:\n@13-13");
    EXPECT_EQ(tokens[6], "}:}@14-14");
}

} // namespace
