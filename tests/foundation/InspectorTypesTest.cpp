/*
 * Checks two helpers of the style inspector: the removal of the reload parameter from a stylesheet
 * URL, and the row type that describes one CSS entry, with its defaults, copying and link tests.
 */
#include "foundation/InspectorTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(InspectorTypes, StripCssReloadParam)
{
    const struct
    {
        const char* Url;
        const char* Expected;
    } cases[] = {
        {"file:///s/a.css", "file:///s/a.css"},
        {"file:///s/a.css?tess_reload=123", "file:///s/a.css"},
        // A parameter after the reload parameter goes with it.
        {"http://h/a.css?tess_reload=1&v=2", "http://h/a.css"},
        {"http://h/a.css?v=2&tess_reload=1", "http://h/a.css?v=2"},
        // "?tess_reload=" wins even when "&tess_reload=" comes first.
        {"http://h/a.css?x=1&tess_reload=1?tess_reload=2", "http://h/a.css?x=1&tess_reload=1"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripCssReloadParam(QString::fromUtf8(c.Url)), QString::fromUtf8(c.Expected)) << c.Url;
}

TEST(InspectorTypes, CssInfoItemDefaultsCopiesAndLinkKinds)
{
    TCSSInfoItem item;
    EXPECT_EQ(item.HtmlNodeId, -1);
    EXPECT_EQ(item.ItemType, itNone);
    EXPECT_EQ(item.CssPropStatus, psActive);
    EXPECT_TRUE(item.IsInlineStyles());
    EXPECT_FALSE(item.IsLocalCssFile());

    // Element ids beyond 32 bits survive a round trip through the row.
    item.HtmlNodeId = 0x1'0000'0005LL;
    item.ItemType = itCssProp;
    item.Selector = QStringLiteral("p.note");
    item.AttrName = QStringLiteral("color");
    // The upper-case scheme shows that the test for a local file ignores case.
    item.CssFileLink = QStringLiteral("FILE:///site/a.css");
    item.Media = QStringLiteral("screen");

    TCSSInfoItem copy;
    copy.Assign(item);
    EXPECT_EQ(copy, item);
    // Assigning a row to itself must leave it unchanged, not clear fields before they are read.
    copy.Assign(copy);
    EXPECT_EQ(copy, item);
    EXPECT_EQ(copy.HtmlNodeId, 0x1'0000'0005LL);
    EXPECT_TRUE(copy.IsLocalCssFile());
    EXPECT_FALSE(copy.IsInlineStyles());

    // Only the link changes here, so the answer depends on its scheme and not on the other fields.
    copy.CssFileLink = QStringLiteral("https://h/a.css");
    EXPECT_FALSE(copy.IsLocalCssFile());
}

} // namespace
