#pragma once
// A UTF-8 text writer that knows HTML escaping and attribute quoting. Every character is
// written as it is, those above U+FFFF included; only the escaping changes characters.

#include "lang/DIByteBuffer.h"
#include "lang/DITag.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum TDIPredefinedEntities : std::uint8_t { peLt, peGt, peAmp, peQuot, peApos, peAposNum, peNbsp };

// A set of TDIPredefinedEntities, one bit each.
using TDIPredefinedEntitiesSet = std::uint8_t;

constexpr TDIPredefinedEntitiesSet DIEntitySet(std::initializer_list<TDIPredefinedEntities> aItems)
{
    TDIPredefinedEntitiesSet set = 0;
    for (const TDIPredefinedEntities item : aItems)
        set = static_cast<TDIPredefinedEntitiesSet>(set | (1u << item));
    return set;
}

class TDIUnicodeHtmlWriter
{
public:
    // Which characters text writing escapes: "<", ">", "&" and the double quote.
    TDIPredefinedEntitiesSet PredefinedEntities = DIEntitySet({peLt, peGt, peAmp, peQuot});
    TDIQuoteTags QuoteCustomTags = qtSpecialChars;
    TDIQuoteTags QuoteHtmlTags = qtSpecialChars;
    TDIQuoteTags QuoteSsiTags = qtSpecialChars;
    // Write "=" and a quoted empty value instead of a bare attribute name.
    bool EmptyCustomAttribValues = false;
    bool EmptyHtmlAttribValues = false;
    bool EmptySsiAttribValues = false;
    // HTML attribute values are given as they stand in the source, references and all, and
    // written so: quoted with a quote they do not hold (a double quote as "&quot;" when
    // they hold both), so that a browser reads the same value from them as from the
    // source, whatever its rules for references. An empty value is a bare name.
    bool HtmlAttribValuesAsWritten = false;

    // ---- Unescaped ----
    void WriteCharW(char32_t aChar);
    void WriteStrW(std::string_view aText) { Put(aText); }
    void WriteBufW(const char* aBuffer, std::size_t aByteCount) { Put({aBuffer, aByteCount}); }

    // ---- Escaped as text ----
    void WriteHtmlStrW(std::string_view aText);
    void WriteHtmlBufW(const char* aBuffer, std::size_t aByteCount)
    {
        WriteHtmlStrW(std::string_view(aBuffer, aByteCount));
    }
    // aRaw with its character references decoded (as in text, not in attribute values),
    // escaped as text: what WriteHtmlStrW writes of the decoded text, in one pass.
    void WriteHtmlDecodedStrW(std::string_view aRaw);
    // "&#x" + upper-case hexadecimal + ";".
    void WriteHtmlCharEncodeW(char32_t aChar);

    // ---- Tags ----
    // "=" and the value quoted by the tag kind's mode; true when it went unquoted. An empty
    // value without the kind's Empty...AttribValues writes nothing (a bare name): false for
    // HTML tags, true for custom and SSI tags.
    bool WriteHtmlTagAttribValue(std::string_view aValue);
    bool WriteCustomTagAttribValue(std::string_view aValue);
    bool WriteSsiTagAttribValue(std::string_view aValue);
    // The tag in the form aType, attributes in order, values by WriteHtmlTagAttribValue.
    void WriteHtmlTag(const TDITag& aTag, TDITagType aType);
    // The same with the name aTagName and the attributes of aAttribs, but with aStampValue
    // as the value of attribute aStampIndex, or, for an index below 0, with the attribute
    // aStampName = aStampValue appended after the others.
    void WriteHtmlTagStamped(std::string_view aTagName, const TDITag& aAttribs, TDITagType aType,
                             int aStampIndex, std::string_view aStampName,
                             std::string_view aStampValue);
    // The same with the attributes as (name, value) pairs.
    using TAttribViews = std::vector<std::pair<std::string_view, std::string_view>>;
    void WriteHtmlTagStamped(std::string_view aTagName, const TAttribViews& aAttribs,
                             TDITagType aType, int aStampIndex, std::string_view aStampName,
                             std::string_view aStampValue);

    // ---- Output ----
    void Clear() { FOut.Clear(); }
    // Room for aBytes of output in all, made at once.
    void Reserve(std::size_t aBytes) { FOut.Reserve(aBytes); }
    // Moves the output into aText (its old content is dropped) and empties the writer.
    void TakeData(std::string& aText) { FOut.SwapOut(aText); }
    const std::string& DataToStrW()
    {
        FText.assign(FOut.View());
        return FText;
    }
    std::string_view Data() const { return FOut.View(); }
    std::size_t Size() const { return FOut.Size(); }
    // The last byte written; 0 when nothing was.
    char LastChar() const { return FOut.LastChar(); }

private:
    char* Room(std::size_t aBytes) { return FOut.Room(aBytes); }
    void Put(std::string_view aText) { FOut.Put(aText); }
    template <class TAttribAt>
    void PutTag(std::string_view aTagName, int aCount, TAttribAt&& aAttribAt, TDITagType aType,
                int aStampIndex, std::string_view aStampName, std::string_view aStampValue);
    template <class TAttribAt>
    bool PutCleanStartTag(std::string_view aTagName, int aCount, TAttribAt& aAttribAt,
                          TDITagType aType, int aStampIndex, std::string_view aStampName,
                          std::string_view aStampValue);
    template <bool Decode>
    void PutEscapedText(std::string_view aText);
    bool PutAttribValue(std::string_view aValue, TDIQuoteTags aQuote, bool aEmptyValues,
                        bool aKeepAmpBrace, TAttribNameChars aNameChars, bool aBareResult);

    // A reference ending in ";" that text decoding met, with what it was written as:
    // pages use a few references over and over, and finding one here is cheaper than
    // reading it again. Key holds the bytes after the "&", KeyLength of them (0: empty).
    struct TRefMemo
    {
        std::uint64_t Key = 0;
        std::uint8_t KeyLength = 0;
        std::uint8_t OutLength = 0;
        char Out[22] = {};
    };
    // The memo for the eight bytes after an "&"; null when they start no reference kept.
    const TRefMemo* FindRefMemo(std::uint64_t aWord) const;
    void KeepRefMemo(std::uint64_t aWord, std::size_t aKeyLength, std::string_view aOut);

    TDIByteBuffer FOut;
    std::string FText;
    std::string FScratch;
    std::array<TRefMemo, 256> FRefMemos{};
    // The entities FRefMemos were written under.
    TDIPredefinedEntitiesSet FRefMemoEntities = 0;
};
