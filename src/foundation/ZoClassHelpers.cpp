/*
 * Searches string lists by comparing UTF-16 units after folding A-Z alone, so the result does not
 * depend on locale.
 */
#include "foundation/ZoClassHelpers.h"

static char16_t AsciiLower(char16_t aCh)
{
    // For example 'Q' (0x51) plus 0x20 gives 'q' (0x71).
    return (aCh >= u'A' && aCh <= u'Z') ? char16_t(aCh + (u'a' - u'A')) : aCh;
}

static bool SameTextAscii(const QString& aA, const QString& aB)
{
    // Equal lengths also keep the index valid for both strings below.
    if (aA.size() != aB.size())
        return false;
    for (qsizetype k = 0; k < aA.size(); ++k) {
        if (AsciiLower(aA.at(k).unicode()) != AsciiLower(aB.at(k).unicode()))
            return false;
    }
    return true;
}

qsizetype TZoStringListHelper::IndexOfCaseless(const QStringList& aList, const QString& aStr)
{
    for (qsizetype k = 0; k < aList.size(); ++k) {
        if (SameTextAscii(aList.at(k), aStr))
            return k;
    }
    return -1;
}

bool TZoStringListHelper::Contains(const QStringList& aList, const QString& aStr, bool aCaseless)
{
    return aCaseless ? IndexOfCaseless(aList, aStr) >= 0 : aList.contains(aStr);
}
