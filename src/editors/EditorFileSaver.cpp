#include "editors/EditorFileSaver.h"

#include "foundation/ZoFileUtils.h"

#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace {
constexpr int AsciiCodePage = 20127;
} // namespace

std::optional<TEditorFileSaver::TEncoded>
TEditorFileSaver::Encode(const QString& aText, const rCharsetInfo& aCharset,
                         const std::function<bool(const QString& aQuestion)>& aAskUtf8)
{
    rCharsetInfo charset = aCharset.IsRecognised() ? aCharset : Utf8CharsetInfo();
    TZoEncodedText encoded = EncodeText(aText, charset);
    if (encoded.FirstUnrepresentable >= 0) {
        // ASCII was only ever a guess from the bytes seen so far: UTF-8 writes the same
        // bytes for them and holds everything else.
        if (charset.CodePage != AsciiCodePage) {
            // The index counts code points, not UTF-16 units.
            const char32_t code = aText.toUcs4().value(encoded.FirstUnrepresentable);
            const QString question =
                QStringLiteral("The character U+%1 at position %2 cannot be written in the "
                               "file's encoding %3.\r\n\r\nSave the file as UTF-8 instead?")
                    .arg(QString::number(uint(code), 16)
                             .toUpper()
                             .rightJustified(4, QLatin1Char('0')))
                    .arg(encoded.FirstUnrepresentable + 1)
                    .arg(charset.Name);
            if (!aAskUtf8 || !aAskUtf8(question))
                return std::nullopt;
        }
        charset = Utf8CharsetInfo();
        encoded = EncodeText(aText, charset);
    }
    return TEncoded{std::move(encoded.Bytes), charset};
}

rFileStamp TEditorFileSaver::StampOf(const QString& aFileName)
{
    rFileStamp stamp;
    struct stat st
    {};
    if (aFileName.isEmpty() || ::stat(QFile::encodeName(aFileName).constData(), &st) != 0)
        return stamp;
    stamp.Exists = true;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = qint64(st.st_size);
    stamp.ModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec);
    return stamp;
}

QString TEditorFileSaver::ResolveWriteTarget(const QString& aFileName)
{
    const QFileInfo info(aFileName);
    if (!info.isSymLink())
        return aFileName;
    // canonicalFilePath is empty for a dangling link: then the link's own target is
    // created, as an editor that opens the link and saves would expect.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

void TEditorFileSaver::WriteAtomically(const QString& aFileName, const QByteArray& aBytes)
{
    const QString target = ResolveWriteTarget(aFileName);
    QSaveFile file(target);
    // Without a writable folder there is no atomic way; writing in place could leave a
    // half-written file, which is exactly what a failed save must never do.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw EZoFileError(
            QStringLiteral("Cannot write \"%1\": %2").arg(target, file.errorString()));
    if (file.write(aBytes) != aBytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        throw EZoFileError(QStringLiteral("Cannot write \"%1\": %2").arg(target, error));
    }
    if (!file.commit())
        throw EZoFileError(
            QStringLiteral("Cannot write \"%1\": %2").arg(target, file.errorString()));
}
