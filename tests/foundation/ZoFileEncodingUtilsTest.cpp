#include "foundation/ZoFileEncodingUtils.h"
#include "foundation/ZoFileUtils.h"

#include "FileTestHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

static QString CharsetFixture(const char* aName)
{
    return QStringLiteral(VANTLE_FIXTURES_DIR "/charsets/") + QLatin1String(aName);
}

static QByteArray Bytes(const char* aData, qsizetype aSize)
{
    return QByteArray(aData, aSize);
}

// The text every Unicode fixture holds: an é, a € and an emoji before later positions.
static const char* const UnicodeSample = "<p>Café – 5 € 😀</p>\n<p>Ünïcödé line two</p>\n";

struct TFixtureCase
{
    const char* File;
    const char* Charset;
    int CodePage;
    bool HasBom;
    QString Text;
};

static std::vector<TFixtureCase> FixtureCases()
{
    const QString sample = U(UnicodeSample);
    QString crlf = sample;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return {
        {"utf8.html", "UTF-8", 65001, false, sample},
        {"utf8-bom.html", "UTF-8", 65001, true, sample},
        {"utf8-crlf.txt", "UTF-8", 65001, false, crlf},
        {"utf8-no-final-newline.txt", "UTF-8", 65001, false, sample.chopped(1)},
        {"utf16le-bom.txt", "UTF-16LE", 1200, true, sample},
        {"utf16be-bom.txt", "UTF-16BE", 1201, true, sample},
        {"utf32le-bom.txt", "UTF-32LE", 12000, true, sample},
        {"utf32be-bom.txt", "UTF-32BE", 12001, true, sample},
        {"windows-1251.txt", "WINDOWS-1251", 1251, false,
         U("Привет, мир! Это тестовый файл на русском языке.\n"
           "Съешь же ещё этих мягких французских булок, да выпей чаю.\n")},
        {"windows-1252.txt", "WINDOWS-1252", 1252, false,
         U("Le menu du café : crème brûlée à 5 € – « très bon » selon l’équipe.\n"
           "Œuvres complètes… “Quoted” and ‘single’ • bullet — dash ™ ‰ † ‡ ˆ ˜ ‹ › š œ ž Ÿ Š "
           "Ž ƒ „ ‚\nFin du fichier.\n")},
        {"ascii.txt", "ASCII", 20127, false, U("plain ASCII text\nsecond line\n")},
        // UTF-8 but for one byte, which is kept as it is.
        {"utf8-invalid-byte.txt", "UTF-8", 65001, false,
         U("<p>Café – 5 €</p>\n<p>broken ") + QChar(0xEFFF) + U(" byte</p>\n")},
        {"utf8-meta-invalid-bytes.html", "UTF-8", 65001, false,
         U("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Menu</title></head>\n"
           "<body><p>Café cr") +
             QChar(0xEFE8) + U("me br") + QChar(0xEFFB) + U("l") + QChar(0xEFE9) +
             U("e €</p></body></html>\n")},
        {"utf8-bom-invalid-bytes.txt", "UTF-8", 65001, true,
         U("<p>Café € 😀 broken ") + QChar(0xEFFF) + QChar(0xEFE2) + QChar(0xEF82) +
             U(" bytes</p>\n")},
        {"empty.txt", "UTF-8", 65001, false, QString()},
    };
}

TEST(ZoFileEncodingUtils, FixturesDecodeInTheirOwnCharsetAndEncodeBackToTheSameBytes)
{
    for (const TFixtureCase& c : FixtureCases()) {
        SCOPED_TRACE(c.File);
        const QByteArray bytes = ReadFileToBytes(CharsetFixture(c.File));

        const TZoDecodedText decoded = DecodeText(bytes);
        EXPECT_EQ(decoded.Text, c.Text);
        EXPECT_EQ(decoded.Charset.Name, QLatin1String(c.Charset));
        EXPECT_EQ(decoded.Charset.CodePage, c.CodePage);
        EXPECT_EQ(decoded.Charset.HasBom, c.HasBom);
        EXPECT_TRUE(decoded.Charset.Language.isEmpty());
        EXPECT_TRUE(decoded.Reversible);

        const TZoEncodedText encoded = EncodeText(decoded.Text, decoded.Charset);
        EXPECT_EQ(encoded.Bytes, bytes);
        EXPECT_EQ(encoded.FirstUnrepresentable, -1);

        EXPECT_EQ(ReadTextFileContent(CharsetFixture(c.File)), c.Text);
        EXPECT_TRUE(IsTextFile(CharsetFixture(c.File)));
    }
}

