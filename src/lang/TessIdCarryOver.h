#pragma once
// Element ids kept from one parse of an editor's text to the next. A keystroke changes the
// text in one place: every start tag wholly before the change, or wholly after it, is the
// same tag as in the last parse and keeps its id there, so that the processed page around
// the change reads the same as before and the preview can replace only what changed.

#include "lang/ZoHtmlNodeList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TTessIdCarryOver
{
public:
    // aPrevious is the last parse of the same editor (null: nothing is carried over);
    // aText the text about to be parsed. aPrevious must outlive this object.
    TTessIdCarryOver(const TZoHtmlNodeList* aPrevious, std::string_view aText);

    // The id the last parse gave the tag at bytes [aStart, aEnd) of the new text, when the
    // tag lies wholly in the unchanged head or tail of the text and the last parse read a
    // tag with an id at the same place; 0 otherwise. Calls come in ascending aStart.
    std::int64_t Find(std::size_t aStart, std::size_t aEnd);

private:
    const TZoHtmlNodeList* FPrevious = nullptr;
    std::vector<TZoHtmlNodeList::TNodeFacts> FFactsScratch;
    const std::vector<TZoHtmlNodeList::TNodeFacts>* FFacts = nullptr; // FPrevious's
    std::size_t FPrefix = 0;
    std::size_t FSuffix = 0;
    std::size_t FNewSize = 0;
    std::size_t FOldSize = 0;
    int FCursor = 0; // the next node of the last parse to look at
};
