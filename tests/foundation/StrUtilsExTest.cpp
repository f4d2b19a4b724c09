#include "foundation/StrUtilsEx.h"

#include <QLocale>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

static QString Q(const char* aUtf8)
{
    return QString::fromUtf8(aUtf8);
}

struct TReplaceCase
{
    const char* Text;
    const char* OldPattern;
    const char* NewPattern;
    int Flags;
    const char* Expected;
};

TEST(StrUtilsEx, FastStringReplaceTable)
{
    const TReplaceCase cases[] = {
        {"aaa", "aa", "b", rfReplaceAll, "ba"}, // no overlapping matches
        {"aaa", "", "b", rfReplaceAll, "aaa"},
        {"abc", "x", "y", rfReplaceAll, "abc"},
        {"", "a", "b", rfReplaceAll, ""},
        {"a-b-c", "-", "+", 0, "a+b-c"},            // first occurrence only
        {"a-b-c", "-", "", rfReplaceAll, "abc"},    // shrinking
        {"a-b", "-", "<=>", rfReplaceAll, "a<=>b"}, // growing
        {"é€😀 ab ab", "ab", "cd", rfReplaceAll, "é€😀 cd cd"},
        {"é€😀 ab AB", "ab", "cd", rfReplaceAll, "é€😀 cd AB"}, // case counts without flag 2
        {"ABcab", "ab", "X", rfReplaceAll | rfIgnoreCase, "XcX"},
        {"x-1y-1", "-1", "Z", rfReplaceAll | rfIgnoreCase, "xZyZ"},
        {"Ab ab", "AB", "x", rfIgnoreCase, "x ab"},
        {"😀Ab😀aB", "ab", "-", rfReplaceAll | rfIgnoreCase, "😀-😀-"},
        {"ÉCOLE école", "école", "x", rfReplaceAll | rfIgnoreCase, "x x"},
    };
    for (const TReplaceCase& c : cases) {
        EXPECT_EQ(FastStringReplace(Q(c.Text), Q(c.OldPattern), Q(c.NewPattern), c.Flags),
                  Q(c.Expected))
            << c.Text << " / " << c.OldPattern << " / flags " << c.Flags;
    }
}

// Upper-casing "ß" gives "SS", one character more: a search in an upper-cased copy finds
// positions that are off by one in the text itself and cuts it in the wrong place.
TEST(StrUtilsEx, IgnoreCaseReplaceStaysAlignedWhenUpperCaseChangesLength)
{
    EXPECT_EQ(FastReplaceAllIgnoreCase(Q("straße ABC abc"), "abc", "X"), Q("straße X X"));
    EXPECT_EQ(FastReplaceAllIgnoreCase(Q("ßab"), "AB", "x"), Q("ßx"));
    EXPECT_EQ(FastReplaceAllIgnoreCase(Q("ßßß-ab-ßß-AB"), "ab", "[]"), Q("ßßß-[]-ßß-[]"));
    // "ß" is not the two letters "ss": only the real match is replaced.
    EXPECT_EQ(FastReplaceAllIgnoreCase(Q("Maße MASSE"), "masse", "X"), Q("Maße X"));
}

TEST(StrUtilsEx, ReplaceWrappersUseTheirFlags)
{
    EXPECT_EQ(FastReplaceAll("aXbxc", "x", "-"), "aXb-c");
    EXPECT_EQ(FastReplaceAllIgnoreCase("aXbxc", "x", "-"), "a-b-c");
}

TEST(StrUtilsEx, LastPosCountsQStringUnitsFromOne)
{
    EXPECT_EQ(LastPos("ab", "abxab"), 4);
    EXPECT_EQ(LastPos("ax", "ab"), 0);
    EXPECT_EQ(LastPos("abc", "ab"), 0);
    EXPECT_EQ(LastPos("", "abc"), 0);
    // é and € are one unit each, the emoji two.
    EXPECT_EQ(LastPos("ab", Q("é€😀ab")), 5);
    EXPECT_EQ(LastPos(Q("😀"), Q("é€😀b😀")), 6);
}

