/*
 * Exercises a chain of plug-ins attached to one reader, which offers a piece to the plug-ins whose
 * filters want it and then decides whether ParseNextPiece reports it. The recorders share one log,
 * so its order is the order of the calls, while Reported shows what the caller gets in the end.
 * Filters can be set by piece type or by tag id, on the reader and on a plug-in alike. A plug-in
 * belongs to one reader at a time, and both sides must stay in step when either is moved or
 * destroyed.
 */
#include "lang/DIHtmlParserPlugin.h"

#include "lang/DIHtmlNameIds.h"
#include "lang/DIHtmlParser.h"
#include "lang/DIHtmlTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records the pieces it is called for into a log shared with other recorders.
class TRecorder : public TDIHtmlParserPlugin
{
public:
    TRecorder(std::string aName, std::vector<std::string>& aLog) : FName(std::move(aName)), FLog(aLog) {}

    bool HideWhatItSees = false;
    int Resets = 0;

    // The piece is not passed in but read back from the owning reader, so the plug-in has to be
    // attached when this runs. Leaving aShow alone keeps the decision it came with.
    void HandlePiece(TDIHtmlPieceType, bool& aShow) override
    {
        FLog.push_back(FName + ":" + DescribePiece(*HtmlParser()));
        if (HideWhatItSees)
            aShow = false;
    }
    void Reset() override { ++Resets; }

private:
    std::string FName;
    // Held by reference, so the vector must be declared before the recorder and outlive it.
    std::vector<std::string>& FLog;
};

std::vector<std::string> Reported(TDIHtmlParser& aReader, std::string_view aText)
{
    aReader.SetSourceBuffer(aText);
    std::vector<std::string> out;
    while (aReader.ParseNextPiece())
        out.push_back(DescribePiece(aReader));
    return out;
}

TEST(DIHtmlParserPlugin, ShowHiddenAndShowLocal)
{
    std::vector<std::string> log;
    TDIHtmlParser reader;
    // With fiShowHidden the plug-in still gets the comment through its own fiShow, but the caller
    // does not. The text "a" appears nowhere because no filter was set for text.
    reader.SetFilter(ptComment, fiShowHidden);
    TRecorder plugin("p", log);
    plugin.SetHtmlParser(&reader);
    plugin.SetFilter(ptComment, fiShow);
    EXPECT_EQ(Reported(reader, "a<!--c-->"), std::vector<std::string>{});
    EXPECT_EQ(log, std::vector<std::string>{"p:comment:c"});

    log.clear();
    // fiShowLocal on the plug-in brings the comment to the caller although the reader's filter is
    // unchanged.
    plugin.SetFilter(ptComment, fiShowLocal);
    EXPECT_EQ(Reported(reader, "a<!--c-->"), std::vector<std::string>{"comment:c"});
    EXPECT_EQ(log, std::vector<std::string>{"p:comment:c"});

    log.clear();
    reader.SetFilter(ptComment, fiShowShown);
    plugin.SetFilter(ptComment, fiShow);
    EXPECT_EQ(Reported(reader, "a<!--c-->"), std::vector<std::string>{"comment:c"});
}

TEST(DIHtmlParserPlugin, HandlersRunInChainOrderAndMayHideThePiece)
{
    std::vector<std::string> log;
    TDIHtmlParser reader;
    reader.SetFullParser();
    TRecorder first("1", log);
    TRecorder second("2", log);
    TRecorder third("3", log);
    for (TRecorder* plugin : {&first, &second, &third}) {
        plugin->SetFilter(ptText, fiShow);
        reader.InsertPluginLast(plugin);
    }
    // Inserting a plug-in resets it once; the two later insertions do not reset it again.
    EXPECT_EQ(first.Resets, 1);
    // The chain goes from 1, 2, 3 to 3, 1, 2, and the next move makes it 3, 2, 1.
    reader.MovePluginFirst(&third);
    reader.MovePluginAfter(&first, &second);
    EXPECT_EQ(reader.PluginCount(), 3);
    // Hiding affects only the report to the caller: recorder 1 comes after 2 in the chain and is
    // still called.
    second.HideWhatItSees = true;
    EXPECT_EQ(Reported(reader, "x<b>"), std::vector<std::string>{"start:b"});
    EXPECT_EQ(log, (std::vector<std::string>{"3:text:x", "2:text:x", "1:text:x"}));

    log.clear();
    // A disabled plug-in keeps its place but is passed over, so its hiding no longer applies and
    // the text is reported again.
    second.SetEnabled(false);
    reader.MovePluginBefore(&first, &third);
    EXPECT_EQ(Reported(reader, "x"), std::vector<std::string>{"text:x"});
    EXPECT_EQ(log, (std::vector<std::string>{"1:text:x", "3:text:x"}));
}

