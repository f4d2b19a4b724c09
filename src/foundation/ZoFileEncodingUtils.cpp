#include "foundation/ZoFileEncodingUtils.h"

#include "foundation/ZoFileUtils.h"
#include "foundation/ZoUtf8RawBytes.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <memory>
#include <utility>

#include <uchardet/uchardet.h>

// Windows code pages of the charsets the detector reports, and of the Unicode forms.
static const std::pair<const char*, int> CodePages[] = {
    {"UTF-8", 65001},
    {"UTF-16LE", 1200},
    {"UTF-16BE", 1201},
    {"UTF-32LE", 12000},
    {"UTF-32BE", 12001},
    {"UTF-7", 65000},
    {"ASCII", 20127},
    {"WINDOWS-1250", 1250},
    {"WINDOWS-1251", 1251},
    {"WINDOWS-1252", 1252},
    {"WINDOWS-1253", 1253},
    {"WINDOWS-1254", 1254},
    {"WINDOWS-1255", 1255},
    {"WINDOWS-1256", 1256},
    {"WINDOWS-1257", 1257},
    {"WINDOWS-1258", 1258},
    {"ISO-8859-1", 28591},
    {"ISO-8859-2", 28592},
    {"ISO-8859-3", 28593},
    {"ISO-8859-4", 28594},
    {"ISO-8859-5", 28595},
    {"ISO-8859-6", 28596},
    {"ISO-8859-7", 28597},
    {"ISO-8859-8", 28598},
    {"ISO-8859-9", 28599},
    {"ISO-8859-13", 28603},
    {"ISO-8859-15", 28605},
    {"KOI8-R", 20866},
    {"KOI8-U", 21866},
    {"IBM852", 852},
    {"IBM855", 855},
    {"IBM862", 862},
    {"IBM866", 866},
    {"MAC-CYRILLIC", 10007},
    {"MAC-CENTRALEUROPE", 10029},
    {"TIS-620", 874},
    {"SHIFT_JIS", 932},
    {"EUC-JP", 20932},
    {"ISO-2022-JP", 50220},
    {"EUC-KR", 51949},
    {"UHC", 949},
    {"ISO-2022-KR", 50225},
    {"BIG5", 950},
    {"EUC-TW", 51950},
    {"GB18030", 54936},
    {"HZ-GB-2312", 52936},
    {"ISO-2022-CN", 50227},
};

static const char* const NothingRecognisedFallback = "WINDOWS-1252";

struct TBom
{
    int Length = 0;
    const char* Charset = nullptr;
};

// The mark is read from the bytes themselves, never assumed from a charset: a file keeps
// whatever mark it had, and bytes that merely look like a legacy-encoded "ï»¿" are a mark.
static TBom MeasureBom(const QByteArray& aBytes)
{
    switch (DetectBomLength(aBytes)) {
    case 2:
        if (aBytes.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4)) && aBytes.size() % 4 == 0)
            return {4, "UTF-32LE"};
        return {2, aBytes.at(0) == '\xFF' ? "UTF-16LE" : "UTF-16BE"};
    case 3:
        return {3, "UTF-8"};
    case 4:
        return {4, "UTF-32BE"};
    default:
        return {};
    }
}

static bool IsSevenBit(const QByteArray& aBytes)
{
    return std::all_of(aBytes.begin(), aBytes.end(),
                       [](char aByte) { return static_cast<unsigned char>(aByte) < 0x80; });
}

static bool IsValidUtf8(QByteArrayView aBytes)
{
    // Stateless: a sequence cut off at the end counts as an error instead of being kept
    // for a next call that never comes.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(aBytes);
    return !decoder.hasError();
}

static bool IsUtf8Name(const QString& aName)
{
    return aName == u"UTF-8";
}

