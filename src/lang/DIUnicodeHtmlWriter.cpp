#include "lang/DIUnicodeHtmlWriter.h"

#include "lang/DIHtmlBytes.h"
#include "lang/DIHtmlCharRefs.h"
#include "lang/ZoStrUtils.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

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

// The bytes a text stretch is copied up to: "<", ">", "&" and the double quote always
// (each is escaped under the default set, and an "&" may start a reference), the
// apostrophe and the lead byte of U+00A0 only when the set escapes them. A byte the set
// does not escape stands in for those left out, so that the scan compares against six
// bytes whatever the set.
struct TEscapeStops
{
    char Apos;
    char NbspLead;
    // The stops as a table, for texts and tails too short for a whole-block scan.
    const std::array<bool, 256>* Table;

    explicit TEscapeStops(TDIPredefinedEntitiesSet aSet)
        : Apos(Has(aSet, peApos) || Has(aSet, peAposNum) ? '\'' : '<'),
          NbspLead(Has(aSet, peNbsp) ? '\xC2' : '<'),
          Table(&Tables[(Apos == '\'' ? 1 : 0) + (NbspLead == '\xC2' ? 2 : 0)])
    {
    }
    bool Stops(char aChar) const { return (*Table)[static_cast<unsigned char>(aChar)]; }

private:
    // Indexed by apostrophe stop (1) plus no-break-space stop (2).
    static constexpr std::array<std::array<bool, 256>, 4> Tables = [] {
        std::array<std::array<bool, 256>, 4> tables{};
        for (std::size_t kind = 0; kind < tables.size(); ++kind) {
            for (const char ch : {'<', '>', '&', '"'})
                tables[kind][static_cast<unsigned char>(ch)] = true;
            tables[kind][static_cast<unsigned char>('\'')] = (kind & 1) != 0;
            tables[kind][0xC2] = (kind & 2) != 0;
        }
        return tables;
    }();
};

// The bytes at aData before the first stop; aSize when there is none.
[[gnu::always_inline]] inline std::size_t PlainPrefix(const char* aData, std::size_t aSize,
                                                      const TEscapeStops& aStops)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i quot = _mm_set1_epi8('"');
    const __m128i apos = _mm_set1_epi8(aStops.Apos);
    const __m128i nbspLead = _mm_set1_epi8(aStops.NbspLead);
    for (; i + 16 <= aSize; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aData + i));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lt), _mm_cmpeq_epi8(bytes, gt)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, amp), _mm_cmpeq_epi8(bytes, quot))),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, apos), _mm_cmpeq_epi8(bytes, nbspLead)));
        if (const int mask = _mm_movemask_epi8(hits); mask != 0)
            return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
    }
#endif
    while (i < aSize && !aStops.Stops(aData[i]))
        ++i;
    return i;
}

// Texts are escaped in slices of this many bytes, so that the room for the worst case
// stays small.
constexpr std::size_t EscapeSlice = 16384;

// What the character at aText[aAt], a stop, is written as, and in aLength how many bytes
// of aText that takes: two for a U+00A0 written as an entity, else one.
std::string_view EscapedAt(std::string_view aText, std::size_t aAt, TDIPredefinedEntitiesSet aSet,
                           std::size_t& aLength)
{
    aLength = 1;
    switch (aText[aAt]) {
    case '<':
        return Has(aSet, peLt) ? "&lt;" : "<";
    case '>':
        return Has(aSet, peGt) ? "&gt;" : ">";
    case '&':
        return Has(aSet, peAmp) ? "&amp;" : "&";
    case '"':
        return Has(aSet, peQuot) ? "&quot;" : "\"";
    case '\'':
        return Has(aSet, peAposNum) ? "&#39;" : Has(aSet, peApos) ? "&apos;" : "'";
    default: // the lead byte of a no-break space, or of another character
        if (Has(aSet, peNbsp) && aAt + 1 < aText.size() && aText[aAt + 1] == '\xA0') {
            aLength = 2;
            return "&nbsp;";
        }
        return aText.substr(aAt, 1);
    }
}

// A reference's text at aOut, escaped; returns the end of what was written.
char* PutEscapedRef(char* aOut, const THtmlCharRefValue& aValue, const TEscapeStops& aStops,
                    TDIPredefinedEntitiesSet aSet)
{
    const std::string_view text = aValue.View();
    if (std::none_of(text.begin(), text.end(),
                     [&aStops](char aChar) { return aStops.Stops(aChar); })) {
        std::memcpy(aOut, aValue.Bytes, sizeof(aValue.Bytes));
        return aOut + text.size();
    }
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const std::string_view escaped =
            aStops.Stops(text[i]) ? EscapedAt(text, i, aSet, length) : text.substr(i, 1);
        std::memcpy(aOut, escaped.data(), escaped.size());
        aOut += escaped.size();
        i += length;
    }
    return aOut;
}

// A reference is at least three bytes after its "&" ("lt;", "#9;"): those pick its slot.
std::size_t RefMemoSlot(std::uint64_t aWord)
{
    return static_cast<std::size_t>(((aWord & 0xFFFFFF) * 0x9E3779B97F4A7C15ull) >> 56);
}

} // namespace

void TDIUnicodeHtmlWriter::WriteCharW(char32_t aChar)
{
    FScratch.clear();
    Utf8Append(FScratch, aChar);
    Put(FScratch);
}

const TDIUnicodeHtmlWriter::TRefMemo* TDIUnicodeHtmlWriter::FindRefMemo(std::uint64_t aWord) const
{
    const TRefMemo& memo = FRefMemos[RefMemoSlot(aWord)];
    if (memo.KeyLength == 0 || (aWord & TDIHtmlBytes::LowBytes(memo.KeyLength)) != memo.Key)
        return nullptr;
    return &memo;
}