TEST(StrUtilsEx, DeleteLeadingChars)
{
    QString text = "\t  x y ";
    EXPECT_EQ(DeleteLeadingChars(text, u"\t "), 3);
    EXPECT_EQ(text, "x y ");

    text = Q("😀😀é€x");
    EXPECT_EQ(DeleteLeadingChars(text, Q("é😀")), 5);
    EXPECT_EQ(text, Q("€x"));

    text = "   ";
    EXPECT_EQ(DeleteLeadingChars(text, u" "), 3);
    EXPECT_TRUE(text.isEmpty());

    text = "abc";
    EXPECT_EQ(DeleteLeadingChars(text, u""), 0);
    EXPECT_EQ(text, "abc");
}

TEST(StrUtilsEx, DeleteWordBeforeCaretTable)
{
    struct TCase
    {
        const char* Text;
        int Caret;
        const char* Expected;
    };
    const TCase cases[] = {
        {"foo bar", 7, "foo"},
        {"foo bar  ", 9, "foo"},   // blanks before the caret go with the word
        {"foo", 3, ""},            // the scan stops at the first character
        {"foo bar", 5, "fooar"},   // caret inside a word: only its left part goes
        {"foo bar", 0, "foo bar"}, // caret outside the text: nothing happens
        {"foo bar", 8, "foo bar"},
        {"", 1, ""},
        // é, € one unit each, 😀 two: " word" spans units 5-9.
        {"é€😀 word rest", 9, "é€😀 rest"},
        // The emoji is part of the word and goes whole.
        {"x é€😀bar", 9, "x"},
    };
    for (const TCase& c : cases) {
        QString text = Q(c.Text);
        DeleteWordBeforeCaret(text, c.Caret);
        EXPECT_EQ(text, Q(c.Expected)) << c.Text << " caret " << c.Caret;
    }
}

static int Sign(int aValue)
{
    return (aValue > 0) - (aValue < 0);
}

TEST(StrUtilsEx, NaturalCompareTextTable)
{
    struct TCase
    {
        const char* A;
        const char* B;
        int Expected; // sign
    };
    const TCase cases[] = {
        {"file2", "file10", -1},
        {"File2", "file10", -1}, // letter case does not decide
        {"a", "B", -1},
        {"x0010", "x9", 1},
        {"a1b2", "a1b10", -1},
        {"é2", "é10", -1},
        {"😀9.txt", "😀10.txt", -1},
        {"", "a", -1},
        {"a", "a", 0},
        // Digit runs far beyond 64 bits compare by value.
        {"x99999999999999999999999", "x100000000000000000000000", -1},
        {"x123456789012345678901234567890b", "x123456789012345678901234567890a", 1},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Sign(NaturalCompareText(Q(c.A), Q(c.B))), c.Expected) << c.A << " vs " << c.B;
        EXPECT_EQ(Sign(NaturalCompareText(Q(c.B), Q(c.A))), -c.Expected) << c.B << " vs " << c.A;
    }
}

// Sorting needs a strict order: names equal under the natural rules still get a fixed,
// antisymmetric order, and 0 is kept for identical names.
TEST(StrUtilsEx, NaturalCompareTextBreaksTiesDeterministically)
{
    const QStringList tied = {"abc", "ABC", "Abc", "a1", "a01", "A1", "a001"};
    for (const QString& a : tied) {
        for (const QString& b : tied) {
            const int ab = Sign(NaturalCompareText(a, b));
            EXPECT_EQ(ab, -Sign(NaturalCompareText(b, a))) << qPrintable(a) << " " << qPrintable(b);
            EXPECT_EQ(ab == 0, a == b) << qPrintable(a) << " " << qPrintable(b);
        }
    }

    QStringList names = {"img12.png", "IMG2.png", "img1.png", "img02.png", "Img10.png"};
    auto less = [](const QString& aA, const QString& aB) { return NaturalCompareText(aA, aB) < 0; };
    std::sort(names.begin(), names.end(), less);
    const QStringList expected = {"img1.png", "IMG2.png", "img02.png", "Img10.png", "img12.png"};
    EXPECT_EQ(names, expected);
}

