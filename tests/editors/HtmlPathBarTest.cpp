// The element path bar: one item per element node, names as the page writes them (a class
// holding "\" or "&" neither shifts nor garbles the items), clicks reach the right element.
#include "editors/HtmlEditorFrame.h"
#include "editors/HtmlPathBar.h"
#include "editors/ZoCodeEditor.h"
#include "support/EventLoopTestHelpers.h"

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
