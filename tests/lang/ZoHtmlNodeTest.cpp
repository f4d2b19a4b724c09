/*
 * Parses small pieces of HTML into a TZoHtmlNodeList and checks what its nodes report, how they
 * are edited, copied and found, and who owns them. The numbers passed to Nodes count each piece in
 * source order, so texts, comments and end tags take an index as well as start tags. Nodes are
 * borrowed from the list, except where Extract, ReleaseAllTo or CloneNewCopy hands one over to the
 * caller.
 */
#include "lang/ZoHtmlNode.h"

#include "lang/DIHtmlNameIds.h"
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>
#include <string>

namespace {

// Returns the parsed list alone: the parser and the processed text die here, so the nodes have to
// stand without them. The result of ParseHtml is not looked at, and a failed parse would show only
// in the checks that follow.
std::unique_ptr<TZoHtmlNodeList> Model(std::string_view aText)
{
    auto list = std::make_unique<TZoHtmlNodeList>(true);
    TMyHtmlParser parser;
    std::string html;
    parser.ParseHtml({}, aText, html, list.get());
    return list;
}

TEST(ZoHtmlNode, TagQueries)
{
    const auto list = Model("<DIV Id=main CLASS='box wide'>x</DIV><!--c--><p>");
    const TZoHtmlNode* div = list->Nodes(0);
    EXPECT_EQ(div->GetTagName(false), "div"); // the model's copy is lower-cased
    EXPECT_EQ(div->GetIDAttrValue(), "main");
    EXPECT_EQ(div->GetClassAttrValue(), "box wide");
    EXPECT_EQ(div->GetAttrValueByName("class"), "box wide");
    EXPECT_EQ(div->GetAttrValueByName("tessid"), ""); // not in the copy
    // The id follows a # and the class attribute follows a dot just as it is written, so two
    // classes keep the space between them and the result is a label, not a CSS selector.
    EXPECT_EQ(div->GetFriendlyTagName(), "div#main.box wide");
    EXPECT_EQ(list->Nodes(4)->GetFriendlyTagName(), "p");
    const TZoHtmlNode* text = list->Nodes(1);
    EXPECT_EQ(text->GetTagName(true), "");
    EXPECT_EQ(text->GetIDAttrValue(), "");
    EXPECT_TRUE(text->IsText());
    EXPECT_TRUE(list->Nodes(3)->IsComment());
    EXPECT_TRUE(div->IsStartTag());
    EXPECT_TRUE(list->Nodes(2)->IsHtmlEndTag());
    EXPECT_FALSE(list->Nodes(2)->IsStartTag());
}

// The id and type read without the tag object agree with the tag object's, before it is
// built, after, and in a copy, which holds its tag object only.
TEST(ZoHtmlNode, TagIdAndTypeWithoutTheTagObject)
{
    const auto list = Model("<DIV>x</Div><br/><Custom-El>y<!--c-->");
    struct TExpected
    {
        int Index;
        const char* Name; // "" for a piece that is no tag
        TDITagType Type;
    };
    // A type says nothing by itself about being a tag: the text x and the comment both report
    // ttStartTag, and only their id of 0 tells them apart from real tags.
    const TExpected rows[] = {{0, "div", ttStartTag},        {1, "", ttStartTag},
                              {2, "div", ttEndTag},          {3, "br", ttEmptyElementTag},
                              {4, "custom-el", ttStartTag},  {6, "", ttStartTag}};
    for (const TExpected& row : rows) {
        SCOPED_TRACE(row.Index);
        const TZoHtmlNode* node = list->Nodes(row.Index);
        const std::uint32_t id = *row.Name ? GetHtmlTagNameId(row.Name) : 0;
        EXPECT_EQ(node->GetTagId(), id);
        EXPECT_EQ(node->GetTagType(), row.Type);
        const std::unique_ptr<TZoToken> copy = node->CloneNewCopy(false);
        EXPECT_EQ(static_cast<const TZoHtmlNode&>(*copy).GetTagId(), id);
        EXPECT_EQ(static_cast<const TZoHtmlNode&>(*copy).GetTagType(), row.Type);
        if (*row.Name) {
            // Has to come after the checks above, which must see the node while its tag object is
            // not yet built. Moved up, it would leave the first reading of id and type untested.
            EXPECT_EQ(node->GetTagName(true), row.Name); // builds the tag object
            EXPECT_EQ(node->GetTagId(), id);
            EXPECT_EQ(node->GetTagType(), row.Type);
        }
    }
    // Guards the rows above: if a real name also mapped to 0, a tag could not be told from a text
    // by its id.
    EXPECT_NE(GetHtmlTagNameId("div"), 0u);
}

TEST(ZoHtmlNode, SetAttrValueByName)
{
    const auto list = Model("<a href=x class=a CLASS=b>");
    TZoHtmlNode* link = list->Nodes(0);
    // An attribute that exists is changed in place and keeps its own spelling, href, while a new
    // one goes in front of the others. That is why title comes first in the expected code.
    link->SetAttrValueByName("HREF", "y");
    link->SetAttrValueByName("title", "t");
    EXPECT_EQ(link->DiHtmlTag()->Code(), "<a title=t href=y class=a CLASS=b>");
    // An empty value removes the attribute, and it removes each one of that name, here both
    // class=a and CLASS=b.
    link->SetAttrValueByName("class", "");
    EXPECT_EQ(link->DiHtmlTag()->Code(), "<a title=t href=y>");
    const auto textOnly = Model("text");
    textOnly->Nodes(0)->SetAttrValueByName("x", "1"); // not a tag: nothing happens
    EXPECT_EQ(textOnly->Nodes(0)->DiHtmlTag(), nullptr);
}

TEST(ZoHtmlNode, LinkedFileNames)
{
    struct TCase
    {
        const char* Text;
        const char* Full;
        const char* LastSegment;
    };
    // Full is the attribute as written, query included. LastSegment drops the query and the
    // folders: css/site.css?v=2 becomes site.css. The src of a div is not taken as a link.
    const TCase cases[] = {
        {"<link href='css/site.css?v=2'>", "css/site.css?v=2", "site.css"},
        {"<a href=page.html>", "page.html", ""},
        {"<script src=/js/app.js></script>", "/js/app.js", "app.js"},
        {"<img src='a/b/c.png'>", "a/b/c.png", "c.png"},
        {"<video src=v/m.mp4>", "v/m.mp4", "m.mp4"},
        {"<div src=a/b>", "", ""},
        {"<img>", "", ""},
    };
    for (const TCase& c : cases) {
        const auto list = Model(c.Text);
        EXPECT_EQ(list->Nodes(0)->GetLinkedFileName(false), c.Full) << c.Text;
        EXPECT_EQ(list->Nodes(0)->GetLinkedFileName(true), c.LastSegment) << c.Text;
    }
    // For a PHP include the flag does not shorten anything: the path comes back whole.
    EXPECT_EQ(Model("<?php include('x/y.php'); ?>")->Nodes(0)->GetLinkedFileName(true), "x/y.php");
}

TEST(ZoHtmlNode, Visibility)
{
    const auto list = Model("<html><head><title>t</title><script>s</script></head>"
                            "<body><p>x</p><script src=a.js></script><!--c--></body></html>");
    // Gives the first start tag of that name, or null when there is none. The checks below use the
    // result at once, so they may ask only for tags that the page above contains.
    const auto find = [&](std::string_view aTag) -> const TZoHtmlNode* {
        for (TZoToken* token : *list) {
            auto* node = static_cast<TZoHtmlNode*>(token);
            if (node->IsStartTag() && node->GetTagName(true) == aTag)
                return node;
        }
        return nullptr;
    };
    EXPECT_FALSE(find("title")->IsVisibleHtmlTag());
    EXPECT_TRUE(find("title")->IsInsideHtmlHead());
    EXPECT_FALSE(find("html")->IsVisibleHtmlTag());
    EXPECT_TRUE(find("p")->IsVisibleHtmlTag());
    EXPECT_TRUE(find("p")->IsDirectChildOfHtmlBody());
    const TZoHtmlNode* text = find("p")->GetChildTextElementsByIdx(0);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsVisibleHtmlTag());
    EXPECT_FALSE(text->IsDirectChildOfHtmlBody()); // not a tag
    const TZoHtmlNode* script = nullptr;
    for (TZoToken* token : *list) {
        auto* node = static_cast<TZoHtmlNode*>(token);
        // Only the script with a src qualifies, so the pointer ends on the one in the body;
        // find("script") gives the inline one in the head.
        if (node->IsExternalScriptTag())
            script = node;
        if (node->IsComment()) {
            EXPECT_FALSE(node->IsVisibleHtmlTag());
        }
    }
    ASSERT_NE(script, nullptr);
    EXPECT_FALSE(script->IsVisibleHtmlTag());
    EXPECT_FALSE(find("script")->IsExternalScriptTag());
    EXPECT_TRUE(TZoHtmlNode::IsSelfClosingTag("BR"));
    EXPECT_FALSE(TZoHtmlNode::IsSelfClosingTag("div"));
}

