#include "foundation/ZoTextEncoding.h"

#include "lang/ZoStrUtils.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>

#include <iconv.h>

// Qt strips a leading U+FEFF unless told not to; the caller has already taken any mark off,
// so a second U+FEFF belongs to the text and must survive a load and save.
static constexpr auto QtDecoderFlags =
    QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless;
static constexpr auto QtEncoderFlags = QStringConverter::Flag::Stateless;

struct TIconvCloser
{
    void operator()(void* aHandle) const { ::iconv_close(static_cast<iconv_t>(aHandle)); }
};
using TIconvHandle = std::unique_ptr<void, TIconvCloser>;

static TIconvHandle OpenIconv(const QString& aTo, const QString& aFrom)
{
    const iconv_t handle = ::iconv_open(aTo.toLatin1().constData(), aFrom.toLatin1().constData());
    if (handle == reinterpret_cast<iconv_t>(-1))
        return {};
    return TIconvHandle(handle);
}

// Runs aHandle over aInput. A sequence the converter rejects (or a truncated one at the
// end) is replaced by aSubstitute and skipped: aSkip tells how many input bytes it spans.
template <typename TSkip>
static QByteArray RunIconv(void* aHandle, QByteArrayView aInput, std::string_view aSubstitute,
                           TSkip aSkip)
{
    const auto handle = static_cast<iconv_t>(aHandle);
    QByteArray out;
    out.resize(aInput.size() * 2 + 16);
    qsizetype used = 0;

    char* in = const_cast<char*>(aInput.data()); // iconv's signature, never written through
    size_t inLeft = size_t(aInput.size());
    const auto grow = [&](qsizetype aAtLeast) {
        if (out.size() - used < aAtLeast)
            out.resize(std::max(out.size() * 2, used + aAtLeast));
    };
    // One call per step; a null input flushes the shift state back to the initial one
    // (ISO-2022, HZ), which the last step must do.
    const auto step = [&](bool aFlush) {
        char* outPtr = out.data() + used;
        size_t outLeft = size_t(out.size() - used);
        const size_t result = aFlush ? ::iconv(handle, nullptr, nullptr, &outPtr, &outLeft)
                                     : ::iconv(handle, &in, &inLeft, &outPtr, &outLeft);
        const int err = errno;
        used = outPtr - out.data();
        return result != size_t(-1) ? 0 : err;
    };
    while (inLeft > 0) {
        const int err = step(false);
        if (err == 0)
            continue;
        if (err == E2BIG) {
            grow(out.size());
            continue;
        }
        grow(qsizetype(aSubstitute.size()));
        std::copy(aSubstitute.begin(), aSubstitute.end(), out.data() + used);
        used += qsizetype(aSubstitute.size());
        const size_t skip = std::max<size_t>(1, std::min(inLeft, aSkip(in, inLeft)));
        in += skip;
        inLeft -= skip;
        ::iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    while (step(true) == E2BIG)
        grow(out.size());
    out.resize(used);
    return out;
}

TZoTextEncoding::TZoTextEncoding(const QString& aCharsetName) : FName(aCharsetName)
{
    const QByteArray name = aCharsetName.toLatin1();
    if (name.isEmpty())
        return;
    if (QStringDecoder(name.constData()).isValid() && QStringEncoder(name.constData()).isValid())
        FBackend = TBackend::Qt;
    else if (OpenIconv(QStringLiteral("UTF-8"), aCharsetName) &&
             OpenIconv(aCharsetName, QStringLiteral("UTF-8")))
        FBackend = TBackend::Iconv;
}

QString TZoTextEncoding::Decode(QByteArrayView aBytes) const
{
    switch (FBackend) {
    case TBackend::None:
        return {};
    case TBackend::Qt: {
        QStringDecoder decoder(FName.toLatin1().constData(), QtDecoderFlags);
        return decoder.decode(aBytes);
    }
    case TBackend::Iconv: {
        const TIconvHandle handle = OpenIconv(QStringLiteral("UTF-8"), FName);
        if (!handle)
            return {};
        const QByteArray utf8 = RunIconv(handle.get(), aBytes, "\xEF\xBF\xBD",
                                         [](const char*, size_t) { return size_t(1); });
        // Not QString::fromUtf8, which drops a leading U+FEFF.
        QStringDecoder utf8Decoder(QStringConverter::Utf8, QtDecoderFlags);
        return utf8Decoder.decode(utf8);
    }
    }
    return {};
}

QByteArray TZoTextEncoding::Encode(QStringView aText) const
{
    switch (FBackend) {
    case TBackend::None:
        return {};
    case TBackend::Qt: {
        QStringEncoder encoder(FName.toLatin1().constData(), QtEncoderFlags);
        return encoder.encode(aText);
    }
    case TBackend::Iconv: {
        const TIconvHandle handle = OpenIconv(FName, QStringLiteral("UTF-8"));
        if (!handle)
            return {};
        const QByteArray utf8 = aText.toUtf8();
        return RunIconv(handle.get(), utf8, "?", [](const char* aAt, size_t aLeft) {
            const std::string_view rest(aAt, aLeft);
            return size_t(Utf8NextCharStart(rest, 0));
        });
    }
    }
    return {};
}

QByteArray TZoTextEncoding::ByteOrderMark() const
{
    const QString name = FName.toUpper();
    if (name == u"UTF-8")
        return QByteArray("\xEF\xBB\xBF", 3);
    if (name == u"UTF-16LE")
        return QByteArray("\xFF\xFE", 2);
    if (name == u"UTF-16BE")
        return QByteArray("\xFE\xFF", 2);
    if (name == u"UTF-32LE")
        return QByteArray("\xFF\xFE\x00\x00", 4);
    if (name == u"UTF-32BE")
        return QByteArray("\x00\x00\xFE\xFF", 4);
    return {};
}
