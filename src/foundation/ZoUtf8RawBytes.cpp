#include "foundation/ZoUtf8RawBytes.h"

#include <QStringDecoder>

namespace {

constexpr char16_t RawByteBase = 0xEF00;

bool IsContinuation(unsigned char aByte)
{
    return aByte >= 0x80 && aByte <= 0xBF;
}

// The length of the valid sequence at aAt, or 0 when the byte there starts none. The
// ranges of the second byte rule out overlong forms, surrogates and code points past
// U+10FFFF, as a strict decoder does.
qsizetype ValidSequenceAt(QByteArrayView aBytes, qsizetype aAt)
{
    const auto at = [&](qsizetype aIndex) {
        return aIndex < aBytes.size() ? static_cast<unsigned char>(aBytes[aIndex]) : 0;
    };
    const unsigned char lead = at(aAt);
    if (lead < 0x80)
        return 1;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    qsizetype length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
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
    const unsigned char second = at(aAt + 1);
    if (second < low || second > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (!IsContinuation(at(aAt + i)))
            return 0;
    return length;
}

} // namespace

TZoUtf8Census CountUtf8(QByteArrayView aBytes)
{
    TZoUtf8Census census;
    for (qsizetype i = 0; i < aBytes.size();) {
        const qsizetype length = ValidSequenceAt(aBytes, i);
        if (length == 0)
            ++census.InvalidBytes;
        else if (length > 1)
            ++census.MultiByteSequences;
        i += length == 0 ? 1 : length;
    }
    return census;
}

QString DecodeUtf8KeepingRawBytes(QByteArrayView aBytes)
{
    // Not QString::fromUtf8, which drops a leading U+FEFF.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                    QStringConverter::Flag::Stateless);
    QString text;
    text.reserve(aBytes.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < aBytes.size();) {
        const qsizetype length = ValidSequenceAt(aBytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        text += utf8.decode(aBytes.sliced(runStart, i - runStart));
        text += QChar(char16_t(RawByteBase + static_cast<unsigned char>(aBytes[i])));
        runStart = ++i;
    }
    text += utf8.decode(aBytes.sliced(runStart));
    return text;
}

QByteArray EncodeUtf8RestoringRawBytes(QStringView aText)
{
    QByteArray bytes;
    bytes.reserve(aText.size() * 3);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const char16_t unit = aText[i].unicode();
        if (unit < RawByteBase + 0x80 || unit > RawByteBase + 0xFF)
            continue;
        bytes += aText.sliced(runStart, i - runStart).toUtf8();
        bytes += char(unit - RawByteBase);
        runStart = i + 1;
    }
    bytes += aText.sliced(runStart).toUtf8();
    return bytes;
}
