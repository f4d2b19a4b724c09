/*
 * Runs TokenizeCss on small and large texts and checks the list it returns: brace balance, token
 * order and positions, and the null result of a cancelled run.
 */
#include "lang/HclCSSTokenList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

TEST(HclCSSTokenList, BracesBalanceCountsOnlyBlockTokens)
{
    struct Case
    {
        const char* Css;
        bool Balanced;
    };
    // A brace inside a string, a comment or url() belongs to that token and does not count. A lone
    // "}" is unbalanced too, though nothing was opened.
    const Case cases[] = {
        {"", true},
        {"a {}", true},
        {"a {", false},
        {"@media print { a { color: red } }", true},
        {"@media print { a { color: red }", false},
        {"a { content: \"{\" }", true},
        {"/* { */ a {}", true},
        {"é€😀 { x: '}' }", true},
        {"a { b: url({) }", true},
        {"}", false},
    };
    for (const Case& c : cases) {
        const auto list = TokenizeCss(c.Css, 7);
        ASSERT_NE(list, nullptr) << c.Css;
        EXPECT_EQ(list->BracesBalance(), c.Balanced) << c.Css;
        EXPECT_EQ(list->Revision, 7);
    }
}

TEST(HclCSSTokenList, KeepsEveryTokenAndStopsWhenCancelled)
{
    const auto list = TokenizeCss("a { color: red }  ", 1);
    ASSERT_NE(list, nullptr);
    // a, space, {, space, color, :, space, red, space, }, the trailing space
    ASSERT_EQ(list->Tokens.size(), 11u);
    EXPECT_EQ(list->Tokens.front().CType, ctIdent);
    EXPECT_EQ(list->Tokens.back().CType, ctSpace);

    // Denser than the room the list reserves up front (a token per three bytes): it grows.
    const std::string dense = std::string(30000, ';') + "a";
    const auto grown = TokenizeCss(dense, 1);
    ASSERT_NE(grown, nullptr);
    ASSERT_EQ(grown->Tokens.size(), dense.size());
    EXPECT_EQ(grown->Tokens[29999].CType, ctSemicolon);
    // Positions count from one, so index 29999 starts at 30000. EndPos is the last character
    // itself: the final "a" is character 30001 and ends there.
    EXPECT_EQ(grown->Tokens[29999].StartPos, 30000);
    EXPECT_EQ(grown->Tokens.back().CType, ctIdent);
    EXPECT_EQ(grown->Tokens.back().EndPos, 30001);

    // The flag is set before the call, and the result is null, not a partial list.
    std::atomic<bool> cancel{true};
    EXPECT_EQ(TokenizeCss(std::string(100000, 'a') + " {}", 2, &cancel), nullptr);
}

} // namespace
