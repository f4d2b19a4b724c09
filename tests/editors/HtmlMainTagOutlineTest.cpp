// The HTML editor's outline: the page's main tags only, flat, with their captions; a pick
// puts the caret on the tag.
#include "editors/EditorOutline.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/HtmlMainTagOutline.h"
#include "editors/ZoCodeEditor.h"
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"
#include "support/EventLoopTestHelpers.h"
#include "toolkit/ZoStringTree.h"
#include "toolkit/ZoToggleHeader.h"
#include "toolkit/ZoVerticalLabel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(HtmlMainTagOutline, ListsTheMainTagsAndAPickLocatesOne)
{
    auto editor = std::make_unique<TfraHtmlEditor>(nullptr, nullptr, QString(), TEditorServices{});
    editor->resize(800, 400);
    editor->show();
    const QString text = QStringLiteral(
        "<html><head><script src=\"x.js\"></script><style>p{}</style></head>"
        "<body><div id=\"m\"><p>in div</p></div><span>s</span><p class=\"n\">p</p>"
        "<script>var a;</script></body></html>");
    editor->Editor()->SetText(text);
    editor->TryStartParserThread(-1);
    TEditorOutline& outline = editor->Outline();
    TzoStringTree& tree = *outline.Tree();
    const auto rowsOf = [&] {
        QStringList rows;
        for (std::uint32_t i = 0; i < tree.RootNodeCount(); ++i)
            rows << tree.Text(tree.GetNodeByIndex(ZoRootNode, int(i)), 0);
        return rows;
    };
    outline.Toggle();
    ASSERT_TRUE(outline.IsShown());
    outline.Rebuild();
    EXPECT_EQ(rowsOf(), QStringList({"<html>", "<head>", "<style>", "<body>", "<div#m>", "<p.n>",
                                 "<script>", "</body>"}));
    EXPECT_EQ(outline.Header()->Caption(), QStringLiteral(" Main Tags (8)"));
    tree.ScrollIntoViewAndSelectNode(tree.GetNodeByIndex(ZoRootNode, 5), false);
    outline.SyncEditorToOutline();
    EXPECT_EQ(editor->GetSelectedText(), QStringLiteral("<p class=\"n\">"));

    // Names in any letter case; a tag closed in itself and an end tag other than body's are
    // no main tags, an external script none either.
    editor->Editor()->SetText(QStringLiteral(
        "<HTML><BODY><DIV>a</DIV><Section/><P>b</P><SCRIPT SRC=\"x.js\"></SCRIPT>"
        "<Script>var a;</Script><UL><Li>i</Li></UL></BODY></HTML>"));
    editor->TryStartParserThread(-1);
    outline.Rebuild();
    EXPECT_EQ(rowsOf(), QStringList({"<html>", "<body>", "<div>", "<p>", "<script>", "<ul>",
                                     "</body>"}));
    editor.reset();
    PumpEvents(20);
}

// The tags a parse found on its worker serve the outline of that model only, and only while
// it lives: a newer model, even one at the address of a freed one, is walked again.
TEST(HtmlMainTagOutline, PreparedTagsServeOnlyTheLiveModelTheyWereFoundFor)
{
    const auto parse = [](const std::string& aText) {
        auto model = std::make_shared<TZoHtmlNodeList>(true);
        TMyHtmlParser parser;
        std::string processed;
        EXPECT_TRUE(parser.ParseHtml({}, aText, processed, model.get()));
        return model;
    };
    std::shared_ptr<TZoHtmlNodeList> model =
        parse("<html><body>\u00e9<div>x</div><span>s</span></body></html>");
    const std::vector<const TZoToken*> tags = HtmlMainTagOutline::MainTags(*model);
    ASSERT_EQ(tags.size(), 4u); // html, body, div, /body
    HtmlMainTagOutline::TPreparedMainTags prepared;
    EXPECT_FALSE(prepared.For(*model));
    prepared.Put(model, tags);
    ASSERT_TRUE(prepared.For(*model));
    EXPECT_EQ(*prepared.For(*model), tags);
    const std::shared_ptr<TZoHtmlNodeList> other = parse("<html><body></body></html>");
    EXPECT_FALSE(prepared.For(*other));
    model.reset();
    const std::shared_ptr<TZoHtmlNodeList> next = parse("<html><body><p>n</p></body></html>");
    EXPECT_FALSE(prepared.For(*next));
}
