// UTF-8 text that holds a few bytes which are not UTF-8 (a stray windows-1252 "é" pasted
// into a UTF-8 page) and must still come back byte for byte when it is saved.
//
// A QString cannot hold a byte, and a lone surrogate (the usual escape) does not survive
// the editor control, which keeps its text as UTF-8. So each byte that is not part of a
// valid sequence reads as one code point of the private-use block U+EF80..U+EFFF (byte
// 0x80 as U+EF80 ... 0xFF as U+EFFF; an invalid byte is never below 0x80), and writing
// turns those code points back into their bytes. A text that already holds a character of
// that block cannot use the scheme: the caller checks that writing gives the bytes back.
// Stateless; any thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

struct TZoUtf8Census
{
    // Valid sequences of two to four bytes.
    qsizetype MultiByteSequences = 0;
    // Bytes that are not part of a valid sequence.
    qsizetype InvalidBytes = 0;
};

// Counts what aBytes hold, as DecodeUtf8KeepingRawBytes reads them.
TZoUtf8Census CountUtf8(QByteArrayView aBytes);

// aBytes as UTF-8, each invalid byte as its private-use code point. A leading U+FEFF is
// kept: a byte-order mark is the caller's to remove.
QString DecodeUtf8KeepingRawBytes(QByteArrayView aBytes);

// aText as UTF-8, each code point U+EF80..U+EFFF as its byte.
QByteArray EncodeUtf8RestoringRawBytes(QStringView aText);
