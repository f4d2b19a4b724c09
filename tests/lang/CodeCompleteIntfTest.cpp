/*
 * Checks how the code around a caret is turned into a completion context, and how the completion
 * items are then gathered, sorted and inserted. The context tests write the caret as a mark in the
 * text; the mark is taken out, the rest is tokenized as CSS or parsed as HTML, and the resulting
 * context is compared with a table row. Later tests take the matching, sorting, caret mark and
 * provider manager one at a time. Positions are 1-based, inclusive and counted in code points, so
 * multi-byte characters run through the cases.
 */
#include "lang/CodeCompleteIntf.h"

#include "lang/HclCSSTokenList.h"
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"
#include "lang/ZoStrUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// "|" in aMarked is the caret; returns the text without it and the 0-based caret in
// code points.
std::pair<std::string, int> SplitCaret(std::string_view aMarked)
{
    // The mark has to be present. Without it npos + 1 wraps to 0 and the text would be appended a
    // second time.
    const std::size_t at = aMarked.find('|');
    std::string text(aMarked.substr(0, at));
    // Measured before the tail is added, so the length so far is the caret: "a { col|" gives 7.
    const int caret = Utf8Length(text);
    text += aMarked.substr(at + 1);
    return {text, caret};
}

// Serves the CSS and the HTML helper alike; Ok is what the parser returned.
struct TCssAt
{
    bool Ok = false;
    TCodeCompContext Context;
};

TCssAt CssContextAt(std::string_view aMarked)
{
    const auto [text, caret] = SplitCaret(aMarked);
    const auto list = TokenizeCss(text, 1);
    TCssAt at;
    // The parser wants the 1-based position behind the last typed character, hence the + 1. For "a
    // { col|" it gets 8, and the target is 5-7.
    at.Ok = ParseCssCodeCompleteContext(*list, MakeCodeCompTextReader(text), caret + 1, at.Context);
    return at;
}

TCssAt HtmlContextAt(std::string_view aMarked)
{
    const auto [text, caret] = SplitCaret(aMarked);
    TZoHtmlNodeList model(true);
    std::string html;
    TMyHtmlParser parser;
    // Has to run before the context is asked for, since it fills the node model that the context
    // parser reads. The html output is not looked at here.
    parser.ParseHtml({}, text, html, &model, nullptr, nullptr, nullptr);
    THtmlCodeCompContextParser contexts;
    TCssAt at;
    at.Ok = contexts.ParseCodeCompleteContext(at.Context, caret + 1, MakeCodeCompTextReader(text),
                                              model);
    return at;
}

// An empty target has Start equal to End at the caret position, as in "a { color:|" with 11 and
// 11. A target of one character looks the same by its span, so Target must be compared too. In
// rows with Ok false, the fields after it are not checked.
struct TContextCase
{
    const char* Marked;
    bool Ok;
    TCodeCompTokenType Type;
    const char* Target;
    const char* Match;
    int Start;
    int End;
    const char* Parent;
    const char* Terminating;
};

void ExpectContext(const TContextCase& aCase, const TCssAt& aAt)
{
    SCOPED_TRACE(aCase.Marked);
    ASSERT_EQ(aAt.Ok, aCase.Ok);
    if (!aCase.Ok)
        return;
    const TCodeCompContext& c = aAt.Context;
    EXPECT_EQ(c.TargetTokenType, aCase.Type);
    EXPECT_EQ(c.TargetToken, aCase.Target);
    EXPECT_EQ(c.MatchStr, aCase.Match);
    EXPECT_EQ(c.TargetStart, aCase.Start);
    EXPECT_EQ(c.TargetEnd, aCase.End);
    EXPECT_EQ(c.GetParentTokenString(), aCase.Parent);
    EXPECT_EQ(c.TerminatingChars, aCase.Terminating);
    // The target is the text's own characters at its span.
    if (!c.TargetToken.empty()) {
        const std::string text = SplitCaret(aCase.Marked).first;
        // Reads the span back through the text reader, which catches offsets counted in bytes or
        // an end that is off by one.
        EXPECT_EQ(MakeCodeCompTextReader(text)(c.TargetStart, c.TargetEnd), c.TargetToken);
    }
}

} // namespace

