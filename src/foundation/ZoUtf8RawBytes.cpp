/*
 * Scans bytes sequence by sequence and swaps the invalid ones for single UTF-16 units, or swaps
 * those units back. Counting and decoding share ValidSequenceAt, so they agree on which bytes are
 * invalid. Both conversions copy the text between such places in whole runs.
 */
#include "foundation/ZoUtf8RawBytes.h"

#include "lang/ZoStrUtils.h"

#include <QStringDecoder>

#include <string_view>

namespace {

constexpr char16_t RawByteBase = 0xEF00;

// Gives the sequence's length in bytes; 0 marks an invalid byte, which the caller must step over
// itself.
qsizetype ValidSequenceAt(QByteArrayView aBytes, qsizetype aAt)
{
    return qsizetype(Utf8ValidSequenceAt(
        std::string_view(aBytes.data(), std::size_t(aBytes.size())), std::size_t(aAt)));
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
        // The cast keeps a high byte positive: 0xE9 gives U+EFE9, where a signed char would give
        // U+EEE9.
        text += QChar(char16_t(RawByteBase + static_cast<unsigned char>(aBytes[i])));
        runStart = ++i;
    }
    text += utf8.decode(aBytes.sliced(runStart));
    return text;
}

QByteArray EncodeUtf8RestoringRawBytes(QStringView aText)
{
    QByteArray bytes;
    // One UTF-16 unit needs at most three UTF-8 bytes, so the buffer need not grow.
    bytes.reserve(aText.size() * 3);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const char16_t unit = aText[i].unicode();
        // Surrogates lie below this range, so a run never ends inside a pair.
        if (unit < RawByteBase + 0x80 || unit > RawByteBase + 0xFF)
            continue;
        bytes += aText.sliced(runStart, i - runStart).toUtf8();
        bytes += char(unit - RawByteBase);
        runStart = i + 1;
    }
    bytes += aText.sliced(runStart).toUtf8();
    return bytes;
}
