#include "lang/DIUnicodeHtmlWriter.h"

#include "lang/ZoStrUtils.h"

#include <algorithm>
#include <array>

namespace {

// Bytes that may need escaping; the lead byte 0xC2 because of U+00A0.
constexpr std::array<bool, 256> MakeSpecialBytes()
{
    std::array<bool, 256> table{};
    for (const char ch : {'<', '>', '&', '"', '\''})
        table[static_cast<unsigned char>(ch)] = true;
    table[0xC2] = true;
    return table;
}
constexpr std::array<bool, 256> SpecialBytes = MakeSpecialBytes();

bool Has(TDIPredefinedEntitiesSet aSet, TDIPredefinedEntities aItem)
{
    return (aSet >> aItem) & 1u;
}

// Whether aValue holds "&" or a double quote, eight bytes at a time. Most values are a few
// bytes long: their bytes are read as one word from two overlapping halves, and a longer
// value's last bytes as a word overlapping the one before, so that no byte is tested alone.
[[gnu::always_inline]] inline bool HasAmpOrQuote(std::string_view aValue)
{
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    const auto hasAmpOrQuote = [](std::uint64_t aWord) {
        const std::uint64_t amp = aWord ^ (Ones * '&');
        const std::uint64_t quote = aWord ^ (Ones * '"');
        return (((amp - Ones) & ~amp) | ((quote - Ones) & ~quote)) & (Ones * 0x80);
    };
    const char* const data = aValue.data();
    const std::size_t size = aValue.size();
    if (size >= 8) {
        std::uint64_t word;
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            std::memcpy(&word, data + i, 8);
            if (hasAmpOrQuote(word))
                return true;
        }
        std::memcpy(&word, data + size - 8, 8);
        return hasAmpOrQuote(word) != 0;
    }
    if (size >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, data, 4);
        std::memcpy(&tail, data + size - 4, 4);
        return hasAmpOrQuote(head | (std::uint64_t{tail} << 32)) != 0;
    }
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] == '&' || data[i] == '"')
            return true;
    return false;
}

// Writes aText escaped as text from aOut on, which has room for six bytes per byte of it;
// returns the end of what was written.
char* EscapeInto(char* aOut, std::string_view aText, TDIPredefinedEntitiesSet aSet)
{
    std::size_t from = 0;
    for (std::size_t i = 0; i < aText.size(); ++i) {
        const auto ch = static_cast<unsigned char>(aText[i]);
        if (!SpecialBytes[ch])
            continue;
        std::string_view replacement;
        std::size_t length = 1;
        switch (ch) {
        case '<':
            if (Has(aSet, peLt))
                replacement = "&lt;";
            break;
        case '>':
            if (Has(aSet, peGt))
                replacement = "&gt;";
            break;
        case '&':
            if (Has(aSet, peAmp))
                replacement = "&amp;";
            break;
        case '"':
            if (Has(aSet, peQuot))
                replacement = "&quot;";
            break;
        case '\'':
            if (Has(aSet, peAposNum))
                replacement = "&#39;";
            else if (Has(aSet, peApos))
                replacement = "&apos;";
            break;
        default: // 0xC2
            if (Has(aSet, peNbsp) && i + 1 < aText.size() &&
                static_cast<unsigned char>(aText[i + 1]) == 0xA0) {
                replacement = "&nbsp;";
                length = 2;
            }
            break;
        }
        if (replacement.empty())
            continue;
        TDIByteBuffer::CopyBytes(aOut, aText.data() + from, i - from);
        aOut += i - from;
        TDIByteBuffer::CopyBytes(aOut, replacement.data(), replacement.size());
        aOut += replacement.size();
        from = i + length;
        i = from - 1;
    }
    TDIByteBuffer::CopyBytes(aOut, aText.data() + from, aText.size() - from);
    return aOut + (aText.size() - from);
}

// Texts longer than this are escaped in slices, so that the room for the worst case (six
// bytes for each byte) stays small.
constexpr std::size_t EscapeSlice = 16384;

} // namespace

void TDIUnicodeHtmlWriter::WriteCharW(char32_t aChar)
{
    FScratch.clear();
    Utf8Append(FScratch, aChar);
    Put(FScratch);
}

