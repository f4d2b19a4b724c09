// The HTML piece reader: who gets each piece (filters) and the plug-ins it calls.

#include "lang/DIHtmlParser.h"

#include "lang/DIHtmlParserPlugin.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

const char* const NotOwnPluginText = "Plugin does not belong to this HtmlParser instance";

} // namespace

// Offers the current piece to the plug-ins in chain order. All handlers get the same show
// variable, so a later plug-in sees what an earlier one set and the last change is what returns.
// FWants must already be set for this piece.
bool TDIHtmlParser::Dispatch()
{
    bool show = FWants.Report && !FSuppressReport;
    if (!FWants.Plugins)
        return show;
    const bool isTag = IsDITagPieceType(FPieceType);
    // For a non-tag piece this ends up on FSsiTag, but isTag guards each use of tag below.
    const TDITag* tag = FPieceType == ptHtmlTag     ? static_cast<const TDITag*>(&FHtmlTag)
                        : FPieceType == ptCustomTag ? static_cast<const TDITag*>(&FCustomTag)
                                                    : static_cast<const TDITag*>(&FSsiTag);
    // An empty-element tag counts as a start tag, matching the false aEndTag that WantsTag got for
    // it.
    const bool endTag = isTag && tag->TagType() == ttEndTag;
    const int slot = DIFilterSlot(FPieceType, endTag);
    // By index: a handler may detach plug-ins.
    for (std::size_t i = 0; i < FPlugins.size(); ++i) {
        TDIHtmlParserPlugin* plugin = FPlugins[i];
        if (!plugin->FEnabled)
            continue;
        // FCall holds one answer per slot, too coarse once a tag set can decide by tag id, so for
        // tags the answer is then worked out afresh.
        bool called = plugin->FCall[static_cast<std::size_t>(slot)];
        if (isTag && FTagSetsInUse)
            called = FilterTakes(plugin->FFilters.ForTag(FPieceType, endTag, tag->TagID()),
                                 TagShown(endTag, tag->TagID()));
        if (called)
            plugin->HandlePiece(FPieceType, show);
    }
    return show;
}

// ---- Filters -----------------------------------------------------------------------------------

void TDIHtmlParser::SetCommentsParser()
{
    // The order matters: SetAllFilters afterwards would hide the comments again.
    SetAllFilters(fiHide);
    SetFilter(ptComment, fiShow);
}

void TDIHtmlParser::SetTextParser()
{
    SetAllFilters(fiHide);
    SetFilter(ptText, fiShow);
}

void TDIHtmlParser::SetHtmlTagsParser(TDIFilter aStartTags, TDIFilter aEndTags)
{
    SetAllFilters(fiHide);
    FFilters.Tag(ptHtmlTag).SetStartEnd(aStartTags, aEndTags);
}

void TDIHtmlParser::SetAllFilters(TDIFilter aValue)
{
    FFilters.SetAll(aValue);
    RecalcFilters();
}

void TDIHtmlParser::SetFilter(TDIHtmlPieceType aType, TDIFilter aValue)
{
    if (IsDITagPieceType(aType)) {
        FFilters.Tag(aType).SetStartEnd(aValue);
        return;
    }
    FFilters.SetKind(aType, aValue);
    RecalcFilters();
}

void TDIHtmlParser::SetTagFilters(TDIHtmlPieceType aType,
                                  std::shared_ptr<const TDITagFilters> aFilters)
{
    FFilters.TagSet(aType) = std::move(aFilters);
    RecalcFilters();
}

bool TDIHtmlParser::Shows(TDIHtmlPieceType aType) const
{
    return FReport[aType] || FAnyPlugin[aType];
}

// True when the reader or an enabled plug-in has fiShow for this tag. The kind comes from
// FPieceType, not from a parameter, so FPieceType must be set before WantsTag is called, as the
// tag readers do.
bool TDIHtmlParser::TagShown(bool aEndTag, std::uint32_t aTagId) const
{
    if (FFilters.ForTag(FPieceType, aEndTag, aTagId) == fiShow)
        return true;
    return std::any_of(FPlugins.begin(), FPlugins.end(), [&](const TDIHtmlParserPlugin* aPlugin) {
        return aPlugin->FEnabled &&
               aPlugin->FFilters.ForTag(FPieceType, aEndTag, aTagId) == fiShow;
    });
}

