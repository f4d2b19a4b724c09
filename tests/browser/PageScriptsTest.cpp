// The program's page scripts in a real page: a click reports the element and the character
// under the pointer, the applied rules follow the cascade, and every request is answered.
#include "BrowserTestSupport.h"

#include "preview/HostApiForJs.h"
#include "preview/VaPageScripts.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads the literal as UTF-8, so names and text such as "Ünï site" or "é€😀" become the right
// QString; a Latin-1 reading would split each of these characters into several.
QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

// The fixture folder has non-ASCII letters and a space in its name, so a URL built from it matches
// only if both sides percent-encode it alike. The tests get this with QUrl::toEncoded().
QString Site()
{
    return BrowserFixture(U("Ünï site"));
}

// One property expected in a rule. Status is "active" where the declaration takes effect,
// "cancelled" where a stronger one overrides it, and "inactive" for the p:hover row.
struct TProp
{
    const char* Name;
    const char* Value;
    const char* Status;
};

// One rule the page should report; a row's place in the table is its expected place in the answer.
// The char pointers refer to string literals, so rows can be copied freely.
struct TRuleRow
{
    // Empty for a style attribute, which has no selector.
    const char* Selector;
    // Empty for a rule on the element itself, else the ancestor it is inherited from, such as
    // "div#outer".
    const char* Inheritance;
    bool FromRulesCss; // else no style-sheet file: the style attribute or a <style> block
    const char* Media;
    // Must be complete: the test compares the number of properties too, so one left out here
    // fails.
    std::vector<TProp> Props;
};

} // namespace