// What a browser would believe: a declaration near the start of the file. The first 1024
// bytes are what a browser's own pre-scan reads.
static bool DeclaresUtf8(const QByteArray& aBytes)
{
    static const QRegularExpression declaration(
        QStringLiteral(R"((?:\bcharset\s*=|@charset\s|\bencoding\s*=)\s*["']?\s*utf-?8(?![\w-]))"),
        QRegularExpression::CaseInsensitiveOption);
    return declaration.match(QString::fromLatin1(aBytes.left(1024))).hasMatch();
}

// A UTF-8 text with a few stray bytes in it, rather than a single-byte code page whose
// letters happen to form a UTF-8 sequence here and there: in such a code page the bytes
// that do not form one far outnumber those that do.
static bool IsMostlyUtf8(const QByteArray& aBytes)
{
    const TZoUtf8Census census = CountUtf8(aBytes);
    return census.MultiByteSequences > 0 && census.InvalidBytes <= census.MultiByteSequences;
}

// UTF-16 without a mark, told by where its zero bytes fall: every character below U+0100
// (markup, digits, spaces, line ends) has a zero high byte, so in a text with markup at
// least half the code units have their zero at one parity of offsets, and hardly any at
// the other. Binary data has zeros anywhere; it also decodes to control characters or
// unpaired surrogates, which text does not hold. The detector names no Unicode form
// without a mark.
static const char* Utf16ByItsZeroBytes(const QByteArray& aBytes)
{
    if (aBytes.size() < 2 || aBytes.size() % 2 != 0)
        return nullptr;
    const qsizetype units = aBytes.size() / 2;
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < aBytes.size(); i += 2) {
        evenZeros += aBytes.at(i) == '\0';
        oddZeros += aBytes.at(i + 1) == '\0';
    }
    // Some characters (U+0100, U+4E00) put a zero at the other parity: it needs only to be
    // the rarer one.
    bool bigEndian;
    if (oddZeros * 2 >= units && evenZeros * 2 < oddZeros)
        bigEndian = false;
    else if (evenZeros * 2 >= units && oddZeros * 2 < evenZeros)
        bigEndian = true;
    else
        return nullptr;
    bool afterHighSurrogate = false;
    for (qsizetype i = 0; i < aBytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(aBytes.at(i));
        const auto second = static_cast<unsigned char>(aBytes.at(i + 1));
        const char16_t c =
            bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
        const bool low = QChar::isLowSurrogate(c);
        if (afterHighSurrogate != low)
            return nullptr;
        afterHighSurrogate = QChar::isHighSurrogate(c);
        const bool text = (c >= 0x20 && c != 0x7F && c != 0xFFFE && c != 0xFFFF) || c == u'\t' ||
                          c == u'\n' || c == u'\r' || c == u'\f';
        if (!text)
            return nullptr;
    }
    if (afterHighSurrogate)
        return nullptr;
    return bigEndian ? "UTF-16BE" : "UTF-16LE";
}

struct TDetectorDeleter
{
    void operator()(uchardet_t aDetector) const { uchardet_delete(aDetector); }
};

// A detector of its own for every run: uchardet keeps its findings in the detector, so a
// shared one would mix the verdicts of two threads.
static QString RunDetector(const QByteArray& aBytes)
{
    const std::unique_ptr<uchardet, TDetectorDeleter> detector(uchardet_new());
    if (!detector)
        return {};
    if (uchardet_handle_data(detector.get(), aBytes.constData(), size_t(aBytes.size())) != 0)
        return {};
    uchardet_data_end(detector.get());
    return QString::fromLatin1(uchardet_get_charset(detector.get()));
}

rCharsetInfo Utf8CharsetInfo()
{
    return CharsetInfoForName(QStringLiteral("UTF-8"));
}

rCharsetInfo CharsetInfoForName(const QString& aName, bool aHasBom)
{
    rCharsetInfo info;
    info.Name = aName.trimmed().toUpper();
    if (info.Name.isEmpty())
        return rCharsetInfo();
    info.CodePage = 0;
    for (const auto& [name, codePage] : CodePages) {
        if (info.Name == QLatin1String(name)) {
            info.CodePage = codePage;
            break;
        }
    }
    info.HasBom = aHasBom;
    return info;
}

rCharsetInfo DetectCharset(const QByteArray& aBytes)
{
    if (aBytes.isEmpty())
        return {};
    if (const TBom bom = MeasureBom(aBytes); bom.Length > 0)
        return CharsetInfoForName(QLatin1String(bom.Charset), true);
    if (aBytes.contains('\0')) {
        const char* utf16 = Utf16ByItsZeroBytes(aBytes);
        return utf16 ? CharsetInfoForName(QLatin1String(utf16)) : rCharsetInfo();
    }
    if (!IsSevenBit(aBytes) &&
        (IsValidUtf8(aBytes) || DeclaresUtf8(aBytes) || IsMostlyUtf8(aBytes)))
        return CharsetInfoForName(QStringLiteral("UTF-8"));

    QString name = RunDetector(aBytes).toUpper();
    // The detector names the Unicode forms without their byte order, which only a mark
    // tells and there is none here.
    if (name == u"UTF-16")
        name = QStringLiteral("UTF-16LE");
    else if (name == u"UTF-32")
        name = QStringLiteral("UTF-32LE");
    if (name.isEmpty() || !TZoTextEncoding(name).IsValid())
        return {};
    return CharsetInfoForName(name);
}

