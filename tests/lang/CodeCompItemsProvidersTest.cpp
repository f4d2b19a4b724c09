/*
 * Builds completion providers from JSON text and checks which names they offer for a given
 * context. The small inline documents pin down single rules such as macro expansion, case and tag
 * matching, while the later tests load the resource files and look for names that must be present.
 * A query goes through two helpers: one builds the context, with the property or tag held by its
 * parent, and the other runs the provider and returns the sorted names. The providers are local to
 * each test, so no state passes between tests.
 */
#include "lang/CodeCompItemsProviders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string rather than an error. The provider then
// reports that it is not loaded, and the ASSERT_TRUE on IsLoaded in the callers stops the test
// there.
std::string ReadData(const std::string& aName)
{
    std::ifstream in(std::string(VANTLE_FIXTURES_DIR) + "/../../resources/completion/" + aName,
                     std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// With an empty aParent the Parent pointer stays null, which is how a query without a tag or
// property name is made.
TCodeCompContext ContextFor(TCodeCompTokenType aType, std::string aParent = {})
{
    TCodeCompContext context;
    context.TargetTokenType = aType;
    if (!aParent.empty()) {
        context.Parent = std::make_unique<TCodeCompContext>();
        context.Parent->TargetToken = std::move(aParent);
    }
    return context;
}

// The provider's return value goes out through aResult, apart from the list, because an empty list
// alone cannot tell an unknown property from a known one without values. The null argument means
// that no editor takes part.
std::vector<std::string> Names(const ICodeCompItemsProvider& aProvider,
                               const TCodeCompContext& aContext, bool* aResult = nullptr)
{
    TCodeCompItemList items;
    const bool result = aProvider.QueryCodeCompItems(aContext, nullptr, items);
    if (aResult)
        *aResult = result;
    // Sorting gives the expected lists a fixed order, independent of the JSON. It also drops
    // repeated names, so a name appears at most once in the result.
    items.SortCodeCompItems({});
    std::vector<std::string> names;
    for (const TCodeCompItem& item : items)
        names.push_back(item.Name);
    return names;
}

bool Has(const std::vector<std::string>& aNames, const std::string& aName)
{
    return std::find(aNames.begin(), aNames.end(), aName) != aNames.end();
}

} // namespace

TEST(CodeCompItemsProviders, CssMacrosExpandAndEndOnCycles)
{
    // The raw string needs its own delimiter j: the text holds a parenthesis followed by a quote
    // in "z($1)", which would end a plain raw string early.
    const TCssCodeCompItemsProvider provider(R"j({
        "macros": {"a": ["x", "<b>"], "b": ["y", "<a>", "<b>", "<missing>"], "c": ["z($1)"]},
        "availableCssPropNames": {"p": ["<a>", "<c>", "k"], "q": [], "r": ["<", "<>"]}})j");
    bool known = false;
    // The property is found as "P" although the data says "p". Its value <a> gives x and opens
    // <b>, which gives y; the references back to <a> and <b> end there, and <missing> adds
    // nothing. With <c> and the plain k this leaves k, x, y and z($1).
    EXPECT_EQ(Names(provider, ContextFor(cttCssPropValue, "P"), &known),
              (std::vector<std::string>{"k", "x", "y", "z($1)"}));
    EXPECT_TRUE(known);
    // A lone "<" and an empty "<>" name no macro and are offered as literal values.
    EXPECT_EQ(Names(provider, ContextFor(cttCssPropValue, "r")),
              (std::vector<std::string>{"<", "<>"}));
    EXPECT_TRUE(Names(provider, ContextFor(cttCssPropValue, "nope"), &known).empty());
    EXPECT_FALSE(known);
    // The property q is still offered as a name although its list of values is empty.
    EXPECT_EQ(Names(provider, ContextFor(cttCssPropName)),
              (std::vector<std::string>{"p", "q", "r"}));
    // The parent p is a known property, but inside a function its values must not be offered.
    EXPECT_TRUE(Names(provider, ContextFor(cttCssFuncParam, "p")).empty());
}

// The inputs are an empty text, a cut-off object, an array where CSS expects an object, a value of
// the wrong type and a bare null. None may throw or yield an item. For HTML only the empty results
// are checked, not the loaded flag.
TEST(CodeCompItemsProviders, MissingOrBrokenDataGivesNoItems)
{
    for (const char* json : {"", "{", "[]", R"({"availableCssPropNames": 3})", "null"}) {
        SCOPED_TRACE(json);
        const TCssCodeCompItemsProvider css(json);
        EXPECT_FALSE(css.IsLoaded());
        EXPECT_TRUE(Names(css, ContextFor(cttCssPropName)).empty());
        const THtmlCodeCompItemsProvider html(json, json);
        EXPECT_TRUE(Names(html, ContextFor(cttHtmlStartTagName)).empty());
        EXPECT_TRUE(Names(html, ContextFor(cttHtmlTagAttrName, "img")).empty());
    }
}

