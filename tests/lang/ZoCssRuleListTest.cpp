/*
 * Checks the rule model built from a style sheet, its selectors, media queries and declarations
 * with their positions in the text, and the lookups that run over it. After ParseCSSText the
 * results are tested in two ways: Facts flattens the rules so that ExpectFacts can compare their
 * strings, and ExpectSpansReadBack cuts the source at the stored positions through Span and
 * expects the stored strings back. Positions are 1-based code points with the end excluded, so one
 * past the last character is a valid end. A new parse replaces the rules of a list, so the tests
 * fetch rule pointers after the parse they examine.
 */
#include "lang/ZoCssRuleList.h"

#include "lang/ZoStrUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFixture(const std::string& aName)
{
    // Binary mode keeps line breaks as they are in the file; translating them would move the
    // positions after them. A file that cannot be opened gives an empty string, which the caller
    // has to check for.
    std::ifstream in(std::string(VANTLE_FIXTURES_DIR) + "/lang/css/" + aName, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text between two 1-based code-point positions, the end excluded.
std::string Span(std::string_view aText, int aStart, int aEnd)
{
    // Subtracting 1 turns a position into a zero-based index: for "a{x:1}" the span 3 to 4 becomes
    // offsets 2 to 3 and reads "x". The caller must pass a start of at least 1 and an end not
    // before it, as the unsigned difference would otherwise wrap.
    const std::size_t from = Utf8CharIndexToByteOffset(aText, aStart - 1);
    const std::size_t to = Utf8CharIndexToByteOffset(aText, aEnd - 1);
    return std::string(aText.substr(from, to - from));
}

// Every span of the model reads back the text it names, and nothing lies outside the text.
void ExpectSpansReadBack(const TZoCssRuleList& aList, std::string_view aText)
{
    // The position just after the last character, where an unclosed rule ends: 6 for the five
    // characters of "a{x:1".
    const int endOfText = Utf8Length(aText) + 1;
    int previousStart = 0;
    for (int i = 0; i < aList.Count(); ++i) {
        const TZoCssRule* rule = aList.Rules(i);
        SCOPED_TRACE("rule " + rule->Name);
        // Strictly greater, so two rules cannot share a start; with 0 as the first bound a rule at
        // position 1 passes.
        EXPECT_GT(rule->PosStart, previousStart); // source order
        previousStart = rule->PosStart;
        EXPECT_GE(rule->PosEnd, rule->PosStart);
        EXPECT_LE(rule->PosEnd, endOfText);
        // A closed rule ends on its brace, not after it, so even a brace that is the last
        // character lies below endOfText and is checked. Only an unclosed rule has no brace to
        // read.
        if (rule->PosEnd < endOfText) {
            EXPECT_EQ(Span(aText, rule->PosEnd, rule->PosEnd + 1), "}");
        }
        // -1 marks a rule whose selector was not ended by a brace, as in "color:red"; there is no
        // span to read then.
        if (rule->SelectorEndPos() != -1) {
            EXPECT_EQ(Span(aText, rule->PosStart, rule->SelectorEndPos()), rule->Name);
        }
        for (const auto& prop : rule->AttrList()) {
            SCOPED_TRACE("property " + std::string(prop->AttrName()));
            EXPECT_GE(prop->PosStart, rule->PosStart);
            // -1 here marks a name that was not ended, which happens when a declaration has no
            // colon.
            if (prop->PosEnd != -1) {
                EXPECT_EQ(Span(aText, prop->PosStart, prop->PosEnd), prop->AttrName());
            }
            // A missing value is marked by 0, unlike the -1 of a missing name end. It cannot be
            // mistaken for a position, as those start at 1.
            if (prop->ValueStartPos() != 0) {
                // Equality is allowed because a value may run right up to the brace: in "a{x:1}"
                // value and rule both end at 6.
                EXPECT_LE(prop->ValueEndPos(), rule->PosEnd);
                EXPECT_EQ(Span(aText, prop->ValueStartPos(), prop->ValueEndPos()),
                          prop->AttrValue());
            }
        }
    }
}

// Holds copies in strings of its own, so the facts do not depend on the storage of the list they
// were read from. Positions are left out on purpose of comparison; ExpectSpansReadBack covers
// those.
struct TRuleFacts
{
    std::string Selector;
    std::string Media;
    std::vector<std::string> Declarations; // "name=value"
};

std::vector<TRuleFacts> Facts(const TZoCssRuleList& aList)
{
    std::vector<TRuleFacts> out;
    for (int i = 0; i < aList.Count(); ++i) {
        const TZoCssRule* rule = aList.Rules(i);
        TRuleFacts facts{rule->Name, std::string(rule->Media()), {}};
        // A declaration without a value comes out as its name followed by a bare "=".
        for (const auto& prop : rule->AttrList())
            facts.Declarations.push_back(std::string(prop->AttrName()) + "=" +
                                         std::string(prop->AttrValue()));
        out.push_back(facts);
    }
    return out;
}

void ExpectFacts(const TZoCssRuleList& aList, const std::vector<TRuleFacts>& aExpected)
{
    const std::vector<TRuleFacts> actual = Facts(aList);
    // The fatal check guards the indexing below. It leaves this function only, so the calling test
    // goes on with its next check.
    ASSERT_EQ(actual.size(), aExpected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("rule " + std::to_string(i));
        // Comparing field by field lets a failure name the part that differs and needs no equality
        // operator for the struct.
        EXPECT_EQ(actual[i].Selector, aExpected[i].Selector);
        EXPECT_EQ(actual[i].Media, aExpected[i].Media);
        EXPECT_EQ(actual[i].Declarations, aExpected[i].Declarations);
    }
}

TEST(ZoCssRuleList, SampleSheetGivesItsRulesWithExactSpans)
{
    const std::string css = ReadFixture("sample.css");
    // A missing or unreadable file reads as empty, and this stops the test before that turns into
    // a confusing list of absent rules.
    ASSERT_FALSE(css.empty());
    TZoCssRuleList list;
    ASSERT_TRUE(list.ParseCSSText(css));
    ExpectFacts(list, {
                          {":root", "", {"--brand=#0d6efd", "--font=\"Segoe UI\", system-ui"}},
                          {".menu > li,\n.menu > a:hover",
                           "",
                           {"color=var(--brand)",
                            "background=url(\"data:image/svg+xml;charset=utf-8,<svg xmlns='x'/>\") "
                            "no-repeat",
                            "content=\"😀 { ; }\""}},
                          {".menu", "screen and (max-width: 600px)", {"display=none"}},
                          {".grid", "screen and (max-width: 600px)", {"display=grid", "gap=1rem"}},
                          {".é-class::before", "", {"content='€'", "margin=10px auto"}},
                          {".card", "", {"padding=0", "border=1px solid"}},
                          {".last", "", {"color=red"}},
                      });
    ExpectSpansReadBack(list, css);
    // The line break after the comma and the blanks around ">" go, while Name keeps them, since
    // Name has to read back from the source.
    EXPECT_EQ(list.Rules(1)->NormalizedSelector(), ".menu>li,.menu>a:hover");
    // The unclosed last rule ends at the end of the text.
    EXPECT_EQ(list.Rules(6)->PosEnd, Utf8Length(css) + 1);
}

TEST(ZoCssRuleList, EmptyAndBlankTextsGiveEmptyModels)
{
    TZoCssRuleList list;
    // Each text gives no rule but still parses successfully, so zero rules is not a sign of
    // failure. The charset line counts as a statement without a block and opens no rule.
    for (const char* css : {"", "   \n\t", "/* only a comment */", "@charset \"x\";"}) {
        SCOPED_TRACE(css);
        EXPECT_TRUE(list.ParseCSSText(css));
        EXPECT_EQ(list.Count(), 0);
    }
}

// Sheets a simpler reading gets wrong, one row each; every fixture shows what goes wrong.
TEST(ZoCssRuleList, ReadsWhatSimplerReadersGetWrong)
{
    struct TCase
    {
        const char* Name;
        std::string Css;
        std::vector<TRuleFacts> Expected;
    };
    // Most rows put intact rules after the difficult part, because the damage tends to show there.
    // In "a{x:1;&:hover{y:2}z:3}" the nested block and its selector must go, while "z=3" must
    // still be credited to "a".
    const std::vector<TCase> cases = {
        {"a minified sheet that starts with a charset keeps all its rules",
         "@charset \"UTF-8\";a{x:1}b{y:2}@media print{c{z:3}}",
         {{"a", "", {"x=1"}}, {"b", "", {"y=2"}}, {"c", "print", {"z=3"}}}},
        {"the rule after a layer statement is not swallowed",
         "@layer a,b;p{m:0}q{n:1}",
         {{"p", "", {"m=0"}}, {"q", "", {"n=1"}}}},
        {"an import ends at its own semicolon, not the line's last",
         "@import url(x.css); b{color:red;} c{d:e}",
         {{"b", "", {"color=red"}}, {"c", "", {"d=e"}}}},
        {"any unknown statement at-rule",
         "@use 'sass:math' as m;@custom-media --n (x);a{b:c}",
         {{"a", "", {"b=c"}}}},
        {"a stray closing parenthesis does not disable the rest",
         "a{x:f(1))}b{y:2;z:3}@media q{c{w:4}}",
         {{"a", "", {"x=f(1))"}}, {"b", "", {"y=2", "z=3"}}, {"c", "q", {"w=4"}}}},
        {"a stray closing bracket does not either",
         "a]{x:1]]}b{y:2;z:3}",
         {{"a]", "", {"x=1]]"}}, {"b", "", {"y=2", "z=3"}}}},
        {"a nested rule is dropped and the declarations after it stay",
         "a{x:1;&:hover{y:2}z:3}",
         {{"a", "", {"x=1", "z=3"}}}},
        {"rules inside supports and layer blocks are read",
         "@supports (display:grid){a{x:1}}@layer l{b{y:2}}",
         {{"a", "", {"x=1"}}, {"b", "", {"y=2"}}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A list per row keeps one sheet from influencing the next; reuse has its own test.
        TZoCssRuleList list;
        ASSERT_TRUE(list.ParseCSSText(c.Css));
        ExpectFacts(list, c.Expected);
        ExpectSpansReadBack(list, c.Css);
    }
}

TEST(ZoCssRuleList, PositionsCountCodePointsNotBytesOrUtf16Units)
{
    // The emoji is one position (two UTF-16 units, four bytes).
    const std::string css = "/*é€😀*/.a{b:c}😀{d:e}";
    TZoCssRuleList list;
    ASSERT_TRUE(list.ParseCSSText(css));
    ASSERT_EQ(list.Count(), 2);
    // The comment fills positions 1 to 7, so the selector starts at 8. Counted in UTF-16 units it
    // would start at 9.
    EXPECT_EQ(list.Rules(0)->PosStart, 8);
    EXPECT_EQ(list.Rules(0)->SelectorEndPos(), 10);
    EXPECT_EQ(list.Rules(0)->PosEnd, 14);
    EXPECT_EQ(list.Rules(1)->PosStart, 15);
    // The selector is a lone emoji at 15, so its end is just one further on.
    EXPECT_EQ(list.Rules(1)->SelectorEndPos(), 16);
    const TZoCssProp* d = list.Rules(1)->AttrList()[0];
    EXPECT_EQ(d->PosStart, 17);
    EXPECT_EQ(d->ValueStartPos(), 19);
    EXPECT_EQ(d->ValueEndPos(), 20);
    EXPECT_EQ(list.Rules(1)->PosEnd, 20);
}

TEST(ZoCssRuleList, FindRuleByPosCoversTheRuleUpToItsBraceAndAnUnclosedRuleToTheEnd)
{
    // The comment takes 1 to 7, the first rule 8 to 13, the line break 14, and the open rule runs
    // from 15 to the final blank at 23, which makes endOfText 24.
    const std::string css = "/*é€😀*/a{x:1}\nb { y: 2 ";
    TZoCssRuleList list;
    ASSERT_TRUE(list.ParseCSSText(css));
    ASSERT_EQ(list.Count(), 2);
    const int endOfText = Utf8Length(css) + 1;
    struct TProbe
    {
        int Pos;
        int RuleIndex; // -1: none
    };
    // The closing brace at 13 still belongs to its rule, while the line break at 14 belongs to
    // none. An unclosed rule also owns the position after the last character, where a caret at the
    // end of the text would stand, but nothing beyond.
    const TProbe probes[] = {
        {1, -1}, {8, 0}, {13, 0}, {14, -1}, {15, 1}, {endOfText, 1}, {endOfText + 1, -1}};
    for (const TProbe& p : probes) {
        SCOPED_TRACE(p.Pos);
        const TZoCssRule* found = list.FindRuleByPos(p.Pos);
        // Compares pointers: the lookup hands back the list's own rule and not an equal copy.
        EXPECT_EQ(found, p.RuleIndex < 0 ? nullptr : list.Rules(p.RuleIndex));
    }
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_GE(list.Rules(i)->GetLen(), 0);
}

TEST(ZoCssRuleList, TextWithoutBracesIsOneRuleWithoutASelectorEnd)
{
    TZoCssRuleList list;
    // The parser opens a selector at the first character and finds no brace, so all that remains
    // is an unnamed rule reaching to 10, one past the nine characters.
    ASSERT_TRUE(list.ParseCSSText("color:red"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Rules(0)->Name, "");
    EXPECT_EQ(list.Rules(0)->SelectorEndPos(), -1);
    EXPECT_TRUE(list.Rules(0)->AttrList().empty());
    EXPECT_EQ(list.Rules(0)->PosEnd, 10);
}

TEST(ZoCssRuleList, NormalizeSelector)
{
    struct TCase
    {
        const char* Selector;
        const char* Expected;
    };
    // Runs of white space shrink to one blank, and blanks at the ends or around a comma, ">", "+"
    // or "~" disappear. The "+" inside ":nth-child(2n + 1)" is handled like the combinator, so
    // that argument is tightened as well.
    const TCase cases[] = {
        {"a,b", "a,b"},
        {"a , b", "a,b"},
        {"a,\r\n  b", "a,b"},
        {".menu\n  .item", ".menu .item"}, // a line break is a descendant combinator
        {"a\t\t b", "a b"},
        {"  a  ", "a"},
        {"ul > li + li ~ p", "ul>li+li~p"},
        {"a\u00A0\u0085b", "a b"},
        {":nth-child(2n + 1)", ":nth-child(2n+1)"},
        {"", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Selector);
        EXPECT_EQ(TZoCssRuleList::NormalizeSelector(c.Selector), c.Expected);
    }
}

TEST(ZoCssRuleList, FindCssRuleMatchesSelectorMediaAndDeclaration)
{
    const std::string css = "a , b {x:1}\n"
                            "@media PRINT { .p\n  .q { y: 2 } }\n"
                            "@media (min-width:576px){.r>.s{z:3}}\n"
                            ".t{margin:1px;margin:2px}";
    TZoCssRuleList list;
    ASSERT_TRUE(list.ParseCSSText(css));
    ASSERT_EQ(list.Count(), 4);
    // An empty Name or Value places no demand on the declarations. An empty Media matches rules
    // outside media blocks only, as the ".p .q" row without a medium shows.
    struct TCase
    {
        const char* Media;
        const char* Selector;
        const char* Name;
        const char* Value;
        int RuleIndex; // -1: none
    };
    // Letter case is ignored in all four arguments, and selectors and media queries also match
    // across different spacing. A wrong value rejects the rule even if the property exists, as "x"
    // with "2" does, but any declaration of the rule may satisfy the request: "2PX" is found in
    // the second margin of ".t".
    const TCase cases[] = {
        {"", "A, B", "", "", 0},
        {"screen", "a,b", "", "", 0}, // outside media blocks: any media matches
        {"", "a,b", "X", "1", 0},
        {"", "a,b", "x", "2", -1},
        {"", "a,b", "y", "", -1},
        {"print", ".p .q", "", "", 1},
        {"Print", ".P\n.Q", "y", "2", 1},
        {"screen", ".p .q", "", "", -1},
        {"", ".p .q", "", "", -1},
        {"(min-width: 576px)", ".r > .s", "z", "", 2}, // the browser's spacing
        {"(max-width: 576px)", ".r > .s", "", "", -1},
        {"", ".t", "margin", "2PX", 3},
        {"", ".u", "", "", -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Media) + " | " + c.Selector + " | " + c.Name + " | " + c.Value);
        EXPECT_EQ(list.FindCssRule(c.Media, c.Selector, c.Name, c.Value),
                  c.RuleIndex < 0 ? nullptr : list.Rules(c.RuleIndex));
    }
}

TEST(ZoCssRuleList, FindCssPropPositionsSpansSelectorValueOrLeadingNumber)
{
    // Each value sits behind é, € and an emoji so that every asserted span is checked
    // in code points.
    const std::string css = "/*é€😀*/.a { width: auto; margin: 10px auto; top: 10px;"
                            " line-height: 1.5; margin: 2px; left: -3.5em; color: ;"
                            " display: -webkit-box; z-index: ٣٤px }";
    TZoCssRuleList list;
    ASSERT_TRUE(list.ParseCSSText(css));
    struct TCase
    {
        const char* Prop;
        const char* Value;
        const char* Expected; // the text the span covers; nullptr: not found
    };
    // When a number leads the value and something follows it, the span covers the number alone, so
    // "10px auto" gives "10". A value that is wholly a number, or does not begin with one, is
    // covered whole. Without a value the span falls back to the name, and without the property to
    // the selector.
    const TCase cases[] = {
        {"", "", ".a"},
        {"width", "", "auto"},
        {"margin", "", "10"},    // the first margin, its leading number
        {"margin", "2px", "2"},  // the one the browser names by its value
        {"margin", "7px", "10"}, // an unknown value falls back to the first
        {"top", "10px", "10"},
        {"line-height", "", "1.5"}, // a number alone is spanned whole
        {"left", "-3.5em", "-3.5"},
        {"color", "", "color"}, // no value: the name
        {"padding", "0", ".a"}, // a property the rule lacks: the selector
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Prop) + ": " + c.Value);
        int start = -1;
        int end = -1;
        // Must be fatal, because on failure Span could be handed the -1 that both variables start
        // with. A property the rule lacks still counts as success here.
        ASSERT_TRUE(list.FindCssPropPositions(start, end, "", ".a", c.Prop, c.Value));
        EXPECT_EQ(Span(css, start, end), c.Expected);
    }
    int start = -1;
    int end = -1;
    // A selector that matches no rule leaves nothing to fall back to, so this is the case that
    // returns false.
    EXPECT_FALSE(list.FindCssPropPositions(start, end, "", ".b", "", ""));
}

TEST(ZoCssRuleList, ReparsingReplacesTheRulesAndCancelStopsTheParse)
{
    TZoCssRuleList list;
    ASSERT_TRUE(list.ParseCSSText("a{}b{}c{}"));
    EXPECT_EQ(list.Count(), 3);
    ASSERT_TRUE(list.ParseCSSText("d{}"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Rules(0)->Name, "d");

    // The flag is set before the parse begins, so the call has to notice it without any progress
    // being made.
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(list.ParseCSSText("e{}f{}", &cancel));
    cancel = false;
    EXPECT_TRUE(list.ParseCSSText("e{}f{}", &cancel));
    // Exactly the two rules of this sheet: neither the earlier "d" nor anything from the cancelled
    // attempt is left in the list.
    EXPECT_EQ(list.Count(), 2);
}

TEST(ZoCssRuleList, ManyDeclarationsAndDroppedNestedSelectorsKeepTheirOrder)
{
    // Declarations are kept in blocks that grow; a nested block right after a block is
    // full drops a declaration that sits first in the next block.
    std::string css;
    std::vector<TRuleFacts> expected;
    for (int r = 0; r < 40; ++r) {
        const std::string sel = ".r" + std::to_string(r);
        css += sel + "{";
        TRuleFacts facts{sel, "", {}};
        // The remainder runs through 0 to 10, so the nested block follows every number of
        // declarations in that range, and 40 rules go through the range more than three times.
        // Rule 13, for instance, has p0 and p1 before the nested block.
        for (int d = 0; d < r % 11; ++d) {
            css += "p" + std::to_string(d) + ":v" + std::to_string(d) + ";";
            facts.Declarations.push_back("p" + std::to_string(d) + "=v" + std::to_string(d));
        }
        // The nested selector has to be withdrawn after it was taken for a declaration, and
        // "last:1" must then follow directly on the one before it. The missing semicolon also lets
        // the brace end the value.
        css += "&:hover{x:y}last:1}";
        facts.Declarations.push_back("last=1");
        expected.push_back(facts);
    }
    TZoCssRuleList list;
    ASSERT_TRUE(list.ParseCSSText(css));
    ExpectFacts(list, expected);
    ExpectSpansReadBack(list, css);
}

TEST(ZoCssRuleList, ACopySharingDeclarationsSurvivesTheNextParse)
{
    TZoCssRuleList list;
    const std::string first = "a{color:red;margin:0}";
    ASSERT_TRUE(list.ParseCSSText(first));
    TZoCssRule keeper;
    // With true the copy shares the declarations of the rule instead of owning separate ones, so
    // they have to outlive the rule they came from.
    keeper.AssignValues(*list.Rules(0), true);
    const std::string second = "b{padding:1px}";
    ASSERT_TRUE(list.ParseCSSText(second)); // must not reuse the storage keeper views
    ASSERT_EQ(keeper.AttrList().size(), 2u);
    EXPECT_EQ(keeper.AttrList()[0]->AttrName(), "color");
    EXPECT_EQ(keeper.AttrList()[1]->AttrValue(), "0");
    // The list itself has moved on to the second sheet, while the copy still reads the first.
    EXPECT_EQ(list.Rules(0)->AttrList()[0]->AttrName(), "padding");
}

TEST(ZoCssRuleList, SortByNameOrdersTheOutline)
{
    TZoCssRuleList list;
    ASSERT_TRUE(list.ParseCSSText("b{}C{}a{}"));
    // Ignores letter case, as byte order would put "C" before "a". The rules are no longer in
    // source order afterwards, so ExpectSpansReadBack would not hold for this list.
    list.SortByName();
    EXPECT_EQ(list.Rules(0)->Name, "a");
    EXPECT_EQ(list.Rules(1)->Name, "b");
    EXPECT_EQ(list.Rules(2)->Name, "C");
}

} // namespace
