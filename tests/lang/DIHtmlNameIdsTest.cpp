/*
 * Pins the numeric ids that tag and attribute names are looked up as, and the void-element test
 * that takes such an id. A name the lookup does not know gives 0 instead of an error. The void
 * test is fed straight from the lookup, so an unknown name reaches it as 0 and has to come out
 * false.
 */
#include "lang/DIHtmlNameIds.h"

#include <gtest/gtest.h>

namespace {

TEST(DIHtmlNameIds, TagNamesIgnoreLetterCase)
{
    struct TCase
    {
        const char* Name;
        std::uint32_t Id;
    };
    // A match has to cover the whole name: "di" is too short and "divx" too long for "div", so
    // both give 0, as the empty name does.
    for (const TCase& c : {TCase{"DIV", 37}, {"Div", 37}, {"div", 37}, {"a", 1}, {"wbr", 138},
                           {"h1", 57}, {"BODY", 18}, {"DYNAMIC", 1451}, {"svg", 0}, {"", 0},
                           {"divx", 0}, {"di", 0}, {"blockquotes", 0}})
        EXPECT_EQ(GetHtmlTagNameId(c.Name), c.Id) << c.Name;
}

TEST(DIHtmlNameIds, AttributeNamesIgnoreLetterCase)
{
    struct TCase
    {
        const char* Name;
        std::uint32_t Id;
    };
    for (const TCase& c : {TCase{"HREF", 69}, {"href", 69}, {"accept-charset", 3},
                           {"contenteditable", 37}, {"http-equiv", 72}, {"Id", 73},
                           {"wrap", 169}, {"abbr", 1}, {"data-x", 0}, {"tessid", 0},
                           {"contenteditablex", 0}})
        EXPECT_EQ(GetHtmlAttribNameId(c.Name), c.Id) << c.Name;
}

TEST(DIHtmlNameIds, GapsInTheNumberingStayEmpty)
{
    // Ids that were retired must not be handed to other names.
    for (const char* name : {"em", "embed", "fieldset", "figcaption"})
        EXPECT_NE(GetHtmlTagNameId(name), 40u);
    EXPECT_EQ(GetHtmlTagNameId("em"), 43u);
    EXPECT_EQ(GetHtmlAttribNameId("sizes"), 141u);
}

TEST(DIHtmlNameIds, VoidElements)
{
    for (const char* name : {"area", "base", "br", "col", "command", "embed", "hr", "img", "input",
                             "keygen", "link", "meta", "param", "source", "track", "wbr"})
        EXPECT_TRUE(IsHtmlVoidTagId(GetHtmlTagNameId(name))) << name;
    for (const char* name : {"div", "p", "script", "td", "unknown"})
        EXPECT_FALSE(IsHtmlVoidTagId(GetHtmlTagNameId(name))) << name;
}

} // namespace
