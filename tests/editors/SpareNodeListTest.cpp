#include "editors/SpareNodeList.h"

#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<TZoHtmlNodeList> Parsed(std::unique_ptr<TZoHtmlNodeList> aList, std::string_view aPage)
{
    TMyHtmlParser parser;
    std::string processed;
    EXPECT_TRUE(parser.ParseHtml("", aPage, processed, aList.get()));
    aList->ProcessedSourceCode = std::move(processed);
    return aList;
}

} // namespace

// The model an editor lets go of comes back, emptied, for its next parse; only one is kept,
// and none outlives the editor's keeper.
TEST(SpareNodeList, KeepsOneReplacedModelForTheNextParse)
{
    auto spare = std::make_shared<TSpareNodeList>();
    std::shared_ptr<TZoHtmlNodeList> first =
        spare->Share(Parsed(spare->Take(), "<p>é€😀 one</p><div>two</div>"));
    std::shared_ptr<TZoHtmlNodeList> second =
        spare->Share(Parsed(spare->Take(), "<p>other</p>"));
    ASSERT_NE(first, second);
    const TZoHtmlNodeList* firstList = first.get();
    const TZoToken* firstNode = first->Items(0);

    first.reset();
    second.reset(); // a spare is kept already: this one is freed
    std::unique_ptr<TZoHtmlNodeList> taken = spare->Take();
    EXPECT_EQ(taken.get(), firstList);
    EXPECT_EQ(taken->Count(), 0);
    EXPECT_TRUE(taken->ProcessedSourceCode.empty());
    EXPECT_TRUE(taken->ProcessedBodyInnerHtml.empty());
    EXPECT_NE(spare->Take().get(), firstList) << "the second model was not kept";

    taken = Parsed(std::move(taken), "<b>x</b>");
    EXPECT_EQ(taken->Items(0), firstNode) << "the nodes are taken again, not allocated";
    EXPECT_EQ(taken->Nodes(0)->GetTagName(true), "b");
    EXPECT_EQ(taken->FindNodeByPos(2, {}), taken->Nodes(0));

    // A model still shared when its keeper goes is freed by its last holder.
    std::shared_ptr<TZoHtmlNodeList> orphan = spare->Share(std::move(taken));
    spare.reset();
    orphan.reset();
}
