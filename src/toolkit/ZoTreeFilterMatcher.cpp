#include "toolkit/ZoTreeFilterMatcher.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool IsAscii(QStringView aText)
{
    for (QChar c : aText)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

inline char16_t AsciiLower(char16_t aC)
{
    return aC >= u'A' && aC <= u'Z' ? char16_t(aC + 32) : aC;
}

inline bool IsAsciiLetter(char aC)
{
    return (aC >= 'a' && aC <= 'z') || (aC >= 'A' && aC <= 'Z');
}

} // namespace

TZoFilterMatcher::TZoFilterMatcher(const QString& aText) : FText(aText)
{
    if (IsAscii(aText))
        FAsciiLower = aText.toLatin1().toLower();
}

bool TZoFilterMatcher::Matches(QStringView aCellText) const
{
    if (FText.isEmpty())
        return true;
    if (FAsciiLower.isEmpty())
        return aCellText.contains(FText, Qt::CaseInsensitive);
    const auto* text = reinterpret_cast<const char16_t*>(aCellText.utf16());
    const qsizetype size = aCellText.size();
    const char* needle = FAsciiLower.constData();
    const qsizetype needleSize = FAsciiLower.size();
    if (size < needleSize)
        return false;
    const char16_t first = char16_t(needle[0]);
    auto matchesAt = [&](qsizetype aAt) {
        qsizetype k = 1;
        while (k < needleSize && AsciiLower(text[aAt + k]) == char16_t(needle[k]))
            ++k;
        return k == needleSize;
    };
    // A letter outside ASCII may fold onto an ASCII one (the long s onto s, the Kelvin
    // sign onto k): QString decides every text that has one.
    auto byQString = [&] { return aCellText.contains(FText, Qt::CaseInsensitive); };
    const qsizetype lastStart = size - needleSize;
    qsizetype i = 0;
#ifdef __SSE2__
    // Eight characters a step: where the first filter character may start, and whether any
    // character is outside ASCII. Candidates are checked one by one.
    const bool letter = IsAsciiLetter(needle[0]);
    const __m128i caseBit = _mm_set1_epi16(letter ? 0x20 : 0);
    const __m128i firstV = _mm_set1_epi16(short(first));
    const __m128i highBits = _mm_set1_epi16(short(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, highBits), zero)) != 0xFFFF)
            return byQString();
        unsigned candidates =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(v, caseBit), firstV)));
        while (candidates) {
            const qsizetype at = i + (__builtin_ctz(candidates) >> 1);
            candidates &= candidates - 1;
            candidates &= candidates - 1; // two mask bits per character
            if (at > lastStart)
                break;
            if (AsciiLower(text[at]) == first && matchesAt(at)) {
                // The rest of the text may still hold a character that changes the answer
                // only by adding matches, never by taking this one away.
                return true;
            }
        }
    }
#endif
    for (; i < size; ++i) {
        const char16_t c = text[i];
        if (c >= 0x80)
            return byQString();
        if (i <= lastStart && AsciiLower(c) == first && matchesAt(i))
            return true;
    }
    return false;
}