void TDIUnicodeHtmlWriter::KeepRefMemo(std::uint64_t aWord, std::size_t aKeyLength,
                                       std::string_view aOut)
{
    if (aOut.size() > sizeof(TRefMemo::Out))
        return;
    TRefMemo& memo = FRefMemos[RefMemoSlot(aWord)];
    memo.Key = aWord & TDIHtmlBytes::LowBytes(aKeyLength);
    memo.KeyLength = static_cast<std::uint8_t>(aKeyLength);
    memo.OutLength = static_cast<std::uint8_t>(aOut.size());
    std::memcpy(memo.Out, aOut.data(), aOut.size());
}

void TDIUnicodeHtmlWriter::WriteHtmlStrW(std::string_view aText)
{
    PutEscapedText<false>(aText);
}

void TDIUnicodeHtmlWriter::WriteHtmlDecodedStrW(std::string_view aRaw)
{
    PutEscapedText<true>(aRaw);
}

// Stretches without a stop are copied as they are and each stop is written on its own:
// escaping changes single characters only (a no-break space's two bytes kept together), so
// this is what escaping the whole text gives. Decoding, a reference's text is escaped the
// same way, which is what escaping the decoded text gives: a reference never holds an "&"
// and its text is whole characters, so neither can change how the text around it reads.
//
// Room is made a slice at a time for the worst case: six bytes for each byte read (a stop
// becomes at most six bytes, a reference of three or more bytes at most eighteen), and
// enough for a reference that runs past the slice and for whole-word copies.
template <bool Decode>
void TDIUnicodeHtmlWriter::PutEscapedText(std::string_view aText)
{
    const TEscapeStops stops(PredefinedEntities);
    if (Decode && FRefMemoEntities != PredefinedEntities) {
        FRefMemos.fill({});
        FRefMemoEntities = PredefinedEntities;
    }
    const char* const data = aText.data();
    const std::size_t size = aText.size();
    // Most texts have nothing to escape or decode: they go in one copy.
    std::size_t at = PlainPrefix(data, size, stops);
    Put(aText.substr(0, at));
    while (at < size) {
        const std::size_t sliceEnd = at + std::min(size - at, EscapeSlice);
        char* const start = Room((sliceEnd - at) * 6 + 64);
        char* out = start;
        while (at < sliceEnd) {
            // References often follow each other with nothing between them: a stop is
            // looked for with a scan only when the next byte is not one.
            if (!stops.Stops(data[at])) {
                const std::size_t plain = PlainPrefix(data + at, sliceEnd - at, stops);
                if (plain <= 16 && at + 16 <= size)
                    std::memcpy(out, data + at, 16);
                else
                    std::memcpy(out, data + at, plain);
                out += plain;
                at += plain;
                continue;
            }
            if (Decode && data[at] == '&') {
                // A reference seen before is found by its bytes, with what it was written as.
                std::uint64_t word = 0;
                const bool wordFits = size - at > 8;
                if (wordFits) {
                    std::memcpy(&word, data + at + 1, 8);
                    if (const TRefMemo* memo = FindRefMemo(word)) {
                        std::memcpy(out, memo->Out, sizeof(memo->Out));
                        out += memo->OutLength;
                        at += 1 + memo->KeyLength;
                        continue;
                    }
                }
                THtmlCharRefValue value;
                if (const std::size_t taken = MatchHtmlCharRefAt(aText, at, false, value)) {
                    char* const written = out;
                    out = PutEscapedRef(out, value, stops, PredefinedEntities);
                    // Only a reference that ends in ";" means the same whatever follows it.
                    if (wordFits && taken <= 8 && data[at + taken] == ';')
                        KeepRefMemo(word, taken, {written, static_cast<std::size_t>(out - written)});
                    at += 1 + taken;
                    continue;
                }
            }
            std::size_t length = 1;
            const std::string_view escaped = EscapedAt(aText, at, PredefinedEntities, length);
            std::memcpy(out, escaped.data(), escaped.size());
            out += escaped.size();
            at += length;
        }
        FOut.Advance(static_cast<std::size_t>(out - start));
    }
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
    if (!HtmlAttribValuesAsWritten)
        return PutAttribValue(aValue, QuoteHtmlTags, EmptyHtmlAttribValues, true, ancHtml, false);
    if (aValue.empty())
        return false;
    const bool hasQuote = aValue.find('"') != std::string_view::npos;
    const char quote = hasQuote && aValue.find('\'') == std::string_view::npos ? '\'' : '"';
    char* out = Room(aValue.size() + 3);
    out[0] = '=';
    out[1] = quote;
    FOut.Advance(2);
    if (quote == '"' && hasQuote) {
        for (std::size_t from = 0; from <= aValue.size();) {
            const std::size_t at = std::min(aValue.find('"', from), aValue.size());
            Put(aValue.substr(from, at - from));
            if (at < aValue.size())
                Put("&quot;");
            from = at + 1;
        }
    } else {
        Put(aValue);
    }
    Put(std::string_view(&quote, 1));
    return false;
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
        const std::string_view written = i == aStampIndex ? aStampValue : value;
        if (written.empty() && HtmlAttribValuesAsWritten && i + 1 < aCount &&
            aAttribAt(i + 1).first.starts_with('='))
            Put("=\"\""); // a bare name would take the next name's "=" for its value
        else
            lastUnquoted = WriteHtmlTagAttribValue(written);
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
        if (HtmlAttribValuesAsWritten ? written.find('"') != std::string_view::npos ||
                                            name.starts_with('=')
                                      : HasAmpOrQuote(written))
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