TEST(CodeCompItemsProviders, HtmlAttributesOfTheTagAndGlobals)
{
    // Entries without a "tag" key are passed over. The "for" text is split at ";", spaces around a
    // tag are ignored, and case does not matter, so "area;  IMG" gives alt to img. The name src
    // reaches img through two entries and must show up once, while id comes from <globals>.
    const THtmlCodeCompItemsProvider provider(
        R"([{"_generated": "x"}, {"tag": "img"}, {"tag": "a"}, {"nottag": 1}])",
        R"([{"attrName": "id", "for": "<globals>"}, {"attrName": "src", "for": "img; script"},
            {"attrName": "alt", "for": "area;  IMG"}, {"attrName": "href", "for": "a"},
            {"attrName": "src", "for": "IMG"}])");
    EXPECT_EQ(Names(provider, ContextFor(cttHtmlStartTagName)),
              (std::vector<std::string>{"a", "img"}));
    const std::vector<std::string> img{"alt", "id", "src"};
    EXPECT_EQ(Names(provider, ContextFor(cttHtmlTagAttrName, "img")), img);
    EXPECT_EQ(Names(provider, ContextFor(cttHtmlTagAttrName, "IMG")), img);
    // No tag name: nothing, and no error.
    bool result = true;
    EXPECT_TRUE(Names(provider, ContextFor(cttHtmlTagAttrName), &result).empty());
    EXPECT_FALSE(result);
    EXPECT_TRUE(Names(provider, ContextFor(cttHtmlTagAttrValue, "img")).empty());
}

TEST(CodeCompItemsProviders, GeneratedData)
{
    const TCssCodeCompItemsProvider css(ReadData("code_complete_css.json"));
    ASSERT_TRUE(css.IsLoaded());
    const std::vector<std::string> color = Names(css, ContextFor(cttCssPropValue, "color"));
    for (const char* name : {"rgb($1)", "hsla($1)", "transparent", "currentColor", "rebeccapurple",
                             "inherit", "unset", "color-mix($1)"})
        EXPECT_TRUE(Has(color, name)) << name;
    EXPECT_TRUE(Has(Names(css, ContextFor(cttCssPropValue, "display")), "flex"));
    EXPECT_TRUE(Has(Names(css, ContextFor(cttCssPropName)), "grid-template-areas"));

    const THtmlCodeCompItemsProvider html(ReadData("code_complete_html_elements.json"),
                                          ReadData("code_complete_html_attr_names.json"));
    ASSERT_TRUE(html.IsLoaded());
    const std::vector<std::string> img = Names(html, ContextFor(cttHtmlTagAttrName, "img"));
    for (const char* name : {"alt", "src", "srcset", "class", "id", "onclick"})
        EXPECT_TRUE(Has(img, name)) << name;
    // Shows that attributes are really filtered by tag: a provider that returned the full list
    // would pass the presence checks above.
    EXPECT_FALSE(Has(img, "href"));
    EXPECT_TRUE(Has(Names(html, ContextFor(cttHtmlStartTagName)), "div"));
}

// What a web author meets at once: url() for the image properties (mdn-data has no syntax
// entry for <url>, so the generator dropped it), the svg and math elements, the attributes
// browsers ship today, and no insert that is not CSS.
TEST(CodeCompItemsProviders, GeneratedDataHasWhatPagesOfTodayWrite)
{
    const TCssCodeCompItemsProvider css(ReadData("code_complete_css.json"));
    ASSERT_TRUE(css.IsLoaded());
    for (const char* property :
         {"background-image", "background", "list-style-image", "border-image-source", "cursor"}) {
        const std::vector<std::string> values = Names(css, ContextFor(cttCssPropValue, property));
        EXPECT_EQ(std::count(values.begin(), values.end(), "url($1)"), 1) << property;
    }
    EXPECT_TRUE(Has(Names(css, ContextFor(cttCssPropValue, "transform")), "rotateX($1)"));
    EXPECT_TRUE(Has(Names(css, ContextFor(cttCssPropValue, "content")), "counter($1)"));
    // Every function is inserted empty, the caret between its parentheses.
    for (const std::string& property : Names(css, ContextFor(cttCssPropName))) {
        for (const std::string& value : Names(css, ContextFor(cttCssPropValue, property))) {
            if (value.find('(') == std::string::npos)
                continue;
            // The first parenthesis must begin the closing "($1)", which rules out arguments
            // written in front of the mark. For "rotateX($1)" the size is 11 and the parenthesis
            // stands at 7, which is 11 - 4. A size above 4 demands a function name before it.
            EXPECT_TRUE(value.size() > 4 && value.ends_with("($1)") &&
                        value.find('(') == value.size() - 4)
                << property << ": " << value;
        }
    }

    const THtmlCodeCompItemsProvider html(ReadData("code_complete_html_elements.json"),
                                          ReadData("code_complete_html_attr_names.json"));
    ASSERT_TRUE(html.IsLoaded());
    const std::vector<std::string> elements = Names(html, ContextFor(cttHtmlStartTagName));
    for (const char* name : {"svg", "math", "search", "dialog"})
        EXPECT_TRUE(Has(elements, name)) << name;
    // Each row names attributes that must be present, not the complete list for the tag.
    const struct
    {
        const char* Tag;
        std::vector<const char*> Attributes;
    } rows[] = {
        {"iframe", {"loading"}},
        {"link", {"fetchpriority", "blocking", "imagesizes", "imagesrcset"}},
        {"script", {"fetchpriority", "blocking"}},
        {"template", {"shadowrootmode"}},
        {"video", {"playsinline"}},
        {"dialog", {"closedby"}},
        {"button", {"command", "commandfor"}},
        {"source", {"width", "height"}},
        {"svg", {"viewBox", "width"}},
        {"div",
         {"onwheel", "oncopy", "onpaste", "ontoggle", "onanimationend", "ontransitionend",
          "onbeforeinput", "writingsuggestions"}},
    };
    for (const auto& row : rows) {
        const std::vector<std::string> names = Names(html, ContextFor(cttHtmlTagAttrName, row.Tag));
        for (const char* attribute : row.Attributes)
            EXPECT_TRUE(Has(names, attribute)) << row.Tag << " " << attribute;
        EXPECT_FALSE(Has(names, "onwebkitanimationend")) << row.Tag;
    }
}
