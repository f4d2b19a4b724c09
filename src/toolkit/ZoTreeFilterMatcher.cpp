#include "toolkit/ZoTreeFilterMatcher.h"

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
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i];
        // A letter outside ASCII may fold onto an ASCII one (the long s onto s, the
        // Kelvin sign onto k): QString decides those texts.
        if (c >= 0x80)
            return aCellText.contains(FText, Qt::CaseInsensitive);
        if (AsciiLower(c) != first || i + needleSize > size)
            continue;
        qsizetype k = 1;
        while (k < needleSize && AsciiLower(text[i + k]) == char16_t(needle[k]))
            ++k;
        if (k == needleSize)
            return true;
    }
    return false;
}
