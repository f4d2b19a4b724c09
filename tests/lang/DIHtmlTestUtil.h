#pragma once
// Helpers for the HTML reader, writer and model tests.

#include "lang/DIHtmlParser.h"

#include <functional>
#include <string>
#include <vector>

// é, € and 😀 take 2, 3 and 4 bytes but one position each: a byte count shows up as a
// wrong position after them.
inline const std::string HtmlPrefix = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 ";
inline constexpr int HtmlPrefixChars = 4;

inline std::string DescribeTag(const TDITag& aTag)
{
    std::string out = aTag.TagType() == ttStartTag ? "start:"
                      : aTag.TagType() == ttEndTag ? "end:"
                                                   : "empty:";
    out += aTag.TagName();
    for (int i = 0; i < aTag.Count(); ++i)
        out += " " + aTag.Attrib(i).Name + "=" + aTag.Attrib(i).Value;
    return out;
}

inline const char* DescribePieceType(TDIHtmlPieceType aType)
{
    switch (aType) {
    case ptUndefined: return "undefined";
    case ptASP: return "asp";
    case ptCDataSection: return "cdata";
    case ptComment: return "comment";
    case ptCustomTag: return "custom";
    case ptDTD: return "dtd";
    case ptExclamationMarkup: return "markup";
    case ptHtmlPI: return "pi";
    case ptHtmlTag: return "tag";
    case ptPHP: return "php";
    case ptScript: return "script";
    case ptSsiTag: return "ssi";
    case ptStyle: return "style";
    case ptText: return "text";
    case ptTitle: return "title";
    case ptXmlPI: return "xml";
    }
    return "?";
}

// The current piece as "kind:content", or the tag as "start:name attr=value ...".
inline std::string DescribePiece(TDIHtmlParser& aReader)
{
    switch (aReader.PieceType()) {
    case ptHtmlTag:
        return DescribeTag(aReader.HtmlTag());
    case ptCustomTag:
        return "custom-" + DescribeTag(aReader.CustomTag());
    case ptSsiTag:
        return "ssi-" + DescribeTag(aReader.SsiTag());
    default:
        return std::string(DescribePieceType(aReader.PieceType())) + ":" +
               std::string(aReader.DataAsStrW());
    }
}

// Every piece of aText read in full-parser mode with PHP on, as the element model reads.
inline std::vector<std::string>
DescribeAllPieces(std::string_view aText,
                  const std::function<void(TDIHtmlParser&)>& aConfigure = {})
{
    TDIHtmlParser reader;
    reader.EnablePHP = true;
    reader.SetFullParser();
    if (aConfigure)
        aConfigure(reader);
    reader.SetSourceBuffer(aText);
    std::vector<std::string> out;
    while (reader.ParseNextPiece())
        out.push_back(DescribePiece(reader));
    return out;
}
