/*
 * Parses an old and a new version of a page, asks THtmlBodyPatch::Make for the difference, and
 * replays the result on the old processed text with plain string operations. The outcome must
 * equal the new processed text exactly. A patch takes one of two shapes: the new inner HTML of one
 * element, found by its tessid, or a run of nodes between two children of the body, recognized by
 * a BeforeId above zero. The new page has to be parsed with the old one as its predecessor, since
 * that is what keeps the tessid numbers of unchanged elements equal in both texts.
 */
#include "lang/HtmlBodyPatch.h"

#include "lang/ParseWithPrevious.h"
#include "lang/ZoHtmlNodeList.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string Page(const std::string& aBody)
{
    // Everything around the body content is constant, so two pages built here differ only inside
    // the body.
    return "<!DOCTYPE html><html><head><title>t</title></head><body>\n" + aBody +
           "\n</body></html>";
}

// aText with the inner HTML of the element whose start tag carries aId replaced.
std::string Apply(const std::string& aText, const THtmlBodyPatch& aPatch)
{
    // The closing quote is part of the mark, so that id 1 does not match the start of id 12.
    const std::string mark = "tessid=\"" + std::to_string(aPatch.ElementId) + "\"";
    const std::size_t at = aText.find(mark);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
    EXPECT_NE(at, std::string::npos);
    // The mark lies inside the start tag, so the next ">" ends that tag and the content begins one
    // character later.
    const std::size_t from = aText.find('>', at) + 1;
    // The element's own end tag: the first end tag of its name whose element opened after it.
    int depth = 1;
    std::size_t pos = from;
    // Left without a ">", since attributes such as tessid follow the name.
    const std::string open = "<" + aPatch.TagName;
    const std::string close = "</" + aPatch.TagName + ">";
    while (depth > 0) {
        const std::size_t nextOpen = aText.find(open, pos);
        const std::size_t nextClose = aText.find(close, pos);
        EXPECT_NE(nextClose, std::string::npos);
        // When no further start tag exists, nextOpen is npos, the largest value, and the end tag
        // is taken. In <div>a<div>b</div></div>, seen from the outer element, depth goes 1, 2, 1,
        // 0, so the search stops at the second end tag.
        if (nextOpen < nextClose) {
            ++depth;
            pos = nextOpen + open.size();
        } else {
            --depth;
            pos = nextClose + close.size();
        }
    }
    // The scan has gone past the matching end tag; stepping back by its length keeps that tag in
    // the result.
    const std::size_t to = pos - close.size();
    return aText.substr(0, from) + aPatch.InnerHtml + aText.substr(to);
}

struct TPatchCase
{
    const char* Name;
    std::string OldBody;
    std::string NewBody;
    // The tag name of the element whose content the patch replaces; empty for no patch.
    std::string Element;
};

} // namespace