void TDIUnicodeHtmlWriter::WriteHtmlStrW(std::string_view aText)
{
    while (aText.size() > EscapeSlice) {
        std::size_t cut = EscapeSlice;
        if (static_cast<unsigned char>(aText[cut]) == 0xA0 &&
            static_cast<unsigned char>(aText[cut - 1]) == 0xC2)
            --cut; // a U+00A0 stays in one slice
        char* const start = Room(cut * 6);
        FOut.Advance(static_cast<std::size_t>(EscapeInto(start, aText.substr(0, cut), PredefinedEntities) - start));
        aText.remove_prefix(cut);
    }
    char* const start = Room(aText.size() * 6);
    FOut.Advance(static_cast<std::size_t>(EscapeInto(start, aText, PredefinedEntities) - start));
}

void TDIUnicodeHtmlWriter::WriteHtmlCharEncodeW(char32_t aChar)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    char digits[8];
    int count = 0;
    do {
        digits[count++] = Digits[aChar & 0xF];
        aChar >>= 4;
    } while (aChar != 0);
    FScratch.assign("&#x");
    while (count > 0)
        FScratch += digits[--count];
    FScratch += ';';
    Put(FScratch);
}

bool TDIUnicodeHtmlWriter::PutAttribValue(std::string_view aValue, TDIQuoteTags aQuote,
                                          bool aEmptyValues, bool aKeepAmpBrace,
                                          TAttribNameChars aNameChars, bool aBareResult)
{
    if (aValue.empty() && !aEmptyValues)
        return aBareResult;
    // The usual case of the processed HTML: quoted, with nothing inside to escape. The
    // value is copied while it is checked, and the copy dropped when escaping is needed.
    if (aQuote == qtAlways) {
        const std::size_t size = aValue.size();
        char* out = Room(size + 3);
        out[0] = '=';
        out[1] = '"';
        bool clean = true;
        if (size < 8) {
            for (std::size_t i = 0; i < size; ++i) {
                const char ch = aValue[i];
                out[i + 2] = ch;
                clean &= ch != '&' && ch != '"';
            }
        } else {
            clean = !HasAmpOrQuote(aValue);
            if (clean)
                TDIByteBuffer::CopyBytes(out + 2, aValue.data(), size);
        }
        if (clean) {
            out[size + 2] = '"';
            FOut.Advance(size + 3);
            return false;
        }
    }
    FScratch.assign(1, '=');
    const bool unquoted = AppendAttribValue(FScratch, aValue, aQuote, false, aKeepAmpBrace, aNameChars);
    Put(FScratch);
    return unquoted;
}

bool TDIUnicodeHtmlWriter::WriteHtmlTagAttribValue(std::string_view aValue)
{
    return PutAttribValue(aValue, QuoteHtmlTags, EmptyHtmlAttribValues, true, ancHtml, false);
}

bool TDIUnicodeHtmlWriter::WriteCustomTagAttribValue(std::string_view aValue)
{
    return PutAttribValue(aValue, QuoteCustomTags, EmptyCustomAttribValues, false, ancCustom, true);
}

bool TDIUnicodeHtmlWriter::WriteSsiTagAttribValue(std::string_view aValue)
{
    return PutAttribValue(aValue, QuoteSsiTags, EmptySsiAttribValues, false, ancHtml, true);
}

void TDIUnicodeHtmlWriter::WriteHtmlTag(const TDITag& aTag, TDITagType aType)
{
    WriteHtmlTagStamped(aTag.TagName(), aTag, aType, aTag.Count(), {}, {});
}

void TDIUnicodeHtmlWriter::WriteHtmlTagStamped(std::string_view aTagName, const TDITag& aAttribs,
                                               TDITagType aType, int aStampIndex,
                                               std::string_view aStampName,
                                               std::string_view aStampValue)
{
    PutTag(aTagName, aAttribs.Count(),
           [&aAttribs](int aIdx) {
               const TDITagAttrib& attrib = aAttribs.Attrib(aIdx);
               return std::pair<std::string_view, std::string_view>(attrib.Name, attrib.Value);
           },
           aType, aStampIndex, aStampName, aStampValue);
}

void TDIUnicodeHtmlWriter::WriteHtmlTagStamped(std::string_view aTagName, const TAttribViews& aAttribs,
                                               TDITagType aType, int aStampIndex,
                                               std::string_view aStampName,
                                               std::string_view aStampValue)
{
    PutTag(aTagName, static_cast<int>(aAttribs.size()),
           [&aAttribs](int aIdx) { return aAttribs[static_cast<std::size_t>(aIdx)]; }, aType,
           aStampIndex, aStampName, aStampValue);
}

