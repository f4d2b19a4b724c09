// The caption search: the match rule, the highlight texts and the results' independence.
#include "commands/CmdSearch.h"
#include "QStringPrinter.h"
#include "commands/ZoCmd.h"

#include "support/TestText.h"

#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks SearchCommands by giving it small hand-built command lists and comparing the returned
// items, highlight HTML and generation numbers. The helper below builds one command with no
// shortcut and a caption and category chosen by the test, and a second helper turns highlight HTML
// back into plain text. Each test fills a list that owns its commands, so that list has to outlive
// the results whose items are read.
std::unique_ptr<TZoCmd> Cmd(const QString& aCaption, const char* aCategory = "Edit")
{
    return std::make_unique<TZoCmd>(aCaption, QString::fromLatin1(aCategory), aCaption,
                                    TAnonAction(), NoShortCut, QString(), true);
}

// The text a reader sees: tags stripped, entities decoded.
QString PlainText(const QString& aHtml)
{
    // A real HTML parser does the decoding, so a highlight with a missing escape or an unbalanced
    // tag reads back as something other than the caption.
    QTextDocument document;
    document.setHtml(aHtml);
    return document.toPlainText();
}

TEST(CmdSearchTest, MarksTheFirstMatchInTheCaptionsOwnLetters)
{
    // A row with an empty search still expects one item, with the whole caption escaped and no
    // bold part. That differs from a null highlight, which expects no item at all.
    struct TCase
    {
        const char* Caption;
        const char* Search;
        // nullptr: no match.
        const char* Highlight;
    } cases[] = {
        {"Delete Line To End", "line", "Delete <b>Line</b> To End"},
        {"Save File", "SAVE", "<b>Save</b> File"},
        {"Save As...", "sAvE", "<b>Save</b> As..."},
        {"Fold/Unfold All Code Blocks", "fold", "<b>Fold</b>/Unfold All Code Blocks"},
        {"Editor Zoom (100%)", "(100", "Editor Zoom <b>(100</b>%)"},
        // Escaped before the tags go in, and the bold part is the matched text.
        {"Copy <b> & Paste", "<b> &", "Copy <b>&lt;b&gt; &amp;</b> Paste"},
        {"Say \"hi\"", "\"hi", "Say <b>&quot;hi</b>&quot;"},
        // Folding keeps lengths: a letter that lower-cases to two units shifts nothing.
        {"İstanbul Line", "line", "İstanbul <b>Line</b>"},
        {"Émoji 😀 Save", "save", "Émoji 😀 <b>Save</b>"},
        {"Open 😀 File", "😀 f", "Open <b>😀 F</b>ile"},
        // Only A to Z are folded.
        {"Éditer", "éditer", nullptr},
        {"Straße", "STRASSE", nullptr},
        {"Zoom", "zoomx", nullptr},
        {"Zoom", "", "Zoom"},
        {"A&B", "", "A&amp;B"},
    };
    for (const TCase& c : cases) {
        // Each row gets a fresh list holding one command, so the item count is 0 or 1 and cannot
        // depend on an earlier row.
        TZoCmdList list(/*aOwnsObjects*/ true);
        list.Add(Cmd(S(c.Caption)));
        const TCmdSearchResultPtr result = SearchCommands(list, QString(), S(c.Search), 1);
        if (!c.Highlight) {
            EXPECT_EQ(result->Items.Count(), 0) << c.Caption << " / " << c.Search;
            continue;
        }
        // This has to stop the test on failure, because at(0) on an empty highlight list is out of
        // range.
        ASSERT_EQ(result->Items.Count(), 1) << c.Caption << " / " << c.Search;
        EXPECT_EQ(result->Highlights.at(0), S(c.Highlight)) << c.Caption << " / " << c.Search;
        // Whatever part is bold, the visible text must equal the caption, which catches letters
        // lost or doubled around the tags.
        EXPECT_EQ(PlainText(result->Highlights.at(0)), S(c.Caption));
    }
}

TEST(CmdSearchTest, KeepsCatalogueOrderAndTheCategory)
{
    TZoCmdList list(/*aOwnsObjects*/ true);
    list.Add(Cmd(S("Zoom Editor In"), "View"));
    list.Add(Cmd(S("Cut"), "Edit"));
    list.Add(Cmd(S("Zoom Preview In"), "Preview"));
    list.Add(Cmd(S("Editor Zoom (100%)"), "View"));

    // An empty category searches the whole list. "Cut" drops out, and the other three keep the
    // order in which they were added, even though "Editor Zoom (100%)" matches later in its
    // caption than the others.
    const TCmdSearchResultPtr all = SearchCommands(list, QString(), S("zoom"), 1);
    ASSERT_EQ(all->Items.Count(), 3);
    EXPECT_EQ(all->Items.Items(0)->Caption(), S("Zoom Editor In"));
    EXPECT_EQ(all->Items.Items(1)->Caption(), S("Zoom Preview In"));
    EXPECT_EQ(all->Items.Items(2)->Caption(), S("Editor Zoom (100%)"));

    // The category removes "Zoom Preview In", so the second hit is now the command that was third
    // in the search over everything.
    const TCmdSearchResultPtr view = SearchCommands(list, S("View"), S("zoom"), 2);
    ASSERT_EQ(view->Items.Count(), 2);
    EXPECT_EQ(view->Items.Items(1)->Caption(), S("Editor Zoom (100%)"));
    // An empty search matches any caption, so the zero here can come only from the category "view"
    // not equalling "View".
    EXPECT_EQ(SearchCommands(list, S("view"), QString(), 3)->Items.Count(), 0)
        << "category names are case-sensitive";
}

TEST(CmdSearchTest, AResultStaysAsItWasWhateverSearchesFollow)
{
    TZoCmdList list(/*aOwnsObjects*/ true);
    list.Add(Cmd(S("Save File")));
    list.Add(Cmd(S("Select All")));
    // "sa" is found in "Save File" but not in "Select All", while "s" is found in both. The two
    // results therefore differ in size, and a shared buffer would show up in the first one.
    const TCmdSearchResultPtr first = SearchCommands(list, QString(), S("sa"), 1);
    const TCmdSearchResultPtr second = SearchCommands(list, QString(), S("s"), 2);
    ASSERT_EQ(first->Items.Count(), 1);
    EXPECT_EQ(first->Highlights.at(0), S("<b>Sa</b>ve File"));
    EXPECT_EQ(second->Items.Count(), 2);
    // The last argument of each search, 1 and then 2, must come back in that order as the result's
    // generation.
    EXPECT_LT(first->Generation, second->Generation);
    EXPECT_TRUE(list.Items(0)->CaptionHighlightMatchingStr().isEmpty())
        << "making a result wrote into the commands";
}

} // namespace