// One click raises two events, one to locate the character and one to inspect the element. The
// point clicked is measured from a DOM range around a single character, so the test depends on no
// font or layout.
TEST(PageScripts, ClickReportsTheElementsTessIdAndTheCharacterUnderThePointer)
{
    TPreviewSession s;
    TEventRecorder<TEventUserWantToLocateHtmlInCodeEditor, TEventUserWantToInspectHtmlNode> events;
    TTestEditor& page = s.OpenEditor(Site() + U("/index page.html"), ltHtml);
    TfraWebPreview& preview = s.ShowPreview(page);
    // "é€😀 First": the F is code point 4, UTF-16 unit 5.
    const QVariant point =
        s.Page(U("(function(){ var t = document.getElementById('first').firstChild;"
                 " var r = document.createRange(); r.setStart(t, 5); r.setEnd(t, 6);"
                 " var b = r.getBoundingClientRect();"
                 " return [b.left + b.width / 2, b.top + b.height / 2]; })()"));
    ASSERT_TRUE(ClickInPage(preview, point));

    // Waits for the inspect event only; the next check relies on the locate event having arrived
    // by then.
    ASSERT_TRUE(WaitFor([&] { return !events.Events<TEventUserWantToInspectHtmlNode>().empty(); }));
    ASSERT_EQ(events.Events<TEventUserWantToLocateHtmlInCodeEditor>().size(), 1u);
    const TEventUserWantToLocateHtmlInCodeEditor& locate =
        events.Events<TEventUserWantToLocateHtmlInCodeEditor>()[0];
    EXPECT_EQ(locate.Url(), preview.GetURL());
    EXPECT_TRUE(locate.Url().startsWith(U("file:///")));
    EXPECT_EQ(locate.HtmlNodeId(), page.TessIdOf(U("first")));
    EXPECT_EQ(locate.TextElementIndex(), 0);
    // Counted in code points: é is 0, € is 1, 😀 is 2, the space is 3 and F is 4. The DOM range
    // above needed 5 because 😀 takes two UTF-16 units.
    EXPECT_EQ(locate.CharIndex(), 4);

    const TEventUserWantToInspectHtmlNode& inspect =
        events.Events<TEventUserWantToInspectHtmlNode>()[0];
    EXPECT_EQ(inspect.HtmlNodeId(), page.TessIdOf(U("first")));
    // Text that is not JSON gives an empty array here, so the next check stops the test for a
    // malformed answer as well as for an empty one, and prints the raw text.
    const QJsonArray rules = QJsonDocument::fromJson(inspect.CssInfoInJson().toUtf8()).array();
    ASSERT_FALSE(rules.isEmpty()) << inspect.CssInfoInJson().toStdString();
    // The strongest rule comes first, so the id selector is expected at index 0.
    const QJsonObject own = rules.at(0).toObject();
    EXPECT_EQ(own.value(U("selector")).toString(), U("#first"));
    EXPECT_EQ(
        own.value(U("href")).toString(),
        QString::fromLatin1(QUrl::fromLocalFile(Site() + U("/css/mäin style.css")).toEncoded()));
    EXPECT_EQ(own.value(U("properties"))
                  .toObject()
                  .value(U("color"))
                  .toObject()
                  .value(U("status"))
                  .toString(),
              U("active"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // busy mode left
    // The element is selected and highlighted in inspect mode.
    EXPECT_TRUE(
        s.Isolated(U("window.tessSelectedNode === document.getElementById('first') &&"
                     " document.getElementById('first').style.boxShadow.indexOf('red') >= 0"))
            .toBool());

    // A second click on the selected element locates again but inspects nothing.
    ASSERT_TRUE(ClickInPage(preview, point));
    // The recorder keeps earlier events, so the second click shows as a total of 2.
    ASSERT_TRUE(WaitFor(
        [&] { return events.Events<TEventUserWantToLocateHtmlInCodeEditor>().size() == 2; }));
    // A round trip to the page gives an unwanted inspect event time to arrive; without it the
    // count could be read too early and prove nothing.
    s.Isolated(U("1"));
    EXPECT_EQ(events.Events<TEventUserWantToInspectHtmlNode>().size(), 1u);
}

// Calls the rule reader directly, without a click, and compares its whole answer with a table: the
// element's own rules from strongest to weakest, then those of each ancestor, nearest first.
TEST(PageScripts, AppliedRulesFollowCascadeImportanceInheritanceAndMedia)
{
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(Site() + U("/rules.html"), ltHtml);
    s.ShowPreview(page);
    // The answer comes through a callback, possibly after this script has returned, so it is
    // parked in a global that starts as null and is polled below. The closing 1 just gives the
    // script a simple result.
    s.Isolated(U("window.__rules = null;"
                 " readDomNodeCssRules(document.getElementById('target'), function (j) { "
                 "window.__rules = j; }); 1"));
    ASSERT_TRUE(WaitFor([&] { return s.Isolated(U("window.__rules !== null")).toBool(); }));
    const QJsonArray rules =
        QJsonDocument::fromJson(s.Isolated(U("window.__rules")).toString().toUtf8()).array();

    // Three rules set margin-left: the style attribute's 3px wins, so 2px from #target and 1px
    // from p are cancelled. For color, .note beats the more specific p.lead by !important, which
    // also cancels the inherited blue and red. Font-style and letter-spacing stay active although
    // inherited, because nothing nearer sets them.
    const std::vector<TRuleRow> expected = {
        {"", "", false, "", {{"margin-left", "3px", "active"}}},
        {"#target", "", false, "", {{"font-weight", "bold", "active"}}},
        {"#target",
         "",
         true,
         "",
         {{"text-align", "justify", "active"}, {"margin-left", "2px", "cancelled"}}},
        {"p:hover", "", true, "", {{"color", "black", "inactive"}}},
        {"p.lead",
         "",
         true,
         "",
         {{"color", "orange", "cancelled"}, {"text-align", "center", "cancelled"}}},
        {".lead", "", true, "screen", {{"text-align", "left", "cancelled"}}},
        {".note", "", true, "", {{"color", "purple !important", "active"}}},
        {"p", "", true, "", {{"color", "green", "cancelled"}, {"margin-left", "1px", "cancelled"}}},
        {"", "div#outer", false, "", {{"font-style", "italic", "active"}}},
        {"div.box", "div#outer", true, "", {{"letter-spacing", "2px", "active"}}},
        {".box", "div#outer", true, "", {{"color", "blue", "cancelled"}}},
        {"body", "body.page", true, "", {{"color", "red", "cancelled"}}},
    };
    // Has to stop the test on a mismatch, since the loop pairs rules and rows by index.
    ASSERT_EQ(rules.size(), qsizetype(expected.size()))
        << QJsonDocument(rules).toJson().toStdString();
    const QString rulesCss =
        QString::fromLatin1(QUrl::fromLocalFile(Site() + U("/css/rules.css")).toEncoded());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TRuleRow& row = expected[i];
        const QJsonObject rule = rules.at(qsizetype(i)).toObject();
        SCOPED_TRACE(testing::Message()
                     << "rule " << i << ": " << QJsonDocument(rule).toJson().toStdString());
        EXPECT_EQ(rule.value(U("selector")).toString(), U(row.Selector));
        EXPECT_EQ(rule.value(U("inheritance")).toString(), U(row.Inheritance));
        // A missing href reads as an empty string, so a rule without a file passes whether the key
        // is absent or empty.
        EXPECT_EQ(rule.value(U("href")).toString(), row.FromRulesCss ? rulesCss : QString());
        EXPECT_EQ(rule.value(U("xmedia")).toString(), U(row.Media));
        const QJsonObject props = rule.value(U("properties")).toObject();
        // Together with the loop by name, this rules out both missing and extra properties.
        EXPECT_EQ(props.size(), qsizetype(row.Props.size()));
        for (const TProp& prop : row.Props) {
            const QJsonObject value = props.value(U(prop.Name)).toObject();
            EXPECT_EQ(value.value(U("value")).toString(), U(prop.Value)) << prop.Name;
            EXPECT_EQ(value.value(U("status")).toString(), U(prop.Status)) << prop.Name;
        }
    }
    // The specificity travels as four numbers.
    EXPECT_EQ(rules.at(0).toObject().value(U("specificity")).toArray(), QJsonArray({1, 0, 0, 0}));
    // Index 4 is the p.lead row: one class and one type give 0,0,1,1.
    EXPECT_EQ(rules.at(4).toObject().value(U("specificity")).toArray(), QJsonArray({0, 0, 1, 1}));
}

// Replaces the library function in the page with two failing ones in turn. Each request must still
// bring one event with an empty list, and the busy cursor must be gone afterwards.
TEST(PageScripts, ReadingRulesThatFailsStillAnswersAndLeavesBusyMode)
{
    TPreviewSession s;
    TEventRecorder<TEventUserWantToInspectHtmlNode> events;
    TTestEditor& page = s.OpenEditor(Site() + U("/index page.html"), ltHtml);
    s.ShowPreview(page);

    // A library that throws at once...
    s.Isolated(U("CSSUtilities.getCSSRules = function () { throw new Error('broken'); }; 1"));
    s.Isolated(U("TessHandleInspectElement(document.getElementById('first'), -1, -1, false); 1"));
    ASSERT_TRUE(
        WaitFor([&] { return events.Events<TEventUserWantToInspectHtmlNode>().size() == 1; }));
    // An empty JSON array, not an empty string, so a receiver can parse it like any other answer.
    EXPECT_EQ(events.Events<TEventUserWantToInspectHtmlNode>()[0].CssInfoInJson(), U("[]"));
    EXPECT_EQ(events.Events<TEventUserWantToInspectHtmlNode>()[0].HtmlNodeId(),
              page.TessIdOf(U("first")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // ...and one whose later answer cannot be ordered.
    s.Isolated(U("CSSUtilities.getCSSRules = function (n, m, f, i, cb) { setTimeout(function () { "
                 "cb([{}, {}]); }, 0); }; 1"));
    // The callback runs from a timer after the call has returned, so a try block around the call
    // would not catch its failure. Two entries are needed because a single one is never compared.
    // Another element is used because the first is already selected.
    s.Isolated(U("TessHandleInspectElement(document.getElementById('last'), -1, -1, false); 1"));
    ASSERT_TRUE(
        WaitFor([&] { return events.Events<TEventUserWantToInspectHtmlNode>().size() == 2; }));
    EXPECT_EQ(events.Events<TEventUserWantToInspectHtmlNode>()[1].CssInfoInJson(), U("[]"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Checks only that the script and the C++ function agree, so a change to one needs the same change
// in the other.
TEST(PageScripts, PageAndProgramCutTheReloadParameterAlike)
{
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(Site() + U("/index page.html"), ltHtml);
    s.ShowPreview(page);
    // The parameter alone, between two others and without a path; then names that merely end in
    // it, a URL without it, and an empty text.
    const char* urls[] = {"file:///s/a.css?tess_reload=5",
                          "file:///s/a.css?x=1&tess_reload=5&y=2",
                          "tess_reload=1",
                          "file:///s/mytess_reload=1.css",
                          "file:///s/a.css?xtess_reload=1",
                          "file:///s/b.css",
                          ""};
    for (const char* url : urls) {
        const QString text = U(url);
        EXPECT_EQ(
            s.Isolated(U("tessApp.RemoveCssReloadUrlParam(") + TVaPageScripts::JsQuote(text) + u')')
                .toString(),
            THostApiForJs::RemoveCssReloadUrlParam(text))
            << url;
    }
}

TEST(PageScripts, HelpersBehaveAsTheHostScriptsExpect)
{
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(Site() + U("/index page.html"), ltHtml);
    s.ShowPreview(page);
    // tessReady on a ready document runs its function in the same call.
    EXPECT_TRUE(
        s.Isolated(U("var ran = false; tessReady(function () { ran = true; }); ran")).toBool());
    // Whole words, any case; undefined when nothing matches.
    s.Page(U("document.getElementById('last').setAttribute('data-k', 'Alpha beta'); 1"));
    // BETA matches the second word of "Alpha beta", while bet below is only part of a word. A
    // single match comes back as the element itself, hence .id directly on the result.
    EXPECT_EQ(
        s.Isolated(U("getElementsByAttribute(document.body, '*', 'data-k', 'BETA').id")).toString(),
        U("last"));
    EXPECT_TRUE(
        s.Isolated(U("getElementsByAttribute(document.body, '*', 'data-k', 'bet') === undefined"))
            .toBool());
    // The id goes in as a bare number, so the helper must also match a number against the
    // attribute's text.
    EXPECT_EQ(
        s.Isolated(QStringLiteral("getElementsByAttribute(document.body, '*', 'tessid', %1).id")
                       .arg(page.TessIdOf(U("first"))))
            .toString(),
        U("first"));
    // The page's links as the program knows them: file URLs.
    EXPECT_EQ(
        s.Isolated(U("tessToFileUrl(document.querySelector('link').href)")).toString(),
        QString::fromLatin1(QUrl::fromLocalFile(Site() + U("/css/mäin style.css")).toEncoded()));
    // Our specificity arithmetic on selectors of level 4.
    const std::pair<const char*, const char*> scores[] = {
        {"#a .b > p:hover::before", "0,1,2,2"},
        {":is(#a, .b) p", "0,1,0,1"},
        {":where(#a) p", "0,0,0,1"},
        {"a:not(.x, #y)[href]", "0,1,1,1"},
        {"li:nth-child(2n of .c)", "0,0,2,1"},
        {"*", "0,0,0,0"},
        {"svg|rect", "0,0,0,1"},
        {"p::first-line", "0,0,0,2"},
        {"p:before", "0,0,0,2"},
    };
    // String() joins the four numbers with commas. In "#a .b > p:hover::before" there is one id, a
    // class and a pseudo-class, and a type and a pseudo-element: 0,1,2,2. :is() and :not() count
    // as their strongest argument, :where() as nothing, and :nth-child(2n of .c) as itself plus
    // .c.
    for (const auto& [selector, score] : scores)
        EXPECT_EQ(s.Isolated(U("String(CSSUtilities.specificityOf(") +
                             TVaPageScripts::JsQuote(U(selector)) + U("))"))
                      .toString(),
                  U(score))
            << selector;
}
