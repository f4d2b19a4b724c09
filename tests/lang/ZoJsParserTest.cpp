/*
 * Feeds hand-made JSON descriptions of declarations to JsAstJsonToTokens and checks the token tree
 * that comes back. Decl writes one declaration with 0-based UTF-16 offsets, and the tokens carry
 * 1-based code point positions, so expected numbers are one higher than those written. The source
 * text is needed for this conversion and for its length, which limits the spans; where only the
 * length counts, it is just spaces.
 */
#include "lang/ZoJsParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes one member of a JSON object. aInner holds further members, already joined by commas,
// which become declarations nested in this one. Offsets are written unchecked, so that tests can
// also pass impossible ones.
std::string Decl(const std::string& aName, const char* aType, int aStart, int aEnd, int aDefEnd,
                 const std::string& aInner = {})
{
    return "\"" + aName + "\":{\"_va_type\":\"" + aType +
           "\",\"_va_startPos\":" + std::to_string(aStart) +
           ",\"_va_endPos\":" + std::to_string(aEnd) +
           ",\"_va_defEndPos\":" + std::to_string(aDefEnd) + (aInner.empty() ? "" : ",") + aInner +
           "}";
}

// The cast is unchecked: it relies on the parser filling its lists with TZoJsToken only.
const TZoJsToken& At(const TZoTokenList& aList, int aIdx)
{
    return static_cast<const TZoJsToken&>(*aList.Items(aIdx));
}

} // namespace

// Offsets arrive in UTF-16 units: a character outside the basic plane is two of them but
// one code point, so every later position must move back by one per such character.
TEST(ZoJsParser, Utf16OffsetsBecomeCodePointsBehindWideCharacters)
{
    struct TCase
    {
        const char* Prefix; // UTF-8 text before "var a = {};"
        int Utf16Units;     // its length in UTF-16 units
        int CodePoints;     // its length in code points
    };
    // In the fourth row a stands at unit 6 + 4 = 10; one is taken off for the emoji and one added
    // for counting from 1, giving 10. In the last row it is 11 - 2 + 1, again 10.
    const TCase cases[] = {
        {"", 0, 0},
        {"// \xC3\xA9\n", 5, 5},         // é: one unit, two bytes
        {"// \xE2\x82\xAC\n", 5, 5},     // €: one unit, three bytes
        {"// \xF0\x9F\x98\x80\n", 6, 5}, // 😀: two units, one code point
        {"'\xF0\x9F\x98\x80\xF0\x9F\x98\x80';", 7, 5},
    };
    for (const TCase& c : cases) {
        const std::string text = std::string(c.Prefix) + "var a = {b: function () {}};";
        const int u = c.Utf16Units;
        const std::string json =
            "{" + Decl("a", "obj", u + 4, u + 5, u + 27, Decl("b", "func", u + 9, u + 10, u + 25)) +
            "}";
        const auto list = JsAstJsonToTokens(json, text);
        ASSERT_TRUE(list) << c.Prefix;
        ASSERT_EQ(list->Count(), 1);
        const TZoJsToken& a = At(*list, 0);
        EXPECT_EQ(a.PosStart, c.CodePoints + 5) << c.Prefix;
        EXPECT_EQ(a.PosEnd, c.CodePoints + 6);
        EXPECT_EQ(a.DefEndPos, c.CodePoints + 28);
        EXPECT_EQ(a.GetDisplayName(), "a{}");
        ASSERT_TRUE(a.Children);
        ASSERT_EQ(a.Children->Count(), 1);
        const TZoJsToken& b = At(*a.Children, 0);
        EXPECT_EQ(b.PosStart, c.CodePoints + 10);
        EXPECT_EQ(b.GetDisplayName(), "b()");
        EXPECT_EQ(b.TokenTypeId, jttFunction);
    }
}

TEST(ZoJsParser, TopLevelIsSortedAndNestedDeclarationsKeepSourceOrder)
{
    const std::string text(200, ' ');
    // Alpha starts at 60 and still comes before zeta at 0, while y stays ahead of x inside zeta.
    // Names beginning with _va_ are left out even with a full span like _va_hidden, and so is a
    // member such as plain whose value is no object.
    const std::string json =
        "{" +
        Decl("zeta", "func", 0, 4, 50,
             Decl("y", "func", 10, 11, 20) + "," + Decl("x", "obj", 21, 22, 30) + "," +
                 Decl("_va_hidden", "func", 31, 32, 40)) +
        "," + Decl("Alpha", "obj", 60, 65, 90) + ",\"_va_note\":{}, \"plain\": 3}";
    const auto list = JsAstJsonToTokens(json, text);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(At(*list, 0).Name, "Alpha");
    EXPECT_EQ(At(*list, 1).Name, "zeta");
    const TZoTokenList& inner = *At(*list, 1).Children;
    ASSERT_EQ(inner.Count(), 2);
    EXPECT_EQ(inner.Items(0)->Name, "y");
    EXPECT_EQ(inner.Items(1)->Name, "x");
}

