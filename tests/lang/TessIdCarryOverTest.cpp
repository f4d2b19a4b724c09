#include "lang/TessIdCarryOver.h"

#include "lang/ParseWithPrevious.h"
#include "lang/ZoHtmlNodeList.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The ids of the text's elements (start and empty-element tags), in page order.
std::vector<std::int64_t> Ids(const TZoHtmlNodeList& aList)
{
    std::vector<std::int64_t> ids;
    for (int i = 0; i < aList.Count(); ++i)
        if (aList.Nodes(i)->UID != -1)
            ids.push_back(aList.Nodes(i)->UID);
    return ids;
}

struct TCarryCase
{
    const char* Name;
    std::string Old;
    std::string New;
    // For each element of the new text, in order: the index of the old element whose id it
    // keeps, or -1 for a fresh id.
    std::vector<int> Kept;
};

// Each case again behind wide characters, so that byte and character counts differ.
std::string Wide(const std::string& aText)
{
    return "<!-- é € 😀 -->" + aText;
}

} // namespace

TEST(TessIdCarryOverTest, ElementsOutsideTheChangeKeepTheirIds)
{
    const std::vector<TCarryCase> cases = {
        {"text typed inside an element", "<div><p>a</p><span>b</span></div>",
         "<div><p>ax</p><span>b</span></div>", {0, 1, 2}},
        {"an element inserted", "<div><p>a</p><span>b</span></div>",
         "<div><p>a</p><i>n</i><span>b</span></div>", {0, 1, -1, 2}},
        {"an element removed", "<div><p>a</p><i>n</i><span>b</span></div>",
         "<div><p>a</p><span>b</span></div>", {0, 1, 3}},
        {"an attribute edited", "<div><p class=\"a\">x</p><br></div>",
         "<div><p class=\"ab\">x</p><br></div>", {0, -1, 2}},
        {"a start tag cut in two", "<div><section>x</section></div>",
         "<div><sec tion>x</section></div>", {0, -1}},
        {"the same text", "<ul><li>1<li>2</ul>", "<ul><li>1<li>2</ul>", {0, 1, 2}},
        {"no common part", "<b>x</b>", "<i>y</i>", {-1}},
        {"a tag whose tail was typed", "<div><img src=a></div>", "<div><img src=ab></div>",
         {0, -1}},
        {"text typed between an element and its end tag",
         "<p>one</p><p>two</p>", "<p>one</p>x<p>two</p>", {0, 1}},
    };
    for (const bool wide : {false, true}) {
        for (const TCarryCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (wide ? " (wide)" : ""));
            const auto old = ParseWithPrevious(wide ? Wide(c.Old) : c.Old);
            const auto fresh = ParseWithPrevious(wide ? Wide(c.New) : c.New, old.get());
            const std::vector<std::int64_t> oldIds = Ids(*old);
            const std::vector<std::int64_t> newIds = Ids(*fresh);
            ASSERT_EQ(newIds.size(), c.Kept.size());
            const std::int64_t largestOld = *std::max_element(oldIds.begin(), oldIds.end());
            for (std::size_t i = 0; i < c.Kept.size(); ++i) {
                if (c.Kept[i] >= 0)
                    EXPECT_EQ(newIds[i], oldIds[std::size_t(c.Kept[i])]) << "element " << i;
                else
                    EXPECT_GT(newIds[i], largestOld) << "element " << i;
            }
        }
    }
}

TEST(TessIdCarryOverTest, ACarriedIdNeverMeetsTheSameIdWrittenInTheSource)
{
    const auto old = ParseWithPrevious("<div></div><p></p><span></span>");
    const std::vector<std::int64_t> oldIds = Ids(*old);
    const std::string p = std::to_string(oldIds[1]);
    // The source's id comes before the element that carries it over, and after it.
    for (const std::string& text :
         {"<div></div><b tessid=\"" + p + "\"></b><p></p><span></span>",
          "<div></div><p></p><b tessid=\"" + p + "\"></b><span></span>"}) {
        SCOPED_TRACE(text);
        const auto fresh = ParseWithPrevious(text, old.get());
        const std::vector<std::int64_t> ids = Ids(*fresh);
        EXPECT_EQ(std::set<std::int64_t>(ids.begin(), ids.end()).size(), ids.size());
        EXPECT_EQ(ids.front(), oldIds.front()); // the head of the text still carries over
        EXPECT_EQ(ids.back(), oldIds.back());   // and so does its tail
    }
}

TEST(TessIdCarryOverTest, APreviousParseOfAnotherTextLendsOnlyWhereTheTextsAgree)
{
    const auto old = ParseWithPrevious("<p>a</p>");
    const auto fresh = ParseWithPrevious("<p>a</p><p>a</p>", old.get());
    const std::vector<std::int64_t> ids = Ids(*fresh);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], Ids(*old)[0]);
    EXPECT_NE(ids[1], ids[0]);
    // The editor's own text is what the next parse compares with.
    EXPECT_EQ(fresh->OwnSourceText(), "<p>a</p><p>a</p>");
}