TEST(HtmlBodyPatchTest, TheChangeIsConfinedToTheDeepestSafeElement)
{
    // The patch goes to the innermost element that can take the new content as inner HTML with the
    // same outcome as reading the whole page. Text typed in a paragraph stays within the p. A div
    // typed there closes the paragraph, so the surrounding div is replaced instead, and when the
    // paragraph stands directly in the body there is no patch. In the same way a second li typed
    // inside an li moves the patch up to the ul. Formatting elements or items left open before the
    // change rule a patch out, because they would affect how the content is read.
    const std::vector<TPatchCase> cases = {
        // Where a patch is made.
        {"text typed in a div", "<div>a</div><div>b</div>", "<div>a</div><div>bc</div>", "div"},
        {"an element inserted in a section", "<section><p>a</p></section>",
         "<section><p>a</p><em>new</em></section>", "section"},
        {"text typed in a paragraph", "<div><p>one</p></div>", "<div><p>one two</p></div>", "p"},
        {"an item of a list", "<ul><li>a</li><li>b</li></ul>", "<ul><li>a</li><li>bb</li></ul>",
         "li"},
        {"items left open, closed by the list", "<ul><li>a<li>b</ul><div>x</div>",
         "<ul><li>a<li>b</ul><div>xy</div>", "div"},
        {"a table whose cells the table closes", "<div><table><tr><td>a<td>b</table></div>",
         "<div><table><tr><td>a<td>bc</table></div>", "div"},
        {"an element removed", "<article><i>x</i><b>y</b></article>",
         "<article><b>y</b></article>", "article"},
        {"SVG's own empty elements", "<div><svg><path d=\"M0\"/></svg>a</div>",
         "<div><svg><path d=\"M0\"/></svg>ab</div>", "div"},
        {"the innermost of nested containers", "<main><div><div>a</div></div></main>",
         "<main><div><div>ab</div></div></main>", "div"},
        {"a custom element's container", "<div><my-el>a</my-el></div>",
         "<div><my-el>ab</my-el></div>", "div"},
        {"a paragraph in the body", "<p>one</p><p>two</p>", "<p>one</p><p>two <i>2</i></p>", "p"},
        {"a block typed in a paragraph in the body", "<p>a</p>", "<p>a<div>b</div></p>", ""},
        {"a paragraph's inline content", "<p><span>a</span></p>", "<p><span>ab</span></p>", "p"},
        {"a heading", "<div><h2>Title</h2></div>", "<div><h2>Title 2</h2></div>", "h2"},
        {"a list item", "<ul><li>a</li><li>b</li></ul>", "<ul><li>a</li><li>b <b>c</b></li></ul>",
         "li"},
        {"a block typed in a paragraph closes it: its container takes it",
         "<div><p>a</p></div>", "<div><p>a<div>b</div></p></div>", "div"},
        {"a list item typed in a list item", "<ul><li>a</li></ul>",
         "<ul><li>a<li>b</li></li></ul>", "ul"},
        {"a heading typed in a heading", "<div><h1>a</h1></div>",
         "<div><h1>a<h2>b</h2></h1></div>", "div"},
        {"a run of terms and definitions left open, closed by their list",
         "<dl><dt>a<dd>b<dt>c<dd>d</dl><div>x</div>", "<dl><dt>a<dd>b<dt>c<dd>d</dl><div>xy</div>",
         "div"},
        {"a change next to a void element", "<div>a<br>b</div>", "<div>a<br>bc<img src=x></div>",
         "div"},
        // Where there is none.
        {"the body's own text", "a<div>b</div>", "ab<div>b</div>", ""},
        {"a formatting element open over the change", "<b><div>a</div></b>",
         "<b><div>ab</div></b>", ""},
        {"formatting left open before the change", "<p><b>x</p><div>a</div>",
         "<p><b>x</p><div>ab</div>", ""},
        {"an element typed without its end tag", "<div>a</div>", "<div>a<div></div>", ""},
        {"a stray end tag typed", "<div><div>a</div></div>", "<div><div>a</span></div></div>", ""},
        {"a non-void element written empty", "<section>a</section>",
         "<section>a<div/></section>", ""},
        {"a body tag typed inside", "<div>a</div>", "<div>a<body class=x></div>", ""},
        {"a list item the browser leaves open", "<span><li>x</span><div>a</div>",
         "<span><li>x</span><div>ab</div>", ""},
        {"items closed by their list, then one the browser leaves open",
         "<span><ul><li>a<li>b</ul><li>c<li>d</span><div>x</div>",
         "<span><ul><li>a<li>b</ul><li>c<li>d</span><div>xy</div>", ""},
        {"a table cell holding the change", "<table><tr><td>a</td></tr></table>",
         "<table><tr><td>ab</td></tr></table>", ""},
        {"a comment opened inside", "<div>a</div><div>b</div>", "<div>a<!--</div><div>b</div>",
         ""},
        {"a select open around the change", "<div><select><option>a</select></div>x",
         "<div><select><option>ab</select></div>x", "div"},
    };
    for (const TPatchCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto old = ParseWithPrevious(Page(c.OldBody));
        // Passing the old parse lets unchanged elements keep their ids; the comparison in Make
        // depends on that.
        const auto fresh = ParseWithPrevious(Page(c.NewBody), old.get());
        const std::optional<THtmlBodyPatch> patch = THtmlBodyPatch::Make(*old, *fresh);
        if (c.Element.empty()) {
            // The message is evaluated only when the check fails, which is when a patch exists, so
            // reading through the optional is valid here.
            EXPECT_FALSE(patch) << patch->TagName << ": " << patch->InnerHtml;
            continue;
        }
        // Ends the whole test on failure, because the lines below read through the optional.
        ASSERT_TRUE(patch);
        EXPECT_EQ(patch->TagName, c.Element);
        // The two serials tie the patch to the exact pair of body states: the one it applies to
        // and the one it leads to.
        EXPECT_EQ(patch->BaseSerial, old->BodySerial);
        EXPECT_EQ(patch->Serial, fresh->BodySerial);
        // The old processed page with the element's content replaced is the new one.
        EXPECT_EQ(Apply(old->ProcessedSourceCode, *patch), fresh->ProcessedSourceCode);
    }
}