// The tag readers ask this before reading attributes, to know whether to store them, and Dispatch
// uses the answer later. With no tag set in use the cached slot answers are enough.
TDIHtmlParser::TWants TDIHtmlParser::WantsTag(TDIHtmlPieceType aType, bool aEndTag,
                                              std::uint32_t aTagId) const
{
    const int slot = DIFilterSlot(aType, aEndTag);
    if (!FTagSetsInUse)
        return {FReport[static_cast<std::size_t>(slot)], FAnyPlugin[static_cast<std::size_t>(slot)]};
    const bool shown = TagShown(aEndTag, aTagId);
    TWants wants{FilterTakes(FFilters.ForTag(aType, aEndTag, aTagId), shown), false};
    for (const TDIHtmlParserPlugin* plugin : FPlugins)
        if (plugin->FEnabled && FilterTakes(plugin->FFilters.ForTag(aType, aEndTag, aTagId), shown))
            wants.Plugins = true;
    return wants;
}

// Rebuilds the cached tables; has to run after a change to a filter, to FEnabled or to which
// plug-ins are in FPlugins.
void TDIHtmlParser::RecalcFilters()
{
    FTagSetsInUse = false;
    // Sets of disabled plug-ins count too. That only selects the slower path, where FEnabled is
    // tested again.
    for (const TDIHtmlPieceType type : {ptCustomTag, ptHtmlTag, ptSsiTag}) {
        FTagSetsInUse = FTagSetsInUse || FFilters.TagSet(type) != nullptr;
        for (const TDIHtmlParserPlugin* plugin : FPlugins)
            FTagSetsInUse = FTagSetsInUse || plugin->FFilters.TagSet(type) != nullptr;
    }
    for (int slot = 1; slot < DIFilterSlotCount; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        // shown must cover the reader and all enabled plug-ins before FilterTakes is asked, since
        // it is passed for each party. With the reader at fiHide and one of two enabled plug-ins
        // at fiShow, shown is true for all three.
        bool shown = FFilters.Slot(slot) == fiShow;
        for (const TDIHtmlParserPlugin* plugin : FPlugins)
            shown = shown || (plugin->FEnabled && plugin->FFilters.Slot(slot) == fiShow);
        FReport[index] = FilterTakes(FFilters.Slot(slot), shown);
        FAnyPlugin[index] = false;
        for (TDIHtmlParserPlugin* plugin : FPlugins) {
            plugin->FCall[index] = plugin->FEnabled && FilterTakes(plugin->FFilters.Slot(slot), shown);
            FAnyPlugin[index] = FAnyPlugin[index] || plugin->FCall[index];
        }
    }
}

// ---- Plug-in chain -----------------------------------------------------------------------------

std::size_t TDIHtmlParser::PluginIndex(const TDIHtmlParserPlugin* aPlugin) const
{
    // Gives FPlugins.size() for a plug-in that is not in the chain, which erase must not get, so
    // membership has to be certain first.
    return static_cast<std::size_t>(std::find(FPlugins.begin(), FPlugins.end(), aPlugin) -
                                    FPlugins.begin());
}

void TDIHtmlParser::LinkPlugin(TDIHtmlParserPlugin* aPlugin, bool aFirst)
{
    // A plug-in already in this chain keeps its place: InsertPluginFirst does not move it,
    // MovePluginFirst does.
    if (!aPlugin || aPlugin->FHtmlParser == this)
        return;
    if (aPlugin->FHtmlParser)
        aPlugin->FHtmlParser->RemovePlugin(aPlugin);
    FPlugins.insert(aFirst ? FPlugins.begin() : FPlugins.end(), aPlugin);
    aPlugin->FHtmlParser = this;
    aPlugin->Reset();
    RecalcFilters();
}

