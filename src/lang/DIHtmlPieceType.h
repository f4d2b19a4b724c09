#pragma once
// The kinds of pieces the HTML piece reader cuts a text into. The element model stores
// these values, so their order is fixed.

#include <cstdint>

enum TDIHtmlPieceType : std::uint8_t {
    ptUndefined,
    ptASP,
    ptCDataSection,
    ptComment,
    ptCustomTag,
    ptDTD,
    ptExclamationMarkup,
    ptHtmlPI,
    ptHtmlTag,
    ptPHP,
    ptScript,
    ptSsiTag,
    ptStyle,
    ptText,
    ptTitle,
    ptXmlPI,
};

inline constexpr int DIHtmlPieceTypeCount = ptXmlPI + 1;

constexpr bool IsDITagPieceType(TDIHtmlPieceType aType)
{
    return aType == ptCustomTag || aType == ptHtmlTag || aType == ptSsiTag;
}
