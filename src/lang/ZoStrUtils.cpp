/*
 * Steps through, checks, decodes and encodes UTF-8 text, converts between byte offsets and
 * code-point counts, and builds replacing, trimming, searching and comparing on top of that. No
 * state is kept between calls. For stepping, counting and decoding, a character runs from one
 * non-continuation byte to the next, and offset 0 counts as a start whatever byte is there. Those
 * functions therefore agree on boundaries in malformed text too, and loops over decoded characters
 * still advance. Utf8ValidSequenceAt applies the stricter rule of well-formed sequences and serves
 * Utf8IsWellFormed, while the text comparisons work on single bytes.
 */
#include "lang/ZoStrUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// How many bytes a well-formed sequence with this lead byte has; 0 for bytes that cannot
// lead one (continuation bytes, C0/C1 which only make overlongs, F5..FF).
std::size_t SequenceLengthOfLead(unsigned char aLead)
{
    if (aLead < 0x80)
        return 1;
    if (aLead >= 0xC2 && aLead <= 0xDF)
        return 2;
    if (aLead >= 0xE0 && aLead <= 0xEF)
        return 3;
    if (aLead >= 0xF0 && aLead <= 0xF4)
        return 4;
    return 0;
}

unsigned char ByteAt(std::string_view aText, std::size_t aIdx)
{
    // Plain char may be signed; without the cast a byte such as 0xC3 would be negative and fail
    // the range tests on lead bytes.
    return static_cast<unsigned char>(aText[aIdx]);
}

} // namespace

bool Utf8IsCharStart(std::string_view aText, std::size_t aByteOffset)
{
    if (aByteOffset >= aText.size())
        return false;
    return aByteOffset == 0 || !Utf8IsContinuationByte(ByteAt(aText, aByteOffset));
}

// Moves at least one byte while inside the text, so loops built on it end. In C3 A9 61 offset 0
// gives 2. Stray continuation bytes are swallowed with the character before them.
std::size_t Utf8NextCharStart(std::string_view aText, std::size_t aByteOffset)
{
    if (aByteOffset >= aText.size())
        return aText.size();
    std::size_t i = aByteOffset + 1;
    while (i < aText.size() && Utf8IsContinuationByte(ByteAt(aText, i)))
        ++i;
    return i;
}

std::size_t Utf8PrevCharStart(std::string_view aText, std::size_t aByteOffset)
{
    // An offset past the end is clamped, so passing the text size yields the start of the last
    // character.
    std::size_t i = std::min(aByteOffset, aText.size());
    if (i == 0)
        return 0;
    --i;
    while (i > 0 && Utf8IsContinuationByte(ByteAt(aText, i)))
        --i;
    return i;
}

// Unlike Utf8PrevCharStart, an offset already on a character start stays put: in C3 A9 61, offset
// 1 gives 0 and offset 2 gives 2.
std::size_t Utf8SnapToCharStart(std::string_view aText, std::size_t aByteOffset)
{
    if (aByteOffset >= aText.size())
        return aText.size();
    std::size_t i = aByteOffset;
    while (i > 0 && Utf8IsContinuationByte(ByteAt(aText, i)))
        --i;
    return i;
}

std::size_t Utf8ValidSequenceAt(std::string_view aText, std::size_t aByteOffset)
{
    const auto at = [&](std::size_t aIndex) {
        // Reading past the end gives 0, which is neither an accepted second byte nor a
        // continuation byte, so a sequence cut off by the end of the text is rejected without a
        // length check of its own.
        return aIndex < aText.size() ? static_cast<unsigned char>(aText[aIndex]) : 0;
    };
    if (aByteOffset >= aText.size())
        return 0;
    const unsigned char lead = at(aByteOffset);
    if (lead < 0x80)
        return 1;
    // The range of the second byte rules out the overlong forms, the surrogates and what
    // lies past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 80 80 would be an overlong form, so E0 needs A0 or more; ED A0 80 would be the
        // surrogate U+D800, so ED stops at 9F.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    const unsigned char second = at(aByteOffset + 1);
    if (second < low || second > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!Utf8IsContinuationByte(at(aByteOffset + i)))
            return 0;
    return length;
}