void TDIHtmlParser::InsertPluginFirst(TDIHtmlParserPlugin* aPlugin)
{
    LinkPlugin(aPlugin, true);
}

void TDIHtmlParser::InsertPluginLast(TDIHtmlParserPlugin* aPlugin)
{
    LinkPlugin(aPlugin, false);
}

void TDIHtmlParser::RemovePlugin(TDIHtmlParserPlugin* aPlugin)
{
    if (!aPlugin)
        return;
    if (aPlugin->FHtmlParser != this)
        aPlugin->Error(NotOwnPluginText);
    FPlugins.erase(FPlugins.begin() + static_cast<std::ptrdiff_t>(PluginIndex(aPlugin)));
    aPlugin->FHtmlParser = nullptr;
    // RecalcFilters walks FPlugins only, so it would leave the flags of the detached plug-in as
    // they were.
    aPlugin->FCall.fill(false);
    RecalcFilters();
}

void TDIHtmlParser::CheckOwnPlugin(const TDIHtmlParserPlugin* aPlugin) const
{
    if (!aPlugin || aPlugin->FHtmlParser != this)
        throw std::runtime_error(std::string("Class TDIHtmlParser: ") + NotOwnPluginText);
}

// aNewIndex counts in the chain without aPlugin. No RecalcFilters is needed: the tables do not
// depend on the order, only the calls in Dispatch do.
void TDIHtmlParser::MovePlugin(TDIHtmlParserPlugin* aPlugin, std::size_t aNewIndex)
{
    FPlugins.erase(FPlugins.begin() + static_cast<std::ptrdiff_t>(PluginIndex(aPlugin)));
    FPlugins.insert(FPlugins.begin() + static_cast<std::ptrdiff_t>(aNewIndex), aPlugin);
}

void TDIHtmlParser::MovePluginBefore(TDIHtmlParserPlugin* aPlugin, TDIHtmlParserPlugin* aTarget)
{
    CheckOwnPlugin(aPlugin);
    CheckOwnPlugin(aTarget);
    if (aPlugin == aTarget)
        return;
    FPlugins.erase(FPlugins.begin() + static_cast<std::ptrdiff_t>(PluginIndex(aPlugin)));
    // The target is looked up after the erase, which may have shifted it: moving A before C in A,
    // B, C leaves B, C, finds C at 1 and gives B, A, C.
    FPlugins.insert(FPlugins.begin() + static_cast<std::ptrdiff_t>(PluginIndex(aTarget)), aPlugin);
}

void TDIHtmlParser::MovePluginAfter(TDIHtmlParserPlugin* aPlugin, TDIHtmlParserPlugin* aTarget)
{
    CheckOwnPlugin(aPlugin);
    CheckOwnPlugin(aTarget);
    if (aPlugin == aTarget)
        return;
    FPlugins.erase(FPlugins.begin() + static_cast<std::ptrdiff_t>(PluginIndex(aPlugin)));
    FPlugins.insert(FPlugins.begin() + static_cast<std::ptrdiff_t>(PluginIndex(aTarget)) + 1,
                    aPlugin);
}

void TDIHtmlParser::MovePluginFirst(TDIHtmlParserPlugin* aPlugin)
{
    CheckOwnPlugin(aPlugin);
    MovePlugin(aPlugin, 0);
}

void TDIHtmlParser::MovePluginLast(TDIHtmlParserPlugin* aPlugin)
{
    CheckOwnPlugin(aPlugin);
    // size() is taken before the erase: with three plug-ins, index 2 is the end of the two that
    // remain.
    MovePlugin(aPlugin, FPlugins.size() - 1);
}

void TDIHtmlParser::ClearPlugins()
{
    // Detaches the plug-ins without deleting them; each call shortens FPlugins by one, which ends
    // the loop.
    while (!FPlugins.empty())
        RemovePlugin(FPlugins.back());
}

void TDIHtmlParser::ResetPlugins()
{
    for (std::size_t i = 0; i < FPlugins.size(); ++i)
        FPlugins[i]->Reset();
}