TEST(HtmlBodyPatchTest, APatchComesOnlyFromTheParseItFollows)
{
    const auto first = ParseWithPrevious(Page("<div>a</div><div>b</div>"));
    const auto second = ParseWithPrevious(Page("<div>a</div><div>bc</div>"), first.get());
    // A parse made without the last one renumbers the page: nothing outside the change
    // reads the same.
    const auto unrelated = ParseWithPrevious(Page("<div>a</div><div>bcd</div>"));
    // The two texts differ by a single letter, just as second and third do below. The missing
    // predecessor alone makes the difference.
    EXPECT_FALSE(THtmlBodyPatch::Make(*second, *unrelated));
    // Same text as the unrelated page, but parsed as a successor of the second, so a patch can be
    // made.
    const auto third = ParseWithPrevious(Page("<div>a</div><div>bcd</div>"), second.get());
    EXPECT_TRUE(THtmlBodyPatch::Make(*second, *third));
    // A head edited: the change is outside the body.
    const auto head = ParseWithPrevious("<!DOCTYPE html><html><head><title>u</title></head><body>\n"
                            "<div>a</div><div>bcd</div>\n</body></html>",
                            third.get());
    // The body is the same in both; only the title changed, and a patch cannot express that.
    EXPECT_FALSE(THtmlBodyPatch::Make(*third, *head));
}

namespace {

// Where the start tag of the element with tessid aId begins in aText.
std::size_t StartTagOf(const std::string& aText, std::int64_t aId)
{
    const std::size_t at = aText.find("tessid=\"" + std::to_string(aId) + "\"");
    EXPECT_NE(at, std::string::npos);
    // The id stands somewhere after the tag name, so the search goes backwards to the "<" that
    // opens the tag. If the id is missing, the failure is already recorded and 0 is a position the
    // callers can still use.
    return at == std::string::npos ? 0 : aText.rfind('<', at);
}

} // namespace

