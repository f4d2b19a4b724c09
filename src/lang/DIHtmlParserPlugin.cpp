/*
 * Keeps a plug-in's filters and its link to one reader, while the reader holds the chain and works
 * out who is called. Joining and leaving go through the reader, which sets FHtmlParser. A change
 * of filters or of FEnabled goes to FiltersChanged, which has the reader rebuild its tables;
 * without a reader nothing is rebuilt until the plug-in joins one.
 */
#include "lang/DIHtmlParserPlugin.h"

#include "lang/DIHtmlParser.h"

#include <stdexcept>

TDIHtmlParserPlugin::TDIHtmlParserPlugin()
{
    // TagFilter() hands out these objects for direct change, so a hook on each brings such changes
    // to FiltersChanged too.
    for (const TDIHtmlPieceType type : {ptCustomTag, ptHtmlTag, ptSsiTag})
        FFilters.Tag(type).OnChange = [this](const TDITagFilter&) { FiltersChanged(); };
}

TDIHtmlParserPlugin::~TDIHtmlParserPlugin()
{
    if (FHtmlParser)
        FHtmlParser->RemovePlugin(this);
}

void TDIHtmlParserPlugin::SetHtmlParser(TDIHtmlParser* aParser)
{
    if (aParser == FHtmlParser)
        return;
    if (FHtmlParser)
        FHtmlParser->RemovePlugin(this);
    if (aParser)
        aParser->InsertPluginLast(this);
}

void TDIHtmlParserPlugin::SetEnabled(bool aValue)
{
    if (aValue == FEnabled)
        return;
    FEnabled = aValue;
    FiltersChanged();
}

void TDIHtmlParserPlugin::SetFilter(TDIHtmlPieceType aType, TDIFilter aValue)
{
    if (IsDITagPieceType(aType)) {
        FFilters.Tag(aType).SetStartEnd(aValue);
        return;
    }
    FFilters.SetKind(aType, aValue);
    FiltersChanged();
}

void TDIHtmlParserPlugin::SetTagFilters(TDIHtmlPieceType aType,
                                        std::shared_ptr<const TDITagFilters> aFilters)
{
    FFilters.TagSet(aType) = std::move(aFilters);
    FiltersChanged();
}

void TDIHtmlParserPlugin::SetAllFilters(TDIFilter aValue)
{
    FFilters.SetAll(aValue);
    FiltersChanged();
}

void TDIHtmlParserPlugin::HandlePiece(TDIHtmlPieceType, bool&) {}

void TDIHtmlParserPlugin::Reset() {}

void TDIHtmlParserPlugin::Error(const std::string& aText) const
{
    throw std::runtime_error(std::string("Class ") + ClassName() + ": " + aText);
}

void TDIHtmlParserPlugin::FiltersChanged()
{
    if (FHtmlParser)
        FHtmlParser->RecalcFilters();
}