// The comparison read from the first character, as the rules state it: the fast path that
// skips a shared prefix must agree with it on every pair.
static int ReferenceNaturalCompare(const QString& aA, const QString& aB)
{
    auto isDigit = [](QChar aC) { return aC >= u'0' && aC <= u'9'; };
    auto next = [](const QString& aS, qsizetype& aK) {
        char32_t ch = aS.at(aK).unicode();
        if (aS.at(aK).isHighSurrogate() && aK + 1 < aS.size() && aS.at(aK + 1).isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(aS.at(aK), aS.at(aK + 1));
            ++aK;
        }
        ++aK;
        return QChar::toCaseFolded(ch);
    };
    qsizetype i = 0, j = 0;
    while (i < aA.size() && j < aB.size()) {
        if (isDigit(aA.at(i)) && isDigit(aB.at(j))) {
            while (i < aA.size() && aA.at(i) == u'0')
                ++i;
            while (j < aB.size() && aB.at(j) == u'0')
                ++j;
            qsizetype ei = i, ej = j;
            while (ei < aA.size() && isDigit(aA.at(ei)))
                ++ei;
            while (ej < aB.size() && isDigit(aB.at(ej)))
                ++ej;
            int r = ei - i != ej - j ? (ei - i < ej - j ? -1 : 1)
                                     : Sign(QStringView(aA).mid(i, ei - i).compare(QStringView(aB).mid(j, ej - j)));
            i = ei;
            j = ej;
            if (r)
                return r;
            continue;
        }
        const char32_t a = next(aA, i), b = next(aB, j);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (i < aA.size())
        return 1;
    if (j < aB.size())
        return -1;
    return Sign(aA.compare(aB, Qt::CaseSensitive));
}

TEST(StrUtilsEx, NaturalCompareTextAgreesWithTheRulesOnRandomNames)
{
    const QStringList pieces = {"a", "A", "b", "0", "1", "9", "00", "10", "é", "É", " ",
                                QString::fromUtf8("😀"), "page ", "-"};
    std::uint32_t seed = 12345;
    auto random = [&](int aBelow) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(aBelow));
    };
    auto name = [&] {
        QString text;
        for (int n = random(7); n > 0; --n)
            text += pieces[random(int(pieces.size()))];
        return text;
    };
    for (int k = 0; k < 20000; ++k) {
        const QString a = name();
        // Often a shared prefix, as sorted names have.
        const QString b = random(2) ? a.left(random(int(a.size()) + 1)) + name() : name();
        ASSERT_EQ(Sign(NaturalCompareText(a, b)), ReferenceNaturalCompare(a, b))
            << qPrintable(a) << " | " << qPrintable(b);
    }
}

class FormatByteSizeTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(FormatByteSizeTest, Table)
{
    struct TCase
    {
        qint64 Size;
        const char* Expected;
    };
    const TCase cases[] = {
        {0, "0 Bytes"},
        {1, "1 Bytes"},
        {1024, "1024 Bytes"},
        {1025, "1 Kb"},
        {1536, "1.5 Kb"},
        {1234, "1.21 Kb"},
        {1048576, "1024 Kb"},
        {1048577, "1 Mb"},
        {2359296, "2.25 Mb"},
        {1073741825, "1 Gb"},
        // Beyond 32 bits.
        {(qint64(11) << 29), "5.5 Gb"},
        {(qint64(3) << 40), "3072 Gb"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FormatByteSize(c.Size), c.Expected) << c.Size;
}

TEST_F(FormatByteSizeTest, UsesTheLocaleDecimalSeparatorWithoutGrouping)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatByteSize(1536), "1,5 Kb");
    EXPECT_EQ(FormatByteSize(1048576), "1024 Kb");
    EXPECT_EQ(FormatByteSize(1000), "1000 Bytes");
}
