/*
 * Parses one-line style sheets with TZoCssRuleList and checks what a rule answers about its
 * declarations and what a copy takes along. Rules are borrowed from the list as plain pointers, so
 * the list has to stay alive while they are read. The last test ends that lifetime on purpose.
 */
#include "lang/ZoCssRule.h"

#include "lang/ZoCssRuleList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(ZoCssRule, FindAttrByNameAndValueIgnoreAsciiCase)
{
    TZoCssRuleList list;
    const std::string css = "a{Margin:1PX;margin:2px;COLOR:Red;padding:}";
    ASSERT_TRUE(list.ParseCSSText(css));
    const TZoCssRule* rule = list.Rules(0);
    ASSERT_EQ(rule->AttrList().size(), 4u);

    // Two declarations are called margin; a search by name alone gives the first in source order,
    // index 0.
    EXPECT_EQ(rule->FindAttrByName("margin"), rule->AttrList()[0]);
    EXPECT_EQ(rule->FindAttrByName("color"), rule->AttrList()[2]);
    EXPECT_EQ(rule->FindAttrByName(""), nullptr);
    EXPECT_EQ(rule->FindAttrByName("marg"), nullptr);

    // The value decides between the two margins: 1PX is passed over and 2px matches 2PX, giving
    // index 1. An empty value matches whatever stands there, so the next search falls back to
    // index 0.
    EXPECT_EQ(rule->FindAttrByNameValue("MARGIN", "2PX"), rule->AttrList()[1]);
    EXPECT_EQ(rule->FindAttrByNameValue("margin", ""), rule->AttrList()[0]);
    EXPECT_EQ(rule->FindAttrByNameValue("color", "red"), rule->AttrList()[2]);
    EXPECT_EQ(rule->FindAttrByNameValue("color", "blue"), nullptr);
    // A declaration without a value is found by name, never by a value.
    EXPECT_EQ(rule->FindAttrByNameValue("padding", ""), rule->AttrList()[3]);
    EXPECT_EQ(rule->FindAttrByNameValue("padding", "0"), nullptr);
}

TEST(ZoCssRule, FreshTokensHaveNoSpansAndNoDeclarations)
{
    const TZoCssRule rule;
    // An unset selector end is -1, whereas the unset value span of a declaration is 0 to 0.
    EXPECT_EQ(rule.SelectorEndPos(), -1);
    EXPECT_TRUE(rule.AttrList().empty());
    EXPECT_EQ(rule.Media(), "");
    EXPECT_EQ(rule.NormalizedSelector(), "");
    const TZoCssProp prop;
    EXPECT_EQ(prop.ValueStartPos(), 0);
    EXPECT_EQ(prop.ValueEndPos(), 0);
    EXPECT_EQ(prop.PosStart, -1);
}

TEST(ZoCssRule, CopiesTakeValuesAndShareDeclarationsOnlyWhenAsked)
{
    auto list = std::make_unique<TZoCssRuleList>();
    const std::string css = "@media print{a , b{x:1}}";
    ASSERT_TRUE(list->ParseCSSText(css));
    const TZoCssRule* source = list->Rules(0);

    const std::unique_ptr<TZoToken> clone = source->CloneNewCopy(false);
    const auto* copy = dynamic_cast<const TZoCssRule*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // Name keeps the spacing of the source; only NormalizedSelector closes up "a , b" to "a,b".
    EXPECT_EQ(copy->Name, "a , b");
    EXPECT_EQ(copy->NormalizedSelector(), "a,b");
    EXPECT_EQ(copy->Media(), "print");
    EXPECT_EQ(copy->SelectorEndPos(), source->SelectorEndPos());
    EXPECT_EQ(copy->PosEnd, source->PosEnd);
    EXPECT_TRUE(copy->AttrList().empty());

    const auto* prop = source->AttrList()[0];
    const std::unique_ptr<TZoToken> propClone = prop->CloneNewCopy(false);
    const auto* propCopy = dynamic_cast<const TZoCssProp*>(propClone.get());
    ASSERT_NE(propCopy, nullptr);
    EXPECT_EQ(propCopy->AttrName(), "x");
    EXPECT_EQ(propCopy->AttrValue(), "1");
    EXPECT_EQ(propCopy->ValueStartPos(), prop->ValueStartPos());
    EXPECT_EQ(propCopy->ValueEndPos(), prop->ValueEndPos());

    // A copy that shares the declarations keeps them alive after the model is gone.
    TZoCssRule sharer;
    sharer.AssignValues(*source, true);
    // source pointed into the list, so from here on only sharer may be read.
    list.reset();
    ASSERT_EQ(sharer.AttrList().size(), 1u);
    EXPECT_EQ(sharer.AttrList()[0]->AttrValue(), "1");
    EXPECT_EQ(sharer.Media(), "print");
}

} // namespace