TZoTextEncoding CharsetToEncoding(const rCharsetInfo& aCharset)
{
    return TZoTextEncoding(aCharset.IsRecognised() ? aCharset.Name
                                                   : QLatin1String(NothingRecognisedFallback));
}

TZoDecodedText DecodeText(const QByteArray& aBytes, const std::optional<rCharsetInfo>& aCharset)
{
    TZoDecodedText result;
    const bool given = aCharset && aCharset->IsRecognised();
    if (aBytes.isEmpty()) {
        result.Charset = given ? *aCharset : Utf8CharsetInfo();
        result.Charset.HasBom = false;
        return result;
    }

    const TBom bom = MeasureBom(aBytes);
    rCharsetInfo charset;
    if (bom.Length > 0) {
        charset = CharsetInfoForName(QLatin1String(bom.Charset), true);
    } else if (given) {
        charset = *aCharset;
        charset.HasBom = false;
    } else {
        charset = DetectCharset(aBytes);
    }
    TZoTextEncoding encoding = CharsetToEncoding(charset);
    if (!charset.IsRecognised() || !encoding.IsValid()) {
        charset = CharsetInfoForName(
            QLatin1String(IsValidUtf8(aBytes) ? "UTF-8" : NothingRecognisedFallback));
        encoding = CharsetToEncoding(charset);
    }

    const QByteArrayView payload = QByteArrayView(aBytes).sliced(bom.Length);
    result.Text = encoding.Decode(payload);
    result.Charset = charset;
    result.Reversible = encoding.Encode(result.Text) == payload;
    if (!result.Reversible && IsUtf8Name(charset.Name)) {
        QString kept = DecodeUtf8KeepingRawBytes(payload);
        // Fails only for a text that already holds the private-use code points themselves.
        if (EncodeUtf8RestoringRawBytes(kept) == payload) {
            result.Text = std::move(kept);
            result.Charset.KeepsRawBytes = true;
            result.Reversible = true;
        }
    }
    // A guessed charset that cannot reproduce the bytes (UTF-8 with a stray invalid byte)
    // would make an unchanged file come back altered from its first save. Reading it as
    // the fallback code page shows some characters wrongly but loses nothing. A mark or a
    // charset the caller names is not a guess, and stays.
    if (!result.Reversible && bom.Length == 0 && !given) {
        result.Charset = CharsetInfoForName(QLatin1String(NothingRecognisedFallback));
        result.Text = CharsetToEncoding(result.Charset).Decode(payload);
        result.Reversible = true;
    }
    return result;
}

QString DecodeTextBytes(const QByteArray& aBytes)
{
    return DecodeText(aBytes).Text;
}

QString ReadTextFileContent(const QString& aFileName, const std::optional<rCharsetInfo>& aCharset)
{
    return DecodeText(ReadFileToBytes(aFileName), aCharset).Text;
}

bool IsTextFile(const QString& aFileName)
{
    return IsTextBytes(ReadFileToBytes(aFileName));
}

bool IsTextBytes(const QByteArray& aBytes)
{
    return aBytes.isEmpty() || DetectCharset(aBytes).IsRecognised();
}

TZoEncodedText EncodeText(const QString& aText, const rCharsetInfo& aCharset)
{
    const TZoTextEncoding encoding = CharsetToEncoding(aCharset);
    const bool rawBytes = aCharset.KeepsRawBytes && IsUtf8Name(aCharset.Name);
    const QByteArray body = rawBytes ? EncodeUtf8RestoringRawBytes(aText) : encoding.Encode(aText);

    TZoEncodedText result;
    if (aCharset.HasBom)
        result.Bytes = encoding.ByteOrderMark();
    result.Bytes += body;

    // Converters substitute silently; reading the bytes back shows where they did.
    const QString back = rawBytes ? DecodeUtf8KeepingRawBytes(body) : encoding.Decode(body);
    if (back != aText) {
        const auto [textAt, backAt] =
            std::mismatch(aText.cbegin(), aText.cend(), back.cbegin(), back.cend());
        const qsizetype units = textAt - aText.cbegin();
        result.FirstUnrepresentable = int(QStringView(aText).left(units).toUcs4().size());
    }
    return result;
}