TEST(DIHtmlParserPlugin, TagFilterSetsOverrideByTagId)
{
    TDIHtmlParser reader;
    reader.SetHtmlTagsParser(fiShow, fiShow);
    auto filters = std::make_shared<TDITagFilters>();
    // Only the start side gets an entry for "b", whose id is 10. Its end tag has none and falls
    // back to the general tag filter, which is why "end:b" is still reported below.
    filters->SetStart(GetHtmlTagNameId("b"), fiHide);
    EXPECT_TRUE(filters->TestStart(10, fiHide));
    EXPECT_FALSE(filters->ExistsEnd(10));
    reader.SetTagFilters(ptHtmlTag, filters);
    EXPECT_EQ(Reported(reader, "<i x=1><b y=2>t</b></i>"),
              (std::vector<std::string>{"start:i x=1", "end:b", "end:i"}));

    // Only a plug-in wants "b" start tags: the reader reads their attributes for it.
    std::vector<std::string> log;
    TRecorder plugin("p", log);
    auto pluginFilters = std::make_shared<TDITagFilters>();
    pluginFilters->SetStartEnd({GetHtmlTagNameId("b")}, fiShow);
    plugin.SetTagFilters(ptHtmlTag, pluginFilters);
    plugin.SetHtmlParser(&reader);
    // A plug-in's fiShow shows the piece for everyone, the reader's own per-id fiHide aside.
    reader.SetFilter(ptHtmlTag, fiShowShown);
    filters->DeleteStartEnd(GetHtmlTagNameId("b"));
    EXPECT_EQ(Reported(reader, "<i><b y=2></b></i>"),
              (std::vector<std::string>{"start:b y=2", "end:b"}));
    EXPECT_EQ(log, (std::vector<std::string>{"p:start:b y=2", "p:end:b"}));
}

TEST(DIHtmlParserPlugin, SkippedTagsStillSteerTheReading)
{
    // Nobody wants tags, yet the script start tag must still make its body a script.
    TDIHtmlParser reader;
    reader.SetTextParser();
    // If the skipped tag did not switch the reader's state, the quotes around <b> would come out
    // as text between "a" and "c".
    EXPECT_EQ(Reported(reader, "a<script>'<b>'</script>c<pre>d</pre>"),
              (std::vector<std::string>{"text:a", "text:c", "text:d"}));
}

TEST(DIHtmlParserPlugin, ChainErrorsAndLifetimes)
{
    std::vector<std::string> log;
    TDIHtmlParser reader;
    TDIHtmlParser other;
    TRecorder plugin("p", log);
    plugin.SetHtmlParser(&other);
    try {
        reader.MovePluginFirst(&plugin);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // The wording is compared exactly, and the two calls differ in the class they name.
        EXPECT_STREQ(e.what(), "Class TDIHtmlParser: Plugin does not belong to this HtmlParser instance");
    }
    try {
        reader.RemovePlugin(&plugin);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "Class TDIHtmlParserPlugin: Plugin does not belong to this HtmlParser instance");
    }
    // Inserting into another reader moves it.
    reader.InsertPluginFirst(&plugin);
    EXPECT_EQ(plugin.HtmlParser(), &reader);
    EXPECT_EQ(other.PluginCount(), 0);
    {
        // Leaving the block destroys the plug-in while it is attached, and it must take itself out
        // of the chain.
        TRecorder shortLived("s", log);
        shortLived.SetHtmlParser(&reader);
        EXPECT_EQ(reader.PluginCount(), 2);
    }
    EXPECT_EQ(reader.PluginCount(), 1);
    {
        // The opposite order: the reader dies first and must clear the plug-in's pointer, or it
        // would dangle.
        auto scoped = std::make_unique<TDIHtmlParser>();
        plugin.SetHtmlParser(scoped.get());
    }
    EXPECT_EQ(plugin.HtmlParser(), nullptr);
}

} // namespace