TEST(ZoHtmlNode, CloneCopiesValuesNotLinks)
{
    const auto list = Model("<ul><li class=a>x</li></ul><style>p{}</style>");
    const TZoHtmlNode* li = list->Nodes(1);
    const std::unique_ptr<TZoToken> copy = li->CloneNewCopy(false);
    const auto* clone = dynamic_cast<const TZoHtmlNode*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->UID, li->UID);
    EXPECT_EQ(clone->PosStart, li->PosStart);
    // The level is copied as a number. The clone has no parent, so it could not be worked out
    // again from its links.
    EXPECT_EQ(clone->DeepLevel(), 1);
    EXPECT_EQ(clone->GetClassAttrValue(), "a");
    EXPECT_NE(clone->DiHtmlTag(), li->DiHtmlTag());
    EXPECT_EQ(clone->Parent(), nullptr);
    EXPECT_EQ(clone->EndNode(), nullptr);
    EXPECT_FALSE(clone->HasChildren());
    // The pieces ul, li, x, </li>, </ul> and <style> take 0 to 5, so index 6 is what follows the
    // <style> tag. Both sides are pointers, which makes this a check for the same rule list and
    // not for an equal one.
    const TZoHtmlNode* style = list->Nodes(6);
    const std::unique_ptr<TZoToken> shared = style->CloneNewCopy(true);
    EXPECT_EQ(static_cast<const TZoHtmlNode*>(shared.get())->CssRuleList(), style->CssRuleList());
}

