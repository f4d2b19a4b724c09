#pragma once
// The base of plug-ins that an HTML piece reader calls, while it reads, for the pieces
// their filters take.

#include "lang/DIHtmlPartyFilters.h"

#include <array>
#include <memory>
#include <string>

class TDIHtmlParser;

class TDIHtmlParserPlugin
{
public:
    TDIHtmlParserPlugin();
    // Leaves the reader's chain.
    virtual ~TDIHtmlParserPlugin();
    TDIHtmlParserPlugin(const TDIHtmlParserPlugin&) = delete;
    TDIHtmlParserPlugin& operator=(const TDIHtmlParserPlugin&) = delete;

    TDIHtmlParser* HtmlParser() const { return FHtmlParser; }
    // Leaves the current reader and joins the end of aParser's chain; null only leaves.
    void SetHtmlParser(TDIHtmlParser* aParser);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool aValue);

    // Non-tag kinds.
    TDIFilter Filter(TDIHtmlPieceType aType) const { return FFilters.Kind(aType); }
    void SetFilter(TDIHtmlPieceType aType, TDIFilter aValue);
    // ptCustomTag, ptHtmlTag, ptSsiTag.
    TDITagFilter& TagFilter(TDIHtmlPieceType aType) { return FFilters.Tag(aType); }
    void SetTagFilters(TDIHtmlPieceType aType, std::shared_ptr<const TDITagFilters> aFilters);
    // The same filter for every kind, both sides of the tag kinds.
    void SetAllFilters(TDIFilter aValue);

    // Called for a piece its filter takes; the reader's current piece describes it. aShow
    // says whether the piece will be reported to the reader's caller; a handler may change it.
    virtual void HandlePiece(TDIHtmlPieceType aType, bool& aShow);
    // Called when the plug-in joins a reader and when the reader is reset.
    virtual void Reset();

    // Throws std::runtime_error("Class <name>: <aText>").
    [[noreturn]] void Error(const std::string& aText) const;

protected:
    virtual const char* ClassName() const { return "TDIHtmlParserPlugin"; }

private:
    friend class TDIHtmlParser;
    void FiltersChanged();

    TDIPartyFilters FFilters;
    TDIHtmlParser* FHtmlParser = nullptr;
    bool FEnabled = true;
    // Per filter slot: whether this plug-in is called, worked out by the reader.
    std::array<bool, DIFilterSlotCount> FCall{};
};