TEST(CodeCompleteIntf, CssContexts)
{
    // The target is the whole word around the caret, while the match is the part before it: "co|l"
    // gives "col" and "co". The closing characters follow the kind of target: ":;}" for a property
    // name, ";}(" for a value and ",()" inside a function.
    const TContextCase cases[] = {
        {"a { col|", true, cttCssPropName, "col", "col", 5, 7, "", ":;}"},
        {"a { co|l }", true, cttCssPropName, "col", "co", 5, 7, "", ":;}"},
        {"a { color: re|", true, cttCssPropValue, "re", "re", 12, 13, "color", ";}("},
        {"a { color:|", true, cttCssPropValue, "", "", 11, 11, "color", ";}("},
        {"a { color: |", true, cttCssPropValue, "", "", 12, 12, "color", ";}("},
        {"a { x: 1; wi|", true, cttCssPropName, "wi", "wi", 11, 12, "", ":;}"},
        {"a{background: url(a|", true, cttCssFuncParam, "a", "a", 19, 19, "url", ",()"},
        {"a{color: rgb(1|", true, cttCssFuncParam, "1", "1", 14, 14, "rgb", ",()"},
        {"a { /* co|mm */", true, cttComment, "/* comm */", "/* co", 5, 14, "", ""},
        // A hash keeps its "#": accepting over it replaces all of it.
        {"a { color: #f|f }", true, cttCssPropValue, "#ff", "#f", 12, 14, "color", ";}("},
        // Escapes are the source's characters, in code points.
        {"a { color: r\\x|d }", true, cttCssPropValue, "r\\xd", "r\\x", 12, 15, "color", ";}("},
        {"a { content: \"\xC3\xA9\xE2\x82\xAC|\" }", true, cttCssPropValue,
         "\"\xC3\xA9\xE2\x82\xAC\"", "\"\xC3\xA9\xE2\x82\xAC", 14, 17, "content", ";}("},
        {"\xF0\x9F\x98\x80 { col|", true, cttCssPropName, "col", "col", 5, 7, "", ":;}"},
        // A colon in a selector is no declaration colon.
        {".color:ho|", true, cttUnknown, "ho", "ho", 8, 9, "", ""},
        {"a{} .color:ho|", true, cttUnknown, "ho", "ho", 12, 13, "", ""},
        {"|", false, cttUnknown, "", "", -1, -1, "", ""},
    };
    for (const TContextCase& c : cases)
        ExpectContext(c, CssContextAt(c.Marked));
}

TEST(CodeCompleteIntf, HtmlContexts)
{
    // The target leaves out the "<", so after two multi-byte characters "di" stands at 4-5. A
    // caret in the blank behind a tag name gives an empty attribute target with the tag as its
    // parent. Plain text between tags has no context.
    const TContextCase cases[] = {
        {"<di|", true, cttHtmlStartTagName, "di", "di", 2, 3, "", ""},
        {"<p>x</p><di|", true, cttHtmlStartTagName, "di", "di", 10, 11, "", ""},
        {"\xC3\xA9\xE2\x82\xAC<di|", true, cttHtmlStartTagName, "di", "di", 4, 5, "", ""},
        {"<a hr|", true, cttHtmlTagAttrName, "hr", "hr", 4, 5, "a", "="},
        {"<img |>", true, cttHtmlTagAttrName, "", "", 6, 6, "img", "="},
        {"<a href=\"x|\">", true, cttHtmlTagAttrValue, "x", "x", 10, 10, "href", "\""},
        {"<p>te|xt</p>", false, cttUnknown, "", "", -1, -1, "", ""},
    };
    for (const TContextCase& c : cases)
        ExpectContext(c, HtmlContextAt(c.Marked));
}