// A text that is UTF-8 (it says so, has a UTF-8 mark, or is valid UTF-8 but for a few
// bytes) reads as UTF-8 even with bytes UTF-8 does not allow: its characters read right and
// each stray byte is kept as a private-use code point (U+EF00 + the byte), which writing
// turns back into the byte, edits around it included. Code-page text stays code-page text.
TEST(ZoFileEncodingUtils, Utf8WithAFewInvalidBytesKeepsThemAndItsCharacters)
{
    const auto raw = [](unsigned char aByte) { return QString(QChar(char16_t(0xEF00 + aByte))); };
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        const char* Charset;
        bool KeepsRawBytes;
        QString Text;
    };
    const TCase cases[] = {
        {"a stray byte among UTF-8", "<p>caf\xC3\xA9 \xFF</p>", "UTF-8", true,
         U("<p>café ") + raw(0xFF) + U("</p>")},
        {"a sequence cut off at the end", "caf\xC3\xA9 \xE2\x82\xAC\xE2\x82", "UTF-8", true,
         U("café €") + raw(0xE2) + raw(0x82)},
        {"a meta charset over code-page letters", "<meta charset=\"UTF-8\"><p>caf\xE9 cr\xE8me</p>",
         "UTF-8", true,
         U("<meta charset=\"UTF-8\"><p>caf") + raw(0xE9) + U(" cr") + raw(0xE8) + U("me</p>")},
        {"an http-equiv content type",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\xE9\xE8", "UTF-8",
         true,
         U("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">") + raw(0xE9) +
             raw(0xE8)},
        {"a CSS @charset", "@charset \"utf-8\";\na::after { content: \"\x80\"; }", "UTF-8", true,
         U("@charset \"utf-8\";\na::after { content: \"") + raw(0x80) + U("\"; }")},
        {"a UTF-8 mark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9 \xC0\xAF",
         "UTF-8", true, U("café ") + raw(0xC0) + raw(0xAF)},
        {"an encoded surrogate", "\xC3\xA9\xC3\xA9\xC3\xA9 \xED\xA0\x80", "UTF-8", true,
         U("ééé ") + raw(0xED) + raw(0xA0) + raw(0x80)},
        {"code-page text that declares nothing",
         "Caf\xE9 cr\xE8me br\xFBl\xE9"
         "e \xE0 la carte.",
         "ISO-8859-1", false, U("Café crème brûlée à la carte.")},
        {"a declaration of another charset", "<meta charset=\"utf-16\"><p>caf\xE9 cr\xE8me</p>",
         "ISO-8859-1", false, U("<meta charset=\"utf-16\"><p>café crème</p>")},
        // The private-use character itself among stray bytes: the scheme could not tell
        // them apart, so the lossless code page reads it.
        {"the private-use character itself", "\xEE\xBF\xBF\xC3\xA9\xC3\xA9 \xFF", "WINDOWS-1252",
         false, U("î¿¿Ã©Ã© ÿ")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TZoDecodedText decoded = DecodeText(c.Bytes);
        EXPECT_EQ(decoded.Charset.Name, QLatin1String(c.Charset));
        EXPECT_EQ(decoded.Charset.KeepsRawBytes, c.KeepsRawBytes);
        EXPECT_EQ(decoded.Text, c.Text);
        EXPECT_TRUE(decoded.Reversible);
        EXPECT_EQ(EncodeText(decoded.Text, decoded.Charset).Bytes, c.Bytes);
        EXPECT_EQ(EncodeText(decoded.Text, decoded.Charset).FirstUnrepresentable, -1);
        // An edit elsewhere in the text keeps the bytes too.
        const TZoEncodedText edited = EncodeText(U("€ ") + decoded.Text + U(" 😀"), decoded.Charset);
        if (!c.KeepsRawBytes)
            continue;
        const QByteArray mark = decoded.Charset.HasBom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        EXPECT_EQ(edited.Bytes, mark + QByteArray("\xE2\x82\xAC ") + c.Bytes.sliced(mark.size()) +
                                    QByteArray(" \xF0\x9F\x98\x80"));
    }
}

TEST(ZoFileEncodingUtils, NulBytesWithoutAUnicodeMarkAreNotText)
{
    const QString binary = CharsetFixture("nul-bytes.bin");
    EXPECT_FALSE(IsTextFile(binary));
    EXPECT_EQ(DetectCharset(ReadFileToBytes(binary)).CodePage, -1);

    const QByteArray pngHeader = Bytes("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    EXPECT_FALSE(DetectCharset(pngHeader).IsRecognised());
    // Still readable for whoever insists, and written back unchanged.
    const TZoDecodedText decoded = DecodeText(pngHeader);
    EXPECT_TRUE(decoded.Reversible);
    EXPECT_EQ(EncodeText(decoded.Text, decoded.Charset).Bytes, pngHeader);

    // The UTF-16 and UTF-32 fixtures are full of NUL bytes and are text all the same.
    EXPECT_TRUE(IsTextFile(CharsetFixture("utf16be-bom.txt")));
    EXPECT_TRUE(IsTextFile(CharsetFixture("utf32le-bom.txt")));
}

// UTF-16 without a mark is told by where its zero bytes fall, read without NULs and written
// back without a mark. Zeros anywhere else, or code units that are no text, are not it.
TEST(ZoFileEncodingUtils, Utf16WithoutAMarkIsToldByItsZeroBytes)
{
    const auto utf16 = [](const QString& aText, bool aBigEndian) {
        QByteArray bytes;
        for (const QChar c : aText) {
            const char low = char(c.unicode() & 0xFF);
            const char high = char(c.unicode() >> 8);
            bytes.append(aBigEndian ? high : low).append(aBigEndian ? low : high);
        }
        return bytes;
    };
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        const char* Charset; // nullptr: not text
        QString Text;
    };
    const QString page = U(UnicodeSample);
    // Chinese with a little markup: U+4E00 puts zeros at the other parity too.
    const QString chinese = U("<p>一二三 一 一</p>\r\n");
    const TCase cases[] = {
        {"little-endian", utf16(page, false), "UTF-16LE", page},
        {"big-endian", utf16(page, true), "UTF-16BE", page},
        {"mostly Chinese, little-endian", utf16(chinese, false), "UTF-16LE", chinese},
        {"mostly Chinese, big-endian", utf16(chinese, true), "UTF-16BE", chinese},
        {"one character", utf16(U("A"), false), "UTF-16LE", U("A")},
        {"a NUL character", utf16(U("a") + QChar(0) + U("b"), false), nullptr, {}},
        {"an odd length", utf16(U("abc"), false) + 'd', nullptr, {}},
        {"an unpaired surrogate", utf16(U("ab") + QChar(0xD800) + U("c"), false), nullptr, {}},
        {"a control character", utf16(U("ab\x01c"), false), nullptr, {}},
        {"zeros at both parities", Bytes("a\0b\0\0c\0d", 8), nullptr, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const rCharsetInfo detected = DetectCharset(c.Bytes);
        if (!c.Charset) {
            EXPECT_FALSE(detected.IsRecognised()) << detected.Name.toStdString();
            EXPECT_FALSE(IsTextBytes(c.Bytes));
            continue;
        }
        EXPECT_EQ(detected.Name, QLatin1String(c.Charset));
        EXPECT_TRUE(IsTextBytes(c.Bytes));
        const TZoDecodedText decoded = DecodeText(c.Bytes);
        EXPECT_EQ(decoded.Text, c.Text);
        EXPECT_FALSE(decoded.Charset.HasBom);
        EXPECT_EQ(EncodeText(decoded.Text, decoded.Charset).Bytes, c.Bytes);
    }
    EXPECT_FALSE(IsTextFile(CharsetFixture("nul-bytes.bin")));
}

TEST(ZoFileEncodingUtils, TextFileChecksReadTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_THROW(IsTextFile(dir.filePath("missing.txt")), EZoFileError);
    EXPECT_THROW(IsTextFile(dir.path()), EZoFileError);
    EXPECT_THROW(ReadTextFileContent(dir.filePath("missing.txt")), EZoFileError);
}

TEST(ZoFileEncodingUtils, TheMarkIsMeasuredFromTheBytesAndWinsOverAGivenCharset)
{
    struct TCase
    {
        QByteArray Bytes;
        const char* Given;
        const char* Charset;
        QString Text;
    };
    const TCase cases[] = {
        // A UTF-8 mark before bytes the caller believes to be windows-1252.
        {Bytes("\xEF\xBB\xBF"
               "caf\xC3\xA9",
               8),
         "WINDOWS-1252", "UTF-8", U("café")},
        // A second U+FEFF after the mark is text and survives.
        {Bytes("\xEF\xBB\xBF\xEF\xBB\xBF"
               "a",
               7),
         nullptr, "UTF-8", QChar(0xFEFF) + QString(u'a')},
        {Bytes("\xFF\xFE"
               "A\0",
               4),
         "UTF-8", "UTF-16LE", U("A")},
        {Bytes("\xFE\xFF\0A", 4), nullptr, "UTF-16BE", U("A")},
        // FF FE 00 00 starts both a UTF-32LE text and a UTF-16LE text beginning with NUL;
        // the length settles it.
        {Bytes("\xFF\xFE\0\0"
               "A\0\0\0",
               8),
         nullptr, "UTF-32LE", U("A")},
        {Bytes("\xFF\xFE\0\0"
               "A\0",
               6),
         nullptr, "UTF-16LE", QString(QChar(0)) + u'A'},
        {Bytes("\0\0\xFE\xFF\0\0\0A", 8), nullptr, "UTF-32BE", U("A")},
        // Without a mark a given charset is used as it is.
        {Bytes("\xCF\xF0\xE8", 3), "windows-1251", "WINDOWS-1251", U("При")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Bytes.toHex(' ').toStdString());
        const auto given =
            c.Given ? std::optional(CharsetInfoForName(QLatin1String(c.Given))) : std::nullopt;
        const TZoDecodedText decoded = DecodeText(c.Bytes, given);
        EXPECT_EQ(decoded.Text, c.Text);
        EXPECT_EQ(decoded.Charset.Name, QLatin1String(c.Charset));
        EXPECT_TRUE(decoded.Reversible);
        EXPECT_EQ(EncodeText(decoded.Text, decoded.Charset).Bytes, c.Bytes);
    }
}

TEST(ZoFileEncodingUtils, ShortUtf8TextsAreUtf8WhateverTheDetectorThinks)
{
    // uchardet takes each of these for a single-byte code page or for nothing.
    for (const char* text : {"caf\xC3\xA9\n", "\xF0\x9F\x98\x80", "\xC3\xA9"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DetectCharset(QByteArray(text)), Utf8CharsetInfo());
        EXPECT_EQ(DecodeTextBytes(QByteArray(text)), QString::fromUtf8(text));
    }
    // Seven-bit text is still the detector's to name.
    EXPECT_EQ(DetectCharset("plain").Name, u"ASCII");
}

TEST(ZoFileEncodingUtils, Windows1252KeepsEveryByteOf0x80To0x9F)
{
    QByteArray bytes;
    for (int b = 0x80; b <= 0x9F; ++b)
        bytes.append(char(b));
    const TZoDecodedText decoded = DecodeText(bytes, CharsetInfoForName("windows-1252"));
    ASSERT_EQ(decoded.Text.size(), 32);
    EXPECT_EQ(decoded.Text.at(0x00), QChar(0x20AC)); // €
    EXPECT_EQ(decoded.Text.at(0x01), QChar(0x0081)); // undefined: kept as the C1 control
    EXPECT_EQ(decoded.Text.at(0x0D), QChar(0x008D));
    EXPECT_EQ(decoded.Text.at(0x13), QChar(0x201C)); // “
    EXPECT_EQ(decoded.Text.at(0x19), QChar(0x2122)); // ™
    EXPECT_EQ(decoded.Text.at(0x1F), QChar(0x0178)); // Ÿ
    EXPECT_TRUE(decoded.Reversible);
    EXPECT_EQ(EncodeText(decoded.Text, decoded.Charset).Bytes, bytes);

    // The fallback reads any byte at all and writes each back.
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    const TZoDecodedText fallback = DecodeText(all, CharsetInfoForName("windows-1252"));
    EXPECT_TRUE(fallback.Reversible);
    EXPECT_EQ(EncodeText(fallback.Text, fallback.Charset).Bytes, all);
}

TEST(ZoFileEncodingUtils, CharsetsQtLacksGoThroughIconv)
{
    // ISO-8859-16 (Romanian): Ș ș Ț ț and the euro sign.
    const QByteArray bytes = Bytes("\xAA\xBA\xDE\xFE\xA4", 5);
    const TZoDecodedText decoded = DecodeText(bytes, CharsetInfoForName("iso-8859-16"));
    EXPECT_EQ(decoded.Text, U("ȘșȚț€"));
    EXPECT_TRUE(decoded.Reversible);
    EXPECT_EQ(decoded.Charset.CodePage, 0);

    const TZoEncodedText encoded = EncodeText(U("é€😀Ș"), decoded.Charset);
    EXPECT_EQ(encoded.Bytes, Bytes("\xE9\xA4?\xAA", 4));
    EXPECT_EQ(encoded.FirstUnrepresentable, 2);
}

TEST(ZoFileEncodingUtils, EncodingReportsTheFirstCharacterTheCharsetCannotHold)
{
    struct TCase
    {
        const char* Charset;
        bool HasBom;
        QString Text;
        int FirstUnrepresentable;
        QByteArray Prefix; // the bytes the result must start with
    };
    const TCase cases[] = {
        {"WINDOWS-1252", false, U("é€😀x"), 2, Bytes("\xE9\x80", 2)},
        {"ASCII", false, U("abc é"), 4, "abc "},
        {"WINDOWS-1251", false, U("При€вет é"), 8, Bytes("\xCF\xF0\xE8\x88", 4)},
        {"UTF-8", true, U("é€😀"), -1, Bytes("\xEF\xBB\xBF\xC3\xA9", 5)},
        {"UTF-16LE", true, U("é€😀"), -1, Bytes("\xFF\xFE\xE9\0\xAC\x20\x3D\xD8", 8)},
        {"UTF-32BE", false, U("é€😀"), -1, Bytes("\0\0\0\xE9\0\0\x20\xAC\0\x01\xF6\0", 12)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Charset);
        const TZoEncodedText encoded =
            EncodeText(c.Text, CharsetInfoForName(QLatin1String(c.Charset), c.HasBom));
        EXPECT_EQ(encoded.FirstUnrepresentable, c.FirstUnrepresentable);
        EXPECT_TRUE(encoded.Bytes.startsWith(c.Prefix)) << encoded.Bytes.toHex(' ').toStdString();
    }
}

TEST(ZoFileEncodingUtils, CharsetRecordsAreBuiltFromNames)
{
    EXPECT_EQ(Utf8CharsetInfo(), CharsetInfoForName("utf-8"));
    EXPECT_EQ(Utf8CharsetInfo().CodePage, 65001);
    EXPECT_FALSE(Utf8CharsetInfo().HasBom);
    EXPECT_EQ(CharsetInfoForName("windows-1251").Name, u"WINDOWS-1251");
    EXPECT_EQ(CharsetInfoForName("Shift_JIS").CodePage, 932);
    EXPECT_EQ(CharsetInfoForName("VISCII").CodePage, 0);
    EXPECT_FALSE(CharsetInfoForName("").IsRecognised());
    EXPECT_EQ(CharsetInfoForName("").CodePage, -1);
    EXPECT_FALSE(DetectCharset(QByteArray()).IsRecognised());

    // Nothing recognised still reads and writes: as the byte-preserving code page.
    EXPECT_EQ(CharsetToEncoding(rCharsetInfo()).Name(), u"WINDOWS-1252");
}

TEST(ZoFileEncodingUtils, WhateverTheBytesTheyAreWrittenBackUnchanged)
{
    // Bytes of several kinds: seven-bit text, any byte at all, and UTF-8 pieces mixed with
    // stray bytes. Without a mark nothing may ever come back altered.
    const QByteArray utf8Pieces = QByteArray("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\n<p>");
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i) {
            switch (round % 3) {
            case 0:
                bytes.append(char(0x20 + random() % 0x5F));
                break;
            case 1:
                bytes.append(char(random() % 256));
                break;
            default:
                bytes.append(random() % 8 ? utf8Pieces.at(int(random() % utf8Pieces.size()))
                                          : char(0x80 + random() % 0x80));
                break;
            }
        }
        const TZoDecodedText decoded = DecodeText(bytes);
        if (decoded.Charset.HasBom)
            continue; // a mark is believed even over bytes its encoding cannot read
        ASSERT_TRUE(decoded.Reversible) << bytes.toHex(' ').toStdString();
        ASSERT_EQ(EncodeText(decoded.Text, decoded.Charset).Bytes, bytes)
            << bytes.toHex(' ').toStdString() << " as " << decoded.Charset.Name.toStdString();
    }
}

TEST(ZoFileEncodingUtils, DetectionRunsOnManyThreadsWithoutMixingVerdicts)
{
    const QByteArray russian = ReadFileToBytes(CharsetFixture("windows-1251.txt"));
    const QByteArray french = ReadFileToBytes(CharsetFixture("windows-1252.txt"));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            const QByteArray& bytes = t % 2 ? russian : french;
            const int expected = t % 2 ? 1251 : 1252;
            for (int i = 0; i < 50; ++i) {
                if (DetectCharset(bytes).CodePage != expected)
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}