// A change among the body's own children is sent as the run between the two children that
// stand around it; where a browser would read the run otherwise in place than in the whole
// body, there is none and the page takes the whole body.
TEST(HtmlBodyPatchTest, AChangeAmongTheBodysChildrenIsTheRunBetweenTwoThatStay)
{
    struct TRunCase
    {
        const char* Name;
        std::string OldBody;
        std::string NewBody;
        bool Run;
    };
    // A run needs an unchanged element on both sides, so a paragraph inserted before the first
    // child gives none. In the first row the run is the text from the end of the first div to the
    // start of the second, line breaks included. Content that reaches over the edge of the run
    // rules it out: a p, section or i without an end tag would take in the following div, and a
    // table after the run may push misplaced text in front of itself.
    const std::vector<TRunCase> cases = {
        // Where a run is made.
        {"a paragraph inserted", "<div>a</div>\n<div>b</div>",
         "<div>a</div>\n<p>new</p>\n<div>b</div>", true},
        {"a paragraph deleted", "<p>a</p>\n<p>b</p>\n<p>c</p>\n<div>d</div>",
         "<p>a</p>\n<p>c</p>\n<div>d</div>", true},
        {"paragraphs wrapped in a section", "<p>a</p>\n<p>1</p><p>2</p><p>3</p>\n<p>b</p>",
         "<p>a</p>\n<section><p>1</p><p>2</p><p>3</p></section>\n<p>b</p>", true},
        {"text between the children", "<div>a</div> x <div>b</div>",
         "<div>a</div> xy <div>b</div>", true},
        {"a list whose items its end tag closes", "<div>a</div><div>b</div>",
         "<div>a</div><ul><li>1<li>2</ul><div>b</div>", true},
        {"a table before the run", "<table><tr><td>a</table><div>b</div><div>c</div>",
         "<table><tr><td>a</table><div>b</div><hr><div>c</div>", true},
        // Where there is none.
        {"nothing before the run", "<div>b</div>", "<p>new</p><div>b</div>", false},
        {"formatting left open before the run", "<b>x<div>a</div><div>b</div>",
         "<b>x<div>a</div><p>n</p><div>b</div>", false},
        {"a paragraph left open before the run", "<p>x\n<div>a</div><div>b</div>",
         "<p>x\n<div>a</div><p>n</p><div>b</div>", false},
        {"an item left open in the body", "<div>a</div><li>x<div>b</div>",
         "<div>a</div><li>xy<div>b</div>", false},
        {"a paragraph typed without its end tag", "<div>a</div><div>b</div>",
         "<div>a</div><p>n<div>b</div>", false},
        {"a section typed without its end tag", "<div>a</div><div>b</div>",
         "<div>a</div><section><div>b</div>", false},
        {"a stray end tag typed", "<div>a</div><div>b</div>", "<div>a</div></span><div>b</div>",
         false},
        {"a formatting element typed open", "<div>a</div><div>b</div>",
         "<div>a</div><i>n<div>b</div>", false},
        {"a body tag typed", "<div>a</div><div>b</div>",
         "<div>a</div><body class=x><div>b</div>", false},
        {"a table after the run takes misplaced content before it",
         "<div>a</div><table><tr><td>x</table>", "<div>a</div>y<table><tr><td>x</table>", false},
        {"a non-void element written empty", "<div>a</div><div>b</div>",
         "<div>a</div><div/><div>b</div>", false},
    };
    for (const TRunCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto old = ParseWithPrevious(Page(c.OldBody));
        const auto fresh = ParseWithPrevious(Page(c.NewBody), old.get());
        const std::optional<THtmlBodyPatch> patch = THtmlBodyPatch::Make(*old, *fresh);
        if (!c.Run) {
            // A patch of the other kind, for a single element, is still allowed here; only a run
            // between body children is refused.
            EXPECT_FALSE(patch && patch->BeforeId > 0) << patch->TagName << ": " << patch->InnerHtml;
            continue;
        }
        ASSERT_TRUE(patch);
        // Separates a run from an element patch. BeforeId names the child the run is placed
        // before, and AfterId the one it follows.
        ASSERT_GT(patch->BeforeId, 0);
        EXPECT_EQ(patch->TagName, "body");
        // The old processed page with the nodes between the two replaced is the new one.
        const std::string& oldText = old->ProcessedSourceCode;
        const std::string& newText = fresh->ProcessedSourceCode;
        // The child after the run exists in both texts under the same id, but its position shifts
        // by the change in the run's length.
        const std::size_t oldBefore = StartTagOf(oldText, patch->BeforeId);
        const std::size_t newBefore = StartTagOf(newText, patch->BeforeId);
        // Guards the unsigned subtraction below, which would wrap around to a huge position.
        ASSERT_GE(newBefore, patch->InnerHtml.size());
        // Worked out in the new text but used in the old one as well. That holds because
        // everything before the run is identical in both.
        const std::size_t from = newBefore - patch->InnerHtml.size();
        EXPECT_EQ(oldText.substr(0, from) + patch->InnerHtml + oldText.substr(oldBefore),
                  newText);
        // The run starts right after the element before it ends.
        const std::string afterEnd = oldText.substr(0, from);
        // The element named by AfterId has to open before the run; the check below adds that the
        // text right before the run ends with a tag, so no stray text is left out between them.
        EXPECT_LT(StartTagOf(afterEnd, patch->AfterId), from);
        EXPECT_EQ(afterEnd.back(), '>');
    }
}
