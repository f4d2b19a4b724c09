// Searching the catalogue: the results shown, the highlight texts, and overlapping searches.
#include "QStringPrinter.h"
#include "commands/AppMainMenuDataProviderImpl.h"
#include "commands/ZoCmd.h"
#include "foundation/ProcQueue.h"
#include "support/EventLoopTestHelpers.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

namespace {

// Searches the command catalogue by caption and checks the matches, the captions with the matching
// letters in bold, and searches that overlap. A search delivers on a later turn of the event loop:
// SearchMenuItems returns first, then its callback runs, and from then on GetSearchResults gives
// the new result. The fixture's Search wraps this into one waiting call, while the last two tests
// start searches directly to control what happens before the callback's turn. Bold captions can be
// read from the commands or from the result a search left behind.
QStringList Captions(const TCatInfo& aInfo)
{
    QStringList captions;
    for (const TZoCmd* cmd : *aInfo.ItemList)
        captions.append(cmd->Caption());
    return captions;
}

class CatalogueSearchTest : public ::testing::Test
{
protected:
    // Built without services, since a search only reads captions and runs no command.
    TdmAppMainMenuDataProviderImpl FCatalogue{TCatalogueServices()};
    QStringList FDone;

    // Starts a search and runs the event loop until its callback has run.
    TCatInfo Search(const char* aCategory, const char* aText)
    {
        bool done = false;
        FCatalogue.SearchMenuItems(S(aCategory), S(aText), [&done] { done = true; });
        // The callback must not run from within SearchMenuItems, as a caller may not be ready for
        // it yet.
        EXPECT_FALSE(done) << "the callback ran before the search returned";
        EXPECT_TRUE(WaitUntil([&done] { return done; }));
        return FCatalogue.GetSearchResults();
    }
    // The id must exist, as the looked-up pointer is used without a check.
    const TZoCmd& Cmd(const char* aId) const
    {
        return *FCatalogue.GetCmdList()->GetCmdByName(S(aId));
    }
};

// Matching ignores case, and the bold part keeps the caption's own letters: "sAvE" still gives
// "<b>Save</b> File".
TEST_F(CatalogueSearchTest, SaveMatchesBothSaveCommandsWithTheirOwnLettersInBold)
{
    for (const char* text : {"save", "SAVE", "sAvE"}) {
        const TCatInfo found = Search("", text);
        EXPECT_EQ(Captions(found), (QStringList{S("Save File"), S("Save As...")})) << text;
        EXPECT_EQ(Cmd("FileSave").CaptionHighlightMatchingStr(), S("<b>Save</b> File"));
        EXPECT_EQ(Cmd("FileSaveAs").CaptionHighlightMatchingStr(), S("<b>Save</b> As..."));
        // In search mode the count and the names come from the result, so the category passed is
        // ignored.
        EXPECT_EQ(FCatalogue.GetMenuItemCount(S("anything"), /*aSearchMode*/ true), 2);
        EXPECT_EQ(FCatalogue.GetMenuItemName(S(""), true, 1), S("Save As..."));
    }
}

// The order is the catalogue's, not one of best match: "Editor Zoom (100%)" stays third although
// its match is not at the start.
TEST_F(CatalogueSearchTest, ZoomMatchesSixInCatalogueOrder)
{
    EXPECT_EQ(Captions(Search("", "zoom")),
              (QStringList{S("Zoom Editor In"), S("Zoom Editor Out"), S("Editor Zoom (100%)"),
                           S("Zoom Preview In"), S("Zoom Preview Out"), S("Preview Zoom (100%)")}));
}

TEST_F(CatalogueSearchTest, AnEmptySearchMatchesAllAndResetsTheHighlights)
{
    // Leaves highlights behind, so that the reset by the empty search can be seen.
    Search("", "line");
    EXPECT_EQ(Cmd("DelToLineEnd").CaptionHighlightMatchingStr(), S("Delete <b>Line</b> To End"));
    const TCatInfo all = Search("", "");
    // Guards the loop, which indexes up to 72.
    ASSERT_EQ(all.ItemList->Count(), 73);
    for (int i = 0; i < 73; ++i) {
        // Compares pointers: the result lists the catalogue's own commands, not copies.
        EXPECT_EQ(all.ItemList->Items(i), FCatalogue.GetCmdList()->Items(i));
        EXPECT_EQ(all.ItemList->Items(i)->CaptionHighlightMatchingStr(),
                  all.ItemList->Items(i)->Caption());
    }
}

// A search within Edit replaces the highlights of that category only, so the Delete command keeps
// its bold "Line". In "Copy current Line" just the first "e" is marked, although "Line" has
// another.
TEST_F(CatalogueSearchTest, ACategorySearchLeavesTheOtherCategoriesAlone)
{
    Search("", "line");
    const TCatInfo edit = Search("Edit", "e");
    for (const TZoCmd* cmd : *edit.ItemList)
        EXPECT_EQ(cmd->Category(), S("Edit"));
    EXPECT_EQ(Cmd("DelToLineEnd").CaptionHighlightMatchingStr(), S("Delete <b>Line</b> To End"));
    EXPECT_EQ(Cmd("EditCpyLine").CaptionHighlightMatchingStr(), S("Copy curr<b>e</b>nt Line"));
    EXPECT_EQ(Captions(Search("Edit", "save")), QStringList());
}

TEST_F(CatalogueSearchTest, OverlappingSearchesEndWithTheLastOneAndEachShownListStaysWhole)
{
    QStringList order;
    TCatInfo shownAfterFirst;
    FCatalogue.SearchMenuItems(QString(), S("save"), [&] {
        order.append(S("save"));
        // Taken inside the first callback, before the second search has had its turn.
        shownAfterFirst = FCatalogue.GetSearchResults();
    });
    FCatalogue.SearchMenuItems(QString(), S("zoom"), [&] { order.append(S("zoom")); });
    EXPECT_TRUE(order.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (QStringList{S("save"), S("zoom")}));
    EXPECT_EQ(Captions(FCatalogue.GetSearchResults()).size(), 6);
    // What the menu showed after the first search is still that search's, with its own
    // highlight texts, although the second has been installed since.
    ASSERT_TRUE(shownAfterFirst.SearchResult);
    EXPECT_EQ(Captions(shownAfterFirst), (QStringList{S("Save File"), S("Save As...")}));
    EXPECT_EQ(shownAfterFirst.SearchResult->Highlights.at(0), S("<b>Save</b> File"));
    EXPECT_EQ(shownAfterFirst.SearchResult->SearchStr, S("save"));
}

TEST_F(CatalogueSearchTest, AResultDiesWithItsCatalogueBeforeItsTurn)
{
    bool ran = false;
    {
        // The catalogue is gone at the end of this block, before the event loop can deliver the
        // result.
        TdmAppMainMenuDataProviderImpl shortLived{TCatalogueServices()};
        shortLived.SearchMenuItems(QString(), S("save"), [&ran] { ran = true; });
    }
    // A barrier: everything queued before it has had its turn.
    bool barrier = false;
    ProcQueue::Enqueue([&barrier] { barrier = true; });
    ASSERT_TRUE(WaitUntil([&barrier] { return barrier; }));
    EXPECT_FALSE(ran);
}

} // namespace