TEST(ZoHtmlNodeList, ExtractedNodesOutliveTheirList)
{
    auto list = Model("<p class=a>x &amp; y</p>");
    std::unique_ptr<TZoToken> tag = list->Extract(0);
    // Index 0 again, because taking out the tag moved the text up to the front.
    std::unique_ptr<TZoToken> text = list->Extract(0);
    // The list goes before the nodes are read: the class and the decoded content, &amp; as &, must
    // not depend on it.
    list.reset();
    EXPECT_EQ(static_cast<TZoHtmlNode*>(tag.get())->GetClassAttrValue(), "a");
    EXPECT_EQ(static_cast<TZoHtmlNode*>(text.get())->Content(), "x & y");
}

TEST(ZoHtmlNodeList, ReleasedTokensKeepTheirOrderAndOwner)
{
    TZoTokenList list(true);
    for (int i = 0; i < 3; ++i)
        list.Add(std::make_unique<TZoToken>(&list))->UID = i;
    std::vector<std::unique_ptr<TZoToken>> released;
    list.ReleaseAllTo(released);
    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(released.size(), 3u);
    EXPECT_EQ(released[2]->UID, 2);
    // A list made with false only refers to its tokens, so it has no ownership to pass on and
    // throws.
    TZoTokenList referring(false);
    EXPECT_THROW(referring.ReleaseAllTo(released), std::logic_error);
}

TEST(ZoHtmlNodeList, Finders)
{
    const auto list = Model("<p id=A>x</p><P ID=b>y</P><?php include('inc/a.php'); ?>");
    // Tag name, attribute name and value are compared without regard to case. An empty tag name or
    // value finds nothing instead of matching everything.
    EXPECT_EQ(list->FindNodeByAttrValue("p", "id", "a"), list->Nodes(0));
    EXPECT_EQ(list->FindNodeByAttrValue("P", "Id", "B"), list->Nodes(3));
    EXPECT_EQ(list->FindNodeByAttrValue("", "id", "a"), nullptr);
    EXPECT_EQ(list->FindNodeByAttrValue("p", "id", ""), nullptr);
    EXPECT_EQ(list->FindNodeByUID(list->Nodes(3)->UID), list->Nodes(3));
    EXPECT_EQ(list->FindNodeByUID(-7), nullptr);
    EXPECT_EQ(list->FindNodeByPhpIncludedFileName("inc/a.php"), list->Nodes(6));
    EXPECT_EQ(list->FindNodeByPhpIncludedFileName("inc/A.php"), nullptr); // paths are exact
    EXPECT_EQ(list->FindNodeByPhpIncludedFileName(""), nullptr);
    // At the boundary of a start tag and the text after it, the text wins.
    EXPECT_EQ(list->FindNodeByPos(9, {}), list->Nodes(1));
    // The tag <p id=A> is 8 code points long, so position 8 is still its closing bracket and 9 is
    // the x.
    EXPECT_EQ(list->FindNodeByPos(8, {}), list->Nodes(0));
    EXPECT_EQ(list->FindNodeByPos(1000, {}), nullptr);
}

TEST(ZoHtmlNodeList, StartTagSnippets)
{
    // The emoji is four bytes but counts as one position. The link's start tag is therefore 2 to
    // 11, and the trailing space and bracket are 17 and 18.
    const std::string text = "\xF0\x9F\x98\x80<a href=x>y</a> <";
    const auto list = Model(text);
    EXPECT_EQ(list->GetHtmlStartTagSnippet(text, 3, false), "<a href=x>");
    // With true the snippet stops at the position asked for: 2 to 3 is "<a".
    EXPECT_EQ(list->GetHtmlStartTagSnippet(text, 3, true), "<a");
    EXPECT_EQ(list->GetHtmlStartTagSnippet(text, 13, false), "");    // in the text y
    EXPECT_EQ(list->GetHtmlStartTagSnippet(text, 17, false), " <"); // a tag being typed
    EXPECT_EQ(list->GetHtmlStartTagSnippet(text, 18, true), " <");
}

} // namespace