// A declaration outside the text, out of order, or leaving its parent is dropped with all
// it holds; its siblings stay.
TEST(ZoJsParser, SpansOutsideTheTextOrTheirParentAreDropped)
{
    const std::string text(100, ' ');
    struct TCase
    {
        std::string Json;
        std::vector<std::string> Kept; // top-level names, and "parent/child" for children
    };
    // The limits are inclusive: an end of 100 fits the 100 characters and 101 does not, and a
    // child may end at its parent's 50 but not at 51. 4294967296 is 2 to the 32nd and would turn
    // into 0 if cut to 32 bits, so range has to be checked on the full number.
    const TCase cases[] = {
        {"{" + Decl("past", "func", 90, 95, 101) + "," + Decl("ok", "func", 0, 2, 100) + "}",
         {"ok"}},
        {"{" + Decl("neg", "func", -1, 2, 10) + "}", {}},
        {"{" + Decl("order", "func", 10, 9, 20) + "}", {}},
        {"{" + Decl("def", "func", 10, 12, 11) + "}", {}},
        {"{\"big\":{\"_va_startPos\":0,\"_va_endPos\":1,\"_va_defEndPos\":4294967296}}", {}},
        {"{\"f\":{\"_va_startPos\":0,\"_va_endPos\":1,\"_va_defEndPos\":1e300}}", {}},
        {"{" +
             Decl("p", "obj", 10, 11, 50,
                  Decl("in", "func", 20, 21, 50) + "," + Decl("out", "func", 20, 21, 51) + "," +
                      Decl("before", "func", 9, 12, 30)) +
             "}",
         {"p", "p/in"}},
    };
    for (const TCase& c : cases) {
        const auto list = JsAstJsonToTokens(c.Json, text);
        ASSERT_TRUE(list) << c.Json;
        std::vector<std::string> kept;
        for (const TZoToken* t : *list) {
            kept.push_back(t->Name);
            // Children is used without a null check: a declaration with nothing inside, such as
            // ok, must still have an empty list.
            for (const TZoToken* child : *t->Children)
                kept.push_back(t->Name + "/" + child->Name);
        }
        EXPECT_EQ(kept, c.Kept) << c.Json;
    }
}

TEST(ZoJsParser, AnythingButAJsonObjectGivesNoList)
{
    for (const char* json : {"", "[]", "3", "\"x\"", "{", "{\"a\":", "null", "{\"a\":1}x"})
        EXPECT_FALSE(JsAstJsonToTokens(json, "var a;")) << json;
    // An empty object is a valid answer with no declarations, so it gives an empty list where the
    // inputs above give none.
    const auto empty = JsAstJsonToTokens("{}", "");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Count(), 0);
}

// Nesting is cut at the depth limit however deep the JSON goes; reading it neither
// recurses without bound nor keeps the deep part.
TEST(ZoJsParser, DepthIsBounded)
{
    const std::string text(100, ' ');
    std::string json;
    const int depth = 100000;
    // Each level has the same span, 0 to 100, and so lies within its parent. Only the depth limit
    // can remove the levels beyond the fifth.
    for (int i = 0; i < depth; ++i)
        json += "{\"_va_type\":\"func\",\"_va_startPos\":0,\"_va_endPos\":1,\"_va_defEndPos\":100,"
                "\"f\":";
    json += "{}";
    for (int i = 0; i < depth; ++i)
        json += "}";
    json = "{\"f\":" + json + "}";
    const auto list = JsAstJsonToTokens(json, text, /*aMaxDepth*/ 5);
    ASSERT_TRUE(list);
    int levels = 0;
    // Follows the first child down; a null or empty Children ends the count.
    for (const TZoTokenList* l = list.get(); l && l->Count() > 0; l = l->Items(0)->Children.get())
        ++levels;
    EXPECT_EQ(levels, 5);
}

TEST(ZoJsParser, FindJsObjFuncDeclByPosFindsTheInnermostDeclaration)
{
    // a{} spans 1..40 holding b() 5..20 holding c() 8..12; d() spans 50..60.
    const std::string text(100, ' ');
    const std::string json =
        "{" + Decl("a", "obj", 0, 1, 39, Decl("b", "func", 4, 5, 19, Decl("c", "func", 7, 8, 11))) +
        "," + Decl("d", "func", 49, 50, 59) + "}";
    const auto list = JsAstJsonToTokens(json, text);
    ASSERT_TRUE(list);
    // Both edges of each span are asked for. The last position still belongs to the declaration,
    // so 12 gives c and 13 falls back to b, and 40 gives a while 41 gives nothing. Position 0 lies
    // before the first character.
    const struct
    {
        int Pos;
        const char* Name;
    } cases[] = {{1, "a"},  {4, "a"},      {5, "b"},    {8, "c"},  {12, "c"},
                 {13, "b"}, {20, "b"},     {21, "a"},   {40, "a"}, {41, nullptr},
                 {50, "d"}, {61, nullptr}, {0, nullptr}};
    for (const auto& c : cases) {
        const TZoJsToken* found = list->FindJsObjFuncDeclByPos(c.Pos);
        EXPECT_EQ(found ? found->Name : std::string("none"), c.Name ? c.Name : "none") << c.Pos;
    }
}

TEST(ZoJsParser, CloneKeepsTheDefinitionEnd)
{
    TZoJsToken token;
    token.Name = "f";
    token.DefEndPos = 42;
    token.TokenTypeId = jttFunction;
    const auto copy = token.CloneNewCopy(false);
    // The copy comes back as a base pointer, so this makes sure it is a TZoJsToken before the cast
    // below reads DefEndPos.
    ASSERT_TRUE(dynamic_cast<TZoJsToken*>(copy.get()));
    EXPECT_EQ(static_cast<TZoJsToken&>(*copy).DefEndPos, 42);
    // The brackets come from the type, so they show that TokenTypeId was copied too.
    EXPECT_EQ(copy->GetDisplayName(), "f()");
}