template <class TAttribAt>
void TDIUnicodeHtmlWriter::PutTag(std::string_view aTagName, int aCount, TAttribAt&& aAttribAt,
                                  TDITagType aType, int aStampIndex, std::string_view aStampName,
                                  std::string_view aStampValue)
{
    if (aType == ttEndTag) {
        char* out = Room(aTagName.size() + 3);
        out[0] = '<';
        out[1] = '/';
        TDIByteBuffer::CopyBytes(out + 2, aTagName.data(), aTagName.size());
        out[aTagName.size() + 2] = '>';
        FOut.Advance(aTagName.size() + 3);
        return;
    }
    if (QuoteHtmlTags == qtAlways && !EmptyHtmlAttribValues &&
        PutCleanStartTag(aTagName, aCount, aAttribAt, aType, aStampIndex, aStampName, aStampValue))
        return;
    const auto putName = [this](std::string_view aName, char aBefore) {
        char* out = Room(aName.size() + 1);
        out[0] = aBefore;
        TDIByteBuffer::CopyBytes(out + 1, aName.data(), aName.size());
        FOut.Advance(aName.size() + 1);
    };
    putName(aTagName, '<');
    bool lastUnquoted = false;
    for (int i = 0; i < aCount; ++i) {
        const auto [name, value] = aAttribAt(i);
        putName(name, ' ');
        lastUnquoted = WriteHtmlTagAttribValue(i == aStampIndex ? aStampValue : value);
    }
    if (aStampIndex < 0) {
        putName(aStampName, ' ');
        lastUnquoted = WriteHtmlTagAttribValue(aStampValue);
    }
    if (aType == ttEmptyElementTag)
        Put(lastUnquoted ? " />" : "/>");
    else
        Put(">");
}

// The processed HTML's usual tag: every value quoted, and none holding a character that
// needs escaping. The values are checked first and the whole tag then written into one
// room without a call per attribute; false, with nothing written, when a value needs
// escaping, for the general path to write.
template <class TAttribAt>
bool TDIUnicodeHtmlWriter::PutCleanStartTag(std::string_view aTagName, int aCount,
                                            TAttribAt& aAttribAt, TDITagType aType, int aStampIndex,
                                            std::string_view aStampName,
                                            std::string_view aStampValue)
{
    // "<" name, per attribute " " name "=\"" value "\"", the stamp likewise, then "/>".
    std::size_t bound = aTagName.size() + 3;
    for (int i = 0; i < aCount; ++i) {
        const auto [name, value] = aAttribAt(i);
        const std::string_view written = i == aStampIndex ? aStampValue : value;
        if (HasAmpOrQuote(written))
            return false;
        bound += name.size() + written.size() + 4;
    }
    if (aStampIndex < 0) {
        if (HasAmpOrQuote(aStampValue))
            return false;
        bound += aStampName.size() + aStampValue.size() + 4;
    }
    char* const start = Room(bound);
    char* out = start;
    *out++ = '<';
    TDIByteBuffer::CopyBytes(out, aTagName.data(), aTagName.size());
    out += aTagName.size();
    const auto put = [&out](std::string_view aName, std::string_view aValue) {
        *out++ = ' ';
        TDIByteBuffer::CopyBytes(out, aName.data(), aName.size());
        out += aName.size();
        // An empty value leaves a bare name, as WriteHtmlTagAttribValue writes it.
        if (aValue.empty())
            return;
        out[0] = '=';
        out[1] = '"';
        TDIByteBuffer::CopyBytes(out + 2, aValue.data(), aValue.size());
        out[aValue.size() + 2] = '"';
        out += aValue.size() + 3;
    };
    for (int i = 0; i < aCount; ++i) {
        const auto [name, value] = aAttribAt(i);
        put(name, i == aStampIndex ? aStampValue : value);
    }
    if (aStampIndex < 0)
        put(aStampName, aStampValue);
    // No value went unquoted, so an empty-element tag ends without a space.
    if (aType == ttEmptyElementTag)
        *out++ = '/';
    *out++ = '>';
    FOut.Advance(static_cast<std::size_t>(out - start));
    return true;
}