bool Utf8IsWellFormed(std::string_view aText)
{
    std::size_t i = 0;
    while (i < aText.size()) {
        // Eight ASCII bytes at a time: most of a page is ASCII, and find checks every text
        // it scans whole.
        if (aText.size() - i >= 8) {
            std::uint64_t word;
            // Copied rather than read through a cast pointer, since i may be unaligned. The mask
            // tests the top bit of each byte, so byte order does not matter.
            std::memcpy(&word, aText.data() + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const std::size_t length = Utf8ValidSequenceAt(aText, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

TUtf8Char Utf8DecodeAt(std::string_view aText, std::size_t aByteOffset)
{
    if (aByteOffset >= aText.size())
        return {};
    // The length covers the whole run up to the next character start, so a caller skips a
    // malformed run in one step. C3 A9 A9 is one invalid character of 3 bytes here, although
    // Utf8ValidSequenceAt accepts its first two.
    const std::size_t len = Utf8NextCharStart(aText, aByteOffset) - aByteOffset;
    const TUtf8Char invalid{ZoReplacementChar, len};
    if (!Utf8IsCharStart(aText, aByteOffset))
        return invalid;

    const unsigned char lead = ByteAt(aText, aByteOffset);
    const std::size_t expected = SequenceLengthOfLead(lead);
    // Every byte up to the next character start is a continuation byte, so only the count
    // and the decoded value remain to be checked.
    if (expected == 0 || expected != len)
        return invalid;
    if (len == 1)
        return {lead, 1};

    // Indexed by length, which the checks above have narrowed to 2..4. The mask strips the length
    // marker, then each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    static constexpr unsigned char LeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t cp = lead & LeadMask[len];
    for (std::size_t i = 1; i < len; ++i)
        cp = (cp << 6) | (ByteAt(aText, aByteOffset + i) & 0x3F);

    static constexpr char32_t MinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
    // The lead and the byte count alone let overlong forms through: E0 80 80 decodes to 0, below
    // the 0x800 that three bytes must reach.
    if (cp < MinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return invalid;
    return {cp, len};
}

void Utf8Append(std::string& aOut, char32_t aCodePoint)
{
    // Surrogates and values past U+10FFFF have no UTF-8 form, so the replacement character is
    // written instead.
    if (aCodePoint > 0x10FFFF || (aCodePoint >= 0xD800 && aCodePoint <= 0xDFFF))
        aCodePoint = ZoReplacementChar;
    if (aCodePoint < 0x80) {
        aOut += static_cast<char>(aCodePoint);
    } else if (aCodePoint < 0x800) {
        // U+00E9 gives C0 | 3 = C3, then 80 | 29 = A9 (hexadecimal).
        aOut += static_cast<char>(0xC0 | (aCodePoint >> 6));
        aOut += static_cast<char>(0x80 | (aCodePoint & 0x3F));
    } else if (aCodePoint < 0x10000) {
        aOut += static_cast<char>(0xE0 | (aCodePoint >> 12));
        aOut += static_cast<char>(0x80 | ((aCodePoint >> 6) & 0x3F));
        aOut += static_cast<char>(0x80 | (aCodePoint & 0x3F));
    } else {
        aOut += static_cast<char>(0xF0 | (aCodePoint >> 18));
        aOut += static_cast<char>(0x80 | ((aCodePoint >> 12) & 0x3F));
        aOut += static_cast<char>(0x80 | ((aCodePoint >> 6) & 0x3F));
        aOut += static_cast<char>(0x80 | (aCodePoint & 0x3F));
    }
}

std::string Utf8Encode(char32_t aCodePoint)
{
    std::string out;
    Utf8Append(out, aCodePoint);
    return out;
}

int Utf8Length(std::string_view aText)
{
    if (aText.empty())
        return 0;
    int count = 1; // the first byte always starts a character
    for (std::size_t i = 1; i < aText.size(); ++i)
        if (!Utf8IsContinuationByte(ByteAt(aText, i)))
            ++count;
    return count;
}

std::size_t Utf8CharIndexToByteOffset(std::string_view aText, int aCharIndex)
{
    if (aCharIndex <= 0)
        return 0;
    int index = 0;
    // Starts at 1 because character 0 begins at offset 0. In C3 A9 61, index 1 skips A9 and
    // returns 2; an index past the last character returns the text size.
    for (std::size_t i = 1; i < aText.size(); ++i) {
        if (!Utf8IsContinuationByte(ByteAt(aText, i)) && ++index == aCharIndex)
            return i;
    }
    return aText.size();
}

int Utf8ByteOffsetToCharIndex(std::string_view aText, std::size_t aByteOffset)
{
    if (aByteOffset >= aText.size())
        return Utf8Length(aText);
    int index = 0;
    // An offset inside a character yields that character's index. The inclusive bound stays in
    // range because the offset is below the size here.
    for (std::size_t i = 1; i <= aByteOffset; ++i)
        if (!Utf8IsContinuationByte(ByteAt(aText, i)))
            ++index;
    return index;
}

int Utf8BytePosToCharPos(std::string_view aUtf8, int aByteCount)
{
    // Negative counts are raised to 0 before the cast, which would otherwise make them huge. A
    // count ending inside a character includes it: for C3 A9 61, counts 1 and 2 both give 1.
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(aByteCount, 0)), aUtf8.size());
    return Utf8Length(aUtf8.substr(0, count));
}

// Both positions are 1-based: in C3 A9 61, character 2 is index 1, byte offset 2, hence position
// 3. A character past the end gives the size plus one.
int Utf8CharPosToBytePos(std::string_view aUtf8, int aCharCount)
{
    if (aCharCount <= 1)
        return 1;
    return static_cast<int>(Utf8CharIndexToByteOffset(aUtf8, aCharCount - 1)) + 1;
}

std::string BuilderReplace(std::string_view aText, std::string_view aOldPattern,
                           std::string_view aNewPattern)
{
    // An empty pattern would be found at the same place forever, since the search would never
    // advance.
    if (aOldPattern.empty())
        return std::string(aText);
    std::string out;
    out.reserve(aText.size());
    std::size_t from = 0;
    for (std::size_t hit = aText.find(aOldPattern); hit != std::string_view::npos;
         hit = aText.find(aOldPattern, from)) {
        out.append(aText.substr(from, hit - from));
        out.append(aNewPattern);
        // The search resumes in the source text after the hit, so inserted text is not searched
        // again: "a" to "aa" turns "aba" into "aabaa".
        from = hit + aOldPattern.size();
    }
    out.append(aText.substr(from));
    return out;
}

TZoCharSet MakeZoCharSet(std::string_view aUtf8Chars)
{
    TZoCharSet set;
    for (std::size_t i = 0; i < aUtf8Chars.size();) {
        const TUtf8Char ch = Utf8DecodeAt(aUtf8Chars, i);
        // Code points above 0xFF are silently left out of the set.
        if (ch.CodePoint <= 0xFF)
            set.set(ch.CodePoint);
        i += ch.ByteLen;
    }
    return set;
}

// Returns a 1-based position in characters, not bytes, or -1. A NUL ends the search, even if the
// set contains it.
int PosOfFirstCharInSet(std::string_view aText, const TZoCharSet& aSet)
{
    int pos = 1;
    for (std::size_t i = 0; i < aText.size(); ++pos) {
        const TUtf8Char ch = Utf8DecodeAt(aText, i);
        if (ch.CodePoint == 0)
            break;
        if (ch.CodePoint <= 0xFF && aSet.test(ch.CodePoint))
            return pos;
        i += ch.ByteLen;
    }
    return -1;
}

std::string GetLeadingWhitespace(std::string_view aLine)
{
    const std::size_t end = aLine.find_first_not_of("\t ");
    // A line of only tabs and spaces gives npos as the end, so substr returns the whole line.
    return std::string(aLine.substr(0, end));
}

// Zero-width characters such as U+200B and U+FEFF do not count as white space.
bool IsZoWhiteSpace(char32_t aChar)
{
    return (aChar >= 0x09 && aChar <= 0x0D) || aChar == 0x20 || aChar == 0x85 || aChar == 0xA0 ||
           aChar == 0x1680 || (aChar >= 0x2000 && aChar <= 0x200A) || aChar == 0x2028 ||
           aChar == 0x2029 || aChar == 0x202F || aChar == 0x205F || aChar == 0x3000;
}

bool HasNonWhitespace(std::string_view aText)
{
    for (std::size_t i = 0; i < aText.size();) {
        const TUtf8Char ch = Utf8DecodeAt(aText, i);
        if (!IsZoWhiteSpace(ch.CodePoint))
            return true;
        i += ch.ByteLen;
    }
    return false;
}

// The result views the caller's buffer, which must outlive it.
std::string_view TrimZoWhiteSpace(std::string_view aText)
{
    std::size_t begin = 0;
    while (begin < aText.size()) {
        const TUtf8Char ch = Utf8DecodeAt(aText, begin);
        if (!IsZoWhiteSpace(ch.CodePoint))
            break;
        begin += ch.ByteLen;
    }
    std::size_t end = aText.size();
    // Stopping at begin keeps the length from going negative; text of only white space yields an
    // empty view.
    while (end > begin) {
        const std::size_t prev = Utf8PrevCharStart(aText, end);
        if (!IsZoWhiteSpace(Utf8DecodeAt(aText, prev).CodePoint))
            break;
        end = prev;
    }
    return aText.substr(begin, end - begin);
}

// Folding upwards affects the order in ZoCompareText: '_' (0x5F) sorts after the letters, whereas
// folding to lower case would put it before them.
static int FoldAsciiUpper(char aChar)
{
    const auto byte = static_cast<unsigned char>(aChar);
    return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : int{byte};
}

int ZoCompareText(std::string_view aLeft, std::string_view aRight)
{
    const std::size_t common = std::min(aLeft.size(), aRight.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (const int diff = FoldAsciiUpper(aLeft[i]) - FoldAsciiUpper(aRight[i]); diff != 0)
            return diff;
    }
    // With an equal common part the shorter text sorts first. Callers can rely on the sign only,
    // since a differing byte returns the raw difference.
    return aLeft.size() < aRight.size() ? -1 : (aLeft.size() > aRight.size() ? 1 : 0);
}

bool ZoSameText(std::string_view aLeft, std::string_view aRight)
{
    // Folding works byte by byte and never changes a length, so different sizes settle the answer
    // at once.
    if (aLeft.size() != aRight.size())
        return false;
    for (std::size_t i = 0; i < aLeft.size(); ++i)
        if (FoldAsciiUpper(aLeft[i]) != FoldAsciiUpper(aRight[i]))
            return false;
    return true;
}
