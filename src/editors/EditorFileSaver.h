// Writing an editor's text to disk so that a failure leaves the file as it was: the bytes
// go to a temporary file beside the target, which replaces the target only once it is
// complete. A symlink is followed, so the link stays a link and its target gets the text;
// the target's permissions are kept.
#pragma once

#include "foundation/ZoFileEncodingUtils.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

// What identifies one state of a file on disk: a change by any program moves at least one
// of these, while our own later notice of a save finds them unchanged.
struct rFileStamp
{
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    qint64 Size = -1;
    qint64 ModifiedNs = 0;

    bool operator==(const rFileStamp& aOther) const = default;
};

class TEditorFileSaver
{
public:
    // What a save writes: the text's bytes and the encoding they are in.
    struct TEncoded
    {
        QByteArray Bytes;
        rCharsetInfo Charset;
    };
    // aText in aCharset (UTF-8 when aCharset is not recognised). A character that encoding
    // cannot hold turns the save to UTF-8, after aAskUtf8 agreed with the question it is
    // given (never asked for ASCII, which was only a guess); nullopt when it refused.
    static std::optional<TEncoded> Encode(const QString& aText, const rCharsetInfo& aCharset,
                                          const std::function<bool(const QString& aQuestion)>& aAskUtf8);
    // The stamp of aFileName (symlinks followed); Exists is false when it cannot be read.
    static rFileStamp StampOf(const QString& aFileName);
    // The path a write of aFileName must replace: a symlink's final target, else aFileName.
    static QString ResolveWriteTarget(const QString& aFileName);
    // Writes aBytes exactly as they are. Raises EZoFileError and leaves the old file in
    // place when anything goes wrong.
    static void WriteAtomically(const QString& aFileName, const QByteArray& aBytes);
};
