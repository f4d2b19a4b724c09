// Reading text whose encoding nobody told us: the charset is detected from the bytes
// (uchardet), a byte-order mark is measured from the bytes, and the text is decoded with
// the detected charset itself. The record of what was found goes with an open file, so
// that saving writes the same bytes back.
//
// Every routine is stateless and may run on any thread: each detection run owns its own
// detector.
#pragma once

#include "foundation/ZoTextEncoding.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The encoding of a file's bytes as detected, or as chosen for writing.
struct rCharsetInfo
{
    // The charset in capitals as iconv spells it ("UTF-8", "UTF-16LE", "WINDOWS-1251");
    // empty when nothing was recognised. Decoding and encoding go by this name.
    QString Name;
    // The Windows code-page number of the charset (65001, 1200, 1251, 20127 for ASCII),
    // for the settings and the user; 0 for the few charsets that have none (VISCII,
    // ISO-8859-16); -1 when nothing was recognised.
    int CodePage = -1;
    // The language the detector guessed. The detector we use makes no guess: always empty.
    QString Language;
    // Whether the text was preceded by the byte-order mark of its encoding; a save writes
    // the mark back exactly when this is set.
    bool HasBom = false;
    // UTF-8 only: the text holds the bytes that were not valid UTF-8 as private-use code
    // points (ZoUtf8RawBytes.h), and writing turns them back into those bytes.
    bool KeepsRawBytes = false;

    bool IsRecognised() const { return !Name.isEmpty(); }
    bool operator==(const rCharsetInfo& aOther) const = default;
};

// UTF-8 without a mark: what a new file is written in.
rCharsetInfo Utf8CharsetInfo();

// The record for a charset name in any letter case ("utf-8", "windows-1251"): the name in
// capitals and its code page. An empty name gives the "nothing recognised" record.
rCharsetInfo CharsetInfoForName(const QString& aName, bool aHasBom = false);

// What the bytes are:
// - a byte-order mark (UTF-8, UTF-16 LE/BE, UTF-32 LE/BE) decides alone, with HasBom;
//   FF FE 00 00 is taken for UTF-32LE when the length is a multiple of 4, else for UTF-16LE;
// - a NUL byte without such a mark means binary: nothing recognised;
// - valid UTF-8 with any byte above 0x7F is UTF-8 (the detector misreads short UTF-8
//   texts as single-byte code pages), and so is text that declares UTF-8 in its first
//   1024 bytes (an HTML meta charset, a CSS @charset, an XML encoding) or that is valid
//   UTF-8 but for fewer stray bytes than it has valid multi-byte sequences;
// - anything else is the detector's verdict, ASCII for plain 7-bit text; a verdict that
//   no converter can decode counts as nothing recognised.
// Empty bytes recognise nothing.
rCharsetInfo DetectCharset(const QByteArray& aBytes);

// The encoding that reads and writes text of aCharset. Nothing recognised maps to
// windows-1252, which decodes every byte and writes each back unchanged.
TZoTextEncoding CharsetToEncoding(const rCharsetInfo& aCharset);

struct TZoDecodedText
{
    QString Text;
    // The encoding actually used, mark included: writing Text with it (EncodeText) gives
    // the original bytes back when Reversible is set.
    rCharsetInfo Charset;
    // False when the bytes held sequences the charset does not define (they read as
    // U+FFFD): a save would not reproduce them.
    bool Reversible = true;
};

// Decodes aBytes with aCharset, or with the detected charset when none is given. A
// byte-order mark found in the bytes wins over a given charset and is never part of the
// text. UTF-8 with bytes that are not UTF-8 keeps those bytes (KeepsRawBytes), so that
// its characters read right and an unchanged file is saved back byte for byte. Bytes in
// which nothing was recognised are decoded as UTF-8 when they are valid UTF-8, else as
// windows-1252; so are bytes that the detected charset cannot reproduce exactly, for the
// same reason. Empty bytes give an empty text in UTF-8.
TZoDecodedText DecodeText(const QByteArray& aBytes,
                          const std::optional<rCharsetInfo>& aCharset = std::nullopt);

// DecodeText(aBytes).Text: for downloaded files.
QString DecodeTextBytes(const QByteArray& aBytes);

// The whole file decoded as DecodeText does. Raises EZoFileError as ReadFileToBytes does.
QString ReadTextFileContent(const QString& aFileName,
                            const std::optional<rCharsetInfo>& aCharset = std::nullopt);

// True for an empty file and for a file whose charset is recognised (DetectCharset):
// false for binary files. Raises EZoFileError when the file cannot be read.
bool IsTextFile(const QString& aFileName);
// The same test for a file's whole content.
bool IsTextBytes(const QByteArray& aBytes);

struct TZoEncodedText
{
    // The byte-order mark when the charset has HasBom, then the text.
    QByteArray Bytes;
    // The code-point index of the first character the charset cannot hold (Bytes hold a
    // substitute there); -1 when every character was written as it is.
    int FirstUnrepresentable = -1;
};

// aText written in aCharset exactly as it stands (no line-end or mark changes beyond the
// mark HasBom asks for). Deciding what to do about unrepresentable characters (ASCII
// files turning into UTF-8, asking the user) is the caller's part.
TZoEncodedText EncodeText(const QString& aText, const rCharsetInfo& aCharset);
