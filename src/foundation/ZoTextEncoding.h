// One text encoding, named by its charset, that turns bytes into text and text back into
// bytes. Qt's converters serve every name Qt knows (on this platform through ICU, which
// covers the legacy code pages); glibc's iconv serves the few Qt lacks (VISCII,
// ISO-8859-16, the Georgian sets). The object is a plain value: each call builds its own
// converter, so one encoding may be used from several threads at once.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class TZoTextEncoding
{
public:
    // An encoding that can do nothing (IsValid false); decoding gives an empty text.
    TZoTextEncoding() = default;
    // aCharsetName as iconv or the IANA registry spell it, in any letter case
    // ("UTF-16LE", "windows-1251", "SHIFT_JIS"). Invalid when no converter knows the name.
    explicit TZoTextEncoding(const QString& aCharsetName);

    bool IsValid() const { return FBackend != TBackend::None; }
    // The name as given to the constructor.
    const QString& Name() const { return FName; }

    // Bytes the charset does not define, and malformed or truncated sequences, become
    // U+FFFD. A U+FEFF at the start is text like any other: removing a byte-order mark is
    // the caller's business, because only the caller knows whether the bytes carried one.
    QString Decode(QByteArrayView aBytes) const;

    // A character the charset cannot hold is written as the converter's substitute (a "?"
    // or the code page's SUB byte); callers that must not lose characters compare the
    // result decoded again with aText. No byte-order mark is written.
    QByteArray Encode(QStringView aText) const;

    // The byte-order mark of this encoding: EF BB BF, FF FE, FE FF, FF FE 00 00 or
    // 00 00 FE FF for the UTF forms with a fixed byte order; empty for every other charset.
    QByteArray ByteOrderMark() const;

private:
    enum class TBackend
    {
        None,
        Qt,
        Iconv
    };

    QString FName;
    TBackend FBackend = TBackend::None;
};
