// The element path bar: one item per element node, names as the page writes them (a class
// holding "\" or "&" neither shifts nor garbles the items), clicks reach the right element.
#include "editors/HtmlEditorFrame.h"
#include "editors/HtmlPathBar.h"
#include "editors/ZoCodeEditor.h"
#include "support/EventLoopTestHelpers.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

TEST(HtmlPathBar, ShowsOneItemPerElementAndClicksReachThatElement)
{
    auto editor = std::make_unique<TfraHtmlEditor>(nullptr, nullptr, QString(), TEditorServices{});
    editor->resize(600, 400);
    editor->show();
    const QString text = QStringLiteral(
        "<html><body><div id=\"a\"><p class=\"x\\y &amp; z\">t</p><span>s</span></div></body></html>");
    editor->Editor()->SetText(text);
    editor->TryStartParserThread(-1);
    const int inP = int(text.indexOf(u't', text.indexOf(QStringLiteral("<p"))));
    editor->Editor()->Goto_CharPos(inP);
    THtmlPathBar& bar = editor->PathBar();
    bar.Refresh();
    EXPECT_EQ(bar.ItemTexts(), QStringList({QStringLiteral("html"), QStringLiteral("body"),
                                            QStringLiteral("div#a"),
                                            QStringLiteral("p.x\\y & z")}));
    // The div: its start tag selected.
    bar.ClickItem(2);
    EXPECT_EQ(editor->GetSelectedText(), QStringLiteral("<div id=\"a\">"));
    // The p again, then the whole p by a double click, caret at its start.
    editor->Editor()->Goto_CharPos(inP);
    bar.Refresh();
    bar.DoubleClickItem(3);
    EXPECT_EQ(editor->GetSelectedText(), QStringLiteral("<p class=\"x\\y &amp; z\">t</p>"));
    EXPECT_EQ(editor->GetCaretPos(), text.indexOf(QStringLiteral("<p")));
    // Out of range: nothing.
    bar.ClickItem(7);
    editor.reset();
    PumpEvents(20);
}

// Paths of other lengths and names, one after the other: the bar shows each whole, one
// separator between items, and a click goes to the element now shown at that place.
TEST(HtmlPathBar, FollowsTheCaretThroughPathsOfOtherLengths)
{
    auto editor = std::make_unique<TfraHtmlEditor>(nullptr, nullptr, QString(), TEditorServices{});
    editor->resize(600, 400);
    editor->show();
    const QString text = QStringLiteral("<html><body>b<div id=\"a\"><p>\u00e9\u20ac\U0001F600 t</p>"
                                        "<ul><li>l</li></ul></div><section>s</section></body></html>");
    editor->Editor()->SetText(text);
    editor->TryStartParserThread(-1);
    THtmlPathBar& bar = editor->PathBar();
    struct TStop
    {
        const char* Before; // the caret goes just before its first occurrence
        QStringList Items;
        const char* ClickedLast; // the start tag a click on the last item selects
    };
    const TStop stops[] = {
        {" t<", {"html", "body", "div#a", "p"}, "<p>"},
        {"l<", {"html", "body", "div#a", "ul", "li"}, "<li>"},
        {"b<", {"html", "body"}, "<body>"},
        {"s<", {"html", "body", "section"}, "<section>"},
        {" t<", {"html", "body", "div#a", "p"}, "<p>"},
    };
    for (const TStop& stop : stops) {
        SCOPED_TRACE(stop.Before);
        const QString before = text.left(text.indexOf(QString::fromUtf8(stop.Before)));
        editor->Editor()->Goto_CharPos(int(before.toUcs4().size()));
        bar.Refresh();
        EXPECT_EQ(bar.ItemTexts(), stop.Items);
        EXPECT_EQ(bar.findChildren<QLabel*>().size(), stop.Items.size() - 1);
        bar.ClickItem(int(stop.Items.size()) - 1);
        EXPECT_EQ(editor->GetSelectedText(), QString::fromUtf8(stop.ClickedLast));
    }
    editor.reset();
    PumpEvents(20);
}
