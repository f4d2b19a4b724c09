#pragma once
// The fixed numbers of the known HTML tag names and attribute names, so that code can ask
// for "attribute 73" instead of comparing names. Names are looked up with ASCII letter case
// ignored; a name that is not in a table has the id 0.

#include <cstddef>
#include <cstdint>
#include <string_view>

// Tag ids that other units use by number.
enum : std::uint32_t {
    HtmlTagIdBody = 18,
    HtmlTagIdFont = 51,
    HtmlTagIdHead = 63,
    HtmlTagIdHtml = 67,
    HtmlTagIdIframe = 70,
    HtmlTagIdMeta = 86,
    HtmlTagIdNoembed = 90,
    HtmlTagIdNoframes = 91,
    HtmlTagIdNoscript = 92,
    HtmlTagIdPre = 100,
    HtmlTagIdScript = 109,
    HtmlTagIdStyle = 118,
    HtmlTagIdTextarea = 125,
    HtmlTagIdTitle = 130,
};

// Attribute ids that other units use by number.
enum : std::uint32_t {
    HtmlAttribIdClass = 25,
    HtmlAttribIdContent = 36,
    HtmlAttribIdHref = 69,
    HtmlAttribIdHttpEquiv = 72,
    HtmlAttribIdId = 73,
    HtmlAttribIdLanguage = 77,
    HtmlAttribIdSize = 139,
    HtmlAttribIdSrc = 144,
    HtmlAttribIdType = 157,
};

std::uint32_t GetHtmlTagNameId(std::string_view aName);
std::uint32_t GetHtmlAttribNameId(std::string_view aName);

// The same for the name of aLength bytes at aText[aFrom], for readers: the bytes around
// the name may be read in whole words.
std::uint32_t GetHtmlTagNameIdAt(std::string_view aText, std::size_t aFrom, std::size_t aLength);
std::uint32_t GetHtmlAttribNameIdAt(std::string_view aText, std::size_t aFrom, std::size_t aLength);

// True for the sixteen void elements (area, base, br, ..., wbr), which never have an end tag.
bool IsHtmlVoidTagId(std::uint32_t aTagId);
