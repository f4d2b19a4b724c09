#include "foundation/StrUtilsEx.h"

#include <QList>
#include <QLocale>

#include <algorithm>

QString FastStringReplace(const QString& aText, const QString& aOldPattern,
                          const QString& aNewPattern, int aFlags)
{
    if (aText.isEmpty() || aOldPattern.isEmpty())
        return aText;

    // Matches are searched in aText itself, never in an upper-cased copy: upper-casing can
    // change the length ("ß" becomes "SS"), and positions found in such a copy would cut the
    // original in the wrong places.
    const Qt::CaseSensitivity cs =
        (aFlags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool all = (aFlags & rfReplaceAll) != 0;

    QList<qsizetype> matches;
    for (qsizetype from = 0;;) {
        const qsizetype at = aText.indexOf(aOldPattern, from, cs);
        if (at < 0)
            break;
        matches.append(at);
        if (!all)
            break;
        from = at + aOldPattern.size();
    }
    if (matches.isEmpty())
        return aText;

    QString result;
    result.reserve(aText.size() + (aNewPattern.size() - aOldPattern.size()) * matches.size());
    qsizetype copied = 0;
    for (const qsizetype at : matches) {
        result.append(QStringView(aText).mid(copied, at - copied));
        result.append(aNewPattern);
        copied = at + aOldPattern.size();
    }
    result.append(QStringView(aText).mid(copied));
    return result;
}

QString FastReplaceAll(const QString& aText, const QString& aOldPattern, const QString& aNewPattern)
{
    return FastStringReplace(aText, aOldPattern, aNewPattern, rfReplaceAll);
}

QString FastReplaceAllIgnoreCase(const QString& aText, const QString& aOldPattern,
                                 const QString& aNewPattern)
{
    return FastStringReplace(aText, aOldPattern, aNewPattern, rfReplaceAll | rfIgnoreCase);
}

int LastPos(const QString& aSubStr, const QString& aText)
{
    if (aSubStr.isEmpty())
        return 0;
    return static_cast<int>(aText.lastIndexOf(aSubStr)) + 1;
}

// The code point at aS[aK]; moves aK past it. A lone surrogate stands for itself.
static char32_t NextCodePoint(QStringView aS, qsizetype& aK)
{
    char32_t ch = aS.at(aK).unicode();
    if (aS.at(aK).isHighSurrogate() && aK + 1 < aS.size() && aS.at(aK + 1).isLowSurrogate()) {
        ch = QChar::surrogateToUcs4(aS.at(aK), aS.at(aK + 1));
        ++aK;
    }
    ++aK;
    return ch;
}

int DeleteLeadingChars(QString& aText, QStringView aCharSet)
{
    const QList<uint> set = aCharSet.toUcs4();
    qsizetype count = 0;
    for (qsizetype next = 0; next < aText.size(); count = next) {
        if (!set.contains(uint(NextCodePoint(aText, next))))
            break;
    }
    aText.remove(0, count);
    return static_cast<int>(count);
}

void DeleteWordBeforeCaret(QString& aText, int aCaretPos)
{
    if (aText.isEmpty() || aCaretPos < 1 || aCaretPos > aText.size())
        return;
    // 1-based index, as the caret position counts characters before the caret.
    auto isWhite = [&aText](int aIndex) { return aText.at(aIndex - 1).isSpace(); };
    int index = aCaretPos;
    while (index > 1 && isWhite(index))
        --index;
    while (index > 1 && !isWhite(index))
        --index;
    aText.remove(index - 1, aCaretPos - index + 1);
}

static bool IsAsciiDigit(QChar aCh)
{
    return aCh >= u'0' && aCh <= u'9';
}

// Compares the digit runs starting at aA[aI] and aB[aJ] by value and moves both indexes
// past their runs. Works on the digits as text, so runs of any length compare correctly.
static int CompareDigitRuns(const QString& aA, qsizetype& aI, const QString& aB, qsizetype& aJ)
{
    auto skipZeros = [](const QString& aS, qsizetype& aK) {
        while (aK < aS.size() && aS.at(aK) == u'0')
            ++aK;
    };
    auto runEnd = [](const QString& aS, qsizetype aK) {
        while (aK < aS.size() && IsAsciiDigit(aS.at(aK)))
            ++aK;
        return aK;
    };
    skipZeros(aA, aI);
    skipZeros(aB, aJ);
    const qsizetype endA = runEnd(aA, aI);
    const qsizetype endB = runEnd(aB, aJ);
    int result = 0;
    if (endA - aI != endB - aJ)
        result = (endA - aI) < (endB - aJ) ? -1 : 1;
    else
        result = QStringView(aA).mid(aI, endA - aI).compare(QStringView(aB).mid(aJ, endB - aJ));
    aI = endA;
    aJ = endB;
    return result;
}

// Case folding as QChar does it; ASCII, most of any file name, without the table lookup
// (sorting a hundred thousand names spends most of its time here otherwise).
static inline char32_t FoldCase(char32_t aCh)
{
    if (aCh < 0x80)
        return aCh >= U'A' && aCh <= U'Z' ? aCh + 32 : aCh;
    return QChar::toCaseFolded(aCh);
}

static int Sign(int aValue)
{
    return (aValue > 0) - (aValue < 0);
}

int NaturalCompareText(const QString& aA, const QString& aB)
{
    // Sorted names share long prefixes ("page 000123", "page 000124"): the identical part
    // is skipped at once, backing up to the start of a digit run or surrogate pair it ends
    // in, where the comparison below would stand after reading the same prefix.
    const qsizetype shorter = std::min(aA.size(), aB.size());
    qsizetype same = 0;
    while (same < shorter && aA.at(same) == aB.at(same))
        ++same;
    while (same > 0 && (IsAsciiDigit(aA.at(same - 1)) || aA.at(same - 1).isHighSurrogate()))
        --same;
    qsizetype i = same;
    qsizetype j = same;
    while (i < aA.size() && j < aB.size()) {
        if (IsAsciiDigit(aA.at(i)) && IsAsciiDigit(aB.at(j))) {
            if (const int r = CompareDigitRuns(aA, i, aB, j))
                return r;
            continue;
        }
        const char32_t a = FoldCase(NextCodePoint(aA, i));
        const char32_t b = FoldCase(NextCodePoint(aB, j));
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (i < aA.size())
        return 1;
    if (j < aB.size())
        return -1;
    // Equal by the natural rules ("a1" and "A01"): fall back to the plain order so that
    // sorting is deterministic.
    return Sign(aA.compare(aB, Qt::CaseSensitive));
}

QString FormatByteSize(qint64 aSize)
{
    if (aSize == 0)
        return QStringLiteral("0 Bytes");

    double value = static_cast<double>(aSize);
    QString unit = QStringLiteral("Bytes");
    if (aSize > (qint64(1) << 30)) {
        value /= double(qint64(1) << 30);
        unit = QStringLiteral("Gb");
    } else if (aSize > (qint64(1) << 20)) {
        value /= double(qint64(1) << 20);
        unit = QStringLiteral("Mb");
    } else if (aSize > 1024) {
        value /= 1024.0;
        unit = QStringLiteral("Kb");
    }

    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString number = locale.toString(value, 'f', 2);
    const QString point = locale.decimalPoint();
    if (number.contains(point)) {
        while (number.endsWith(locale.zeroDigit()))
            number.chop(locale.zeroDigit().size());
        if (number.endsWith(point))
            number.chop(point.size());
    }
    return number + u' ' + unit;
}
