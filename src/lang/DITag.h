#pragma once
// Tag objects of the HTML piece reader: a tag's kind, its name as written, its tag id and
// its attributes in source order, and the tag turned back into source text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum TDITagType : std::uint8_t { ttStartTag, ttEndTag, ttEmptyElementTag };

// How attribute values are quoted when code is generated.
enum TDIQuoteTags : std::uint8_t {
    qtAlways,       // always quoted
    qtSpecialChars, // unquoted when the value is made only of name characters
    qtWhiteSpace,   // unquoted when the value holds no white space and no ">"
};

struct TDITagAttrib
{
    std::string Name;  // as written, letter case kept
    std::string Value; // character references decoded; empty for a bare attribute
    std::uint32_t Number = 0; // the attribute-name id; 0 when the name is not in the table
};

class TDITag
{
public:
    TDITag() = default;
    virtual ~TDITag() = default;

    std::uint32_t TagID() const { return FTagID; }
    const std::string& TagName() const { return FTagName; }
    TDITagType TagType() const { return FTagType; }
    void SetTagID(std::uint32_t aTagID) { FTagID = aTagID; }
    void SetTagName(std::string_view aTagName) { FTagName.assign(aTagName); }
    void SetTagType(TDITagType aTagType) { FTagType = aTagType; }
    void LowerCaseTagName();
    void UpperCaseTagName();

    int Count() const { return FCount; }
    // aIdx must lie in 0..Count()-1.
    const TDITagAttrib& Attrib(int aIdx) const;
    TDITagAttrib& Attrib(int aIdx);

    // Value of the first attribute with that id / that name (ASCII case ignored); empty
    // when there is none.
    std::string_view GetValueOfNumber(std::uint32_t aNumber) const;
    std::string_view GetValueOfNameCI(std::string_view aName) const;
    // The first attribute with that name, ASCII case ignored; null when there is none.
    TDITagAttrib* PItemOfNameCI(std::string_view aName);
    const TDITagAttrib* PItemOfNameCI(std::string_view aName) const;
    int IndexOfNameCI(std::string_view aName) const;

    // Appends an attribute with an empty value.
    TDITagAttrib& InsertItemLast(std::string_view aName, std::uint32_t aNumber = 0)
    {
        TDITagAttrib& item = UseSlot(FCount++);
        item.Name.assign(aName);
        item.Value.clear();
        item.Number = aNumber;
        return item;
    }
    TDITagAttrib& InsertItemFirst(std::string_view aName, std::uint32_t aNumber = 0);
    void DeleteItem(int aIdx);

    // Sets the value of the first attribute with aAttribId and returns true; appends a new
    // attribute and returns false when there is none.
    bool ForceAttrib(std::uint32_t aAttribId, std::string_view aAttribName,
                     std::string_view aAttribValue);
    // ForceAttrib with the first attribute of aSource that has aAttribId; false when it has none.
    bool CopyAttrib(const TDITag& aSource, std::uint32_t aAttribId);

    // Attributes, id, name and type.
    void AssignDITag(const TDITag& aSource);
    // No attributes, id 0, empty name, start tag.
    void Clear();
    void ClearAttribs() { FCount = 0; }

protected:
    // Copies go through the concrete classes, so that a tag is never sliced.
    TDITag(const TDITag&) = default;
    TDITag& operator=(const TDITag&) = default;

    // Appends "=" and aValue, quoted as aQuote says; true when the value went unquoted.
    virtual bool AddAttribValueCode(std::string& aCode, std::string_view aValue,
                                    TDIQuoteTags aQuote, bool aEmptyAttribValues) const = 0;
    // " name" and AddAttribValueCode for each attribute; true when the last went unquoted.
    bool AppendAttribsCode(std::string& aCode, TDIQuoteTags aQuote, bool aEmptyAttribValues) const;

private:
    TDITagAttrib& UseSlot(int aIdx)
    {
        if (static_cast<std::size_t>(aIdx) == FItems.size())
            FItems.emplace_back();
        return FItems[static_cast<std::size_t>(aIdx)];
    }

    // Slots past FCount are spare: they keep their string storage so that a tag object
    // refilled for every piece allocates nothing once it has seen a few tags.
    std::vector<TDITagAttrib> FItems;
    int FCount = 0;
    std::uint32_t FTagID = 0;
    std::string FTagName;
    TDITagType FTagType = ttStartTag;
};

class TDIHtmlTag : public TDITag
{
public:
    // The tag's source text in the form of its type.
    std::string GetCode(TDIQuoteTags aQuoteTagValues, bool aEmptyAttribValues) const;
    std::string GetStartCode(TDIQuoteTags aQuoteTagValues, bool aEmptyAttribValues) const;
    std::string GetEmptyElementCode(TDIQuoteTags aQuoteTagValues, bool aEmptyAttribValues) const;
    std::string GetEndCode() const;
    // The code property: values made of name characters unquoted, empty values bare.
    std::string Code() const { return GetCode(qtSpecialChars, false); }
    // Reads aCode and takes its first start or end tag; clears the tag when it has none.
    void SetCode(std::string_view aCode);

protected:
    bool AddAttribValueCode(std::string& aCode, std::string_view aValue, TDIQuoteTags aQuote,
                            bool aEmptyAttribValues) const override;
};

// A custom tag such as <#name ...>.
class TDICustomTag : public TDITag
{
public:
    std::string GetCode(TDIQuoteTags aQuoteTagValues, char aStartChar,
                        bool aEmptyAttribValues) const;
    std::string Code() const { return GetCode(qtSpecialChars, '#', false); }

protected:
    bool AddAttribValueCode(std::string& aCode, std::string_view aValue, TDIQuoteTags aQuote,
                            bool aEmptyAttribValues) const override;
};

// A server-side-include tag such as <!--#name ... -->.
class TDISsiTag : public TDITag
{
public:
    std::string GetCode(TDIQuoteTags aQuoteTagValues, bool aEmptyAttribValues) const;
    std::string Code() const { return GetCode(qtSpecialChars, false); }

protected:
    bool AddAttribValueCode(std::string& aCode, std::string_view aValue, TDIQuoteTags aQuote,
                            bool aEmptyAttribValues) const override;
};

// ---- Attribute-value code shared by the tags and the writer --------------------------------

// Name characters of tag and attribute names: "-", ".", digits, ":", letters, "_".
bool IsHtmlNameChar(unsigned char aChar);
// Characters of custom-tag names: everything but space, "=", ">" and the Unicode spaces
// U+00A0, U+1680, U+180E, U+2000..U+200A, U+202F, U+205F, U+3000.
bool IsCustomTagNameChar(char32_t aChar);

enum TAttribNameChars : std::uint8_t { ancHtml, ancCustom };

// Appends aValue quoted or not, as an attribute value after its "=": with qtSpecialChars
// unquoted when every character is a name character (of aNameChars), with qtWhiteSpace
// unquoted when no character is 0..32 or ">"; never unquoted when aForceQuoted or when the
// value begins with a quote. A quoted value is enclosed in double quotes unless it holds
// double quotes and fewer apostrophes; the enclosing quote is escaped inside. "&" becomes
// "&amp;" except, with aKeepAmpBrace, before "{". Returns true when written unquoted.
bool AppendAttribValue(std::string& aOut, std::string_view aValue, TDIQuoteTags aQuote,
                       bool aForceQuoted, bool aKeepAmpBrace, TAttribNameChars aNameChars);
