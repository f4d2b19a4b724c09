/*
 * Checks text conversion by charset name, which goes through Qt or iconv depending on the name.
 * Conversions neither strip nor add a byte order mark; ByteOrderMark only reports which bytes it
 * would be.
 */
#include "foundation/ZoTextEncoding.h"

#include <gtest/gtest.h>

static QString U(const char* aUtf8)
{
    return QString::fromUtf8(aUtf8);
}

TEST(ZoTextEncoding, UnknownNamesGiveAnEncodingThatDoesNothing)
{
    for (const char* name : {"", "NO-SUCH-CHARSET", "X-ISO-10646-UCS-4-3412"}) {
        SCOPED_TRACE(name);
        const TZoTextEncoding encoding{QLatin1String(name)};
        EXPECT_FALSE(encoding.IsValid());
        EXPECT_TRUE(encoding.Decode("abc").isEmpty());
        EXPECT_TRUE(encoding.Encode(u"abc").isEmpty());
    }
}

TEST(ZoTextEncoding, MalformedInputReadsAsReplacementCharacterOnBothBackends)
{
    // UTF-8 through Qt; UHC (Korean) only through iconv, where 0x81 0x20 is no character.
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        QString Text;
    };
    // The literals are split because a hex escape swallows every hex digit after it: "\xFFb" would
    // be one escape. The lone 0xC3 starts a two-byte character that never ends and gives one
    // U+FFFD. In UHC only 0x81 is replaced, and the space after it stays.
    const TCase cases[] = {
        {"UTF-8",
         QByteArray("a\xFF"
                    "b\xC3"),
         U("a\uFFFDb\uFFFD")},
        {"UHC",
         QByteArray("\xB0\xA1"
                    "A\x81 B"),
         U("가A\uFFFD B")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TZoTextEncoding encoding{QLatin1String(c.Name)};
        ASSERT_TRUE(encoding.IsValid());
        EXPECT_EQ(encoding.Decode(c.Bytes), c.Text);
    }
    // The emoji is two UTF-16 units but gives a single "?", as UHC has no such character.
    EXPECT_EQ(TZoTextEncoding(QStringLiteral("UHC")).Encode(U("가😀")), QByteArray("\xB0\xA1?"));
}

TEST(ZoTextEncoding, ALeadingByteOrderMarkCharacterIsText)
{
    const TZoTextEncoding utf8(QStringLiteral("utf-8"));
    const QString text = utf8.Decode("\xEF\xBB\xBF"
                                     "a");
    EXPECT_EQ(text, QChar(0xFEFF) + QString(u'a'));
    EXPECT_EQ(utf8.Encode(text), QByteArray("\xEF\xBB\xBF"
                                            "a"));
}

TEST(ZoTextEncoding, OnlyUnicodeFormsWithAByteOrderHaveAMark)
{
    struct TCase
    {
        const char* Name;
        QByteArray Mark;
    };
    // The UTF-32 marks contain zero bytes, so their length is passed; without it "\0\0\xFE\xFF"
    // would end up empty. The UTF-16LE mark is also how the UTF-32LE one begins.
    const TCase cases[] = {
        {"utf-8", QByteArray("\xEF\xBB\xBF")},
        {"UTF-16LE", QByteArray("\xFF\xFE")},
        {"UTF-16BE", QByteArray("\xFE\xFF")},
        {"UTF-32LE", QByteArray("\xFF\xFE\0\0", 4)},
        {"UTF-32BE", QByteArray("\0\0\xFE\xFF", 4)},
        {"WINDOWS-1252", QByteArray()},
        {"ASCII", QByteArray()},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TZoTextEncoding(QLatin1String(c.Name)).ByteOrderMark(), c.Mark) << c.Name;
}