TEST(CodeCompleteIntf, ValidityAndMatch)
{
    TCodeCompContext c;
    // An empty token whose start equals its end is valid only once blank tokens are allowed.
    c.TargetStart = c.TargetEnd = 4;
    EXPECT_FALSE(c.IsValid());
    c.AllowBlankToken = true;
    EXPECT_TRUE(c.IsValid());
    // The literal is split because a hex escape takes in all hex digits that follow, and "a" and
    // "b" are hex digits.
    c.TargetToken = "\xC3\xA9\xE2\x82\xAC"
                    "ab";
    c.TargetEnd = 7;
    // The token starts at 4, so a caret value of 5 covers two code points, not two bytes. A value
    // past the end gives the whole token and one before the start gives nothing.
    EXPECT_EQ(c.CalcMatchStr(5), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(c.CalcMatchStr(99), c.TargetToken);
    EXPECT_EQ(c.CalcMatchStr(1), "");
}

TEST(CodeCompleteIntf, SortingIsStableFoldedAndUnique)
{
    TCodeCompItemList items;
    for (const char* name : {"xyz-al", "Al", "abc", "abc", "B", "a_", "a"})
        items.emplace_back(name, name);
    // "Al" begins with the typed text when case is ignored and moves to the front. Merely
    // containing it is not enough: "xyz-al" stays at the end.
    items.SortCodeCompItems("al");
    std::vector<std::string> names;
    for (const TCodeCompItem& item : items)
        names.push_back(item.Name);
    // Folded to lower case, "_" (0x5F) sorts before the letters; the duplicate goes.
    EXPECT_EQ(names, (std::vector<std::string>{"Al", "a", "a_", "abc", "B", "xyz-al"}));
}

TEST(CodeCompleteIntf, CaretMarkCountsCodePoints)
{
    TCodeCompItem item("x", "\xC3\xA9rgb($1)$1");
    item.ResolveCaretMark();
    // Both marks go from the content, and the first sets the caret. Five code points stand before
    // it, so the 1-based caret is 6; counted in bytes it would be 7.
    EXPECT_EQ(item.Content, "\xC3\xA9rgb()");
    EXPECT_EQ(item.CaretPos, 6);
}

namespace {

// Offers its names in the given order whatever the context is, so any sorting seen in the result
// was done by the manager.
class TListProvider final : public ICodeCompItemsProvider
{
public:
    explicit TListProvider(std::vector<std::string> aNames) : FNames(std::move(aNames)) {}
    bool QueryCodeCompItems(const TCodeCompContext&, const ICodeEditor*,
                            TCodeCompItemList& aItems) const override
    {
        for (const std::string& name : FNames)
            aItems.emplace_back(name, name);
        return true;
    }

private:
    std::vector<std::string> FNames;
};

} // namespace

TEST(CodeCompleteIntf, ManagerAsksEachProviderOnce)
{
    TCodeCompMgr mgr;
    auto one = std::make_shared<TListProvider>(std::vector<std::string>{"b", "a"});
    // The same provider registered twice counts once, but a second object offering the same name
    // counts as a provider of its own. The merged b, a, a then comes back sorted, with one a.
    mgr.RegisterCodeCompProvder(one);
    mgr.RegisterCodeCompProvder(one);
    mgr.RegisterCodeCompProvder(std::make_shared<TListProvider>(std::vector<std::string>{"a"}));
    EXPECT_EQ(mgr.ProviderCount(), 2);
    TCodeCompItemList items;
    TCodeCompContext context;
    ASSERT_TRUE(mgr.QueryCodeCompItems(context, nullptr, items, true));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Name, "a");
    TCodeCompItemList none;
    // A manager without providers reports failure instead of success with an empty list.
    EXPECT_FALSE(TCodeCompMgr().QueryCodeCompItems(context, nullptr, none, true));
}
