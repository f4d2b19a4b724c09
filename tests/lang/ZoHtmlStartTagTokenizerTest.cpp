/*
 * Runs the tokenizer over start tags and writes each token as "type:name@start-end", so that a
 * whole tag can be compared as a list of strings. Positions count code points from 1 and the end
 * is inclusive. Type names come from TypeName, and both Tokens functions share one loop, which
 * also serves a tokenizer that has been given a new input.
 */
#include "lang/ZoHtmlStartTagTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* TypeName(TZoHtmlTokenType aType)
{
    // Indexed by the enum's value, so the names must stay in the order of TZoHtmlTokenType.
    static const char* const kNames[] = {"unknown", "<",  "ident", "=",   "space",
                                         "dq",      "sq", "value", "end", "delim"};
    return kNames[aType];
}

std::vector<std::string> Tokens(TZoHtmlStartTagTokenizer& aTokenizer)
{
    std::vector<std::string> out;
    // The bound ends the loop even if the tokenizer never reports its end; the test then fails on
    // the list instead of hanging.
    for (int guard = 0; guard < 1000; ++guard) {
        const bool more = aTokenizer.NextToken();
        // A false result can still carry a last token: "<di" followed by blanks ends with a space
        // token at 4-6. It is kept and marked "|false" below.
        if (!more && aTokenizer.Empty && aTokenizer.Token.TokenType != htSpace)
            break;
        const TZoHtmlToken& t = aTokenizer.Token;
        out.push_back(std::string(TypeName(t.TokenType)) + ":" + t.Name + "@" +
                      std::to_string(t.StartPos) + "-" + std::to_string(t.EndPos));
        if (!more) {
            out.back() += "|false";
            break;
        }
    }
    return out;
}

std::vector<std::string> Tokens(std::string_view aTag)
{
    TZoHtmlStartTagTokenizer tokenizer(aTag);
    return Tokens(tokenizer);
}

TEST(ZoHtmlStartTagTokenizer, TokensAndPositions)
{
    struct TCase
    {
        std::string Tag;
        std::vector<std::string> Expected;
    };
    // An empty value ends one before it starts, as in 16-15. The NUL case needs its explicit
    // length of 4, since the literal would otherwise stop at the NUL, which comes out as U+FFFD.
    const TCase cases[] = {
        {"<a href=\"x y\" id='z'>",
         {"<:<@1-1", "ident:a@2-2", "space: @3-3", "ident:href@4-7", "=:=@8-8", "dq:\"@9-9",
          "value:x y@10-12", "dq:\"@13-13", "space: @14-14", "ident:id@15-16", "=:=@17-17",
          "sq:'@18-18", "value:z@19-19", "sq:'@20-20", "delim:>@21-21"}},
        // An unclosed value stops before "/>".
        {"<img src=\"a.png/>",
         {"<:<@1-1", "ident:img@2-4", "space: @5-5", "ident:src@6-8", "=:=@9-9", "dq:\"@10-10",
          "value:a.png@11-15", "delim:/@16-16", "delim:>@17-17"}},
        // The other quote is part of a value; an empty value is a token of its own.
        {"<a t=\"it's\" u=\"\">",
         {"<:<@1-1", "ident:a@2-2", "space: @3-3", "ident:t@4-4", "=:=@5-5", "dq:\"@6-6",
          "value:it's@7-10", "dq:\"@11-11", "space: @12-12", "ident:u@13-13", "=:=@14-14",
          "dq:\"@15-15", "value:@16-15", "dq:\"@16-16", "delim:>@17-17"}},
        // A new tag inside an unclosed value ends it.
        {"<a b=\"x<p",
         {"<:<@1-1", "ident:a@2-2", "space: @3-3", "ident:b@4-4", "=:=@5-5", "dq:\"@6-6",
          "value:x@7-7", "<:<@8-8", "ident:p@9-9"}},
        {"<di  \n", {"<:<@1-1", "ident:di@2-3", "space: @4-6|false"}},
        {"<x-y_1 data-é='😀'",
         {"<:<@1-1", "ident:x-y_1@2-6", "space: @7-7", "ident:data-@8-12", "delim:é@13-13",
          "=:=@14-14", "sq:'@15-15", "value:😀@16-16", "sq:'@17-17"}},
        {std::string("<a\0b", 4), {"<:<@1-1", "ident:a@2-2", "delim:\uFFFD@3-3", "ident:b@4-4"}},
        {"", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Tag);
        EXPECT_EQ(Tokens(c.Tag), c.Expected);
    }
}

TEST(ZoHtmlStartTagTokenizer, LastTokenFollowsAndSetInputStringStartsAfresh)
{
    const std::string first = "<a b=\"c";
    TZoHtmlStartTagTokenizer tokenizer(first);
    while (tokenizer.NextToken()) {
    }
    EXPECT_TRUE(tokenizer.Empty);
    // The end of input leaves the last token in place: the value c, with the quote that opened it
    // before it.
    EXPECT_EQ(tokenizer.Token.TokenType, htStringValue);
    EXPECT_EQ(tokenizer.LastToken().TokenType, htDblQuote);

    // Inside an open quote before; outside any quote after the restart.
    const std::string second = "  \"x y\"";
    tokenizer.SetInputString(second);
    EXPECT_FALSE(tokenizer.Empty);
    EXPECT_EQ(tokenizer.LastToken().TokenType, htUnknown);
    // The two leading spaces give no token but still count, so the quote is at 3.
    EXPECT_EQ(Tokens(tokenizer),
              (std::vector<std::string>{"dq:\"@3-3", "value:x y@4-6", "dq:\"@7-7"}));
}

} // namespace
