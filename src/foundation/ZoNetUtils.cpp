/*
 * Recognises URLs and converts between local paths and percent-encoded file URLs, working on text
 * alone. FileUrlToPath cuts off query and fragment before PercentDecode sees the rest.
 * PathToFileUrl sends the path's UTF-8 bytes through AppendEncoded, whose byte test decides what
 * stays readable; as "?", "#" and "%" do not, an encoded path survives that cut.
 */
#include "foundation/ZoNetUtils.h"

#include "lang/ZoStrUtils.h"

#include <QByteArray>
#include <QRegularExpression>

#include <string_view>

EZoUrlDecodeError::EZoUrlDecodeError()
    : std::runtime_error("String to be decoded contains invalid % escape sequence")
{}

bool IsUrl(const QString& aValue)
{
    if (aValue.trimmed().isEmpty())
        return false;
    // One compiled pattern per thread: a QRegularExpression is reentrant, not thread-safe.
    thread_local const QRegularExpression urlRegEx(
        QStringLiteral(R"(\b(https?|file)://[-A-Za-z0-9+&@#/%?=~_|!:,.;]*[-A-Za-z0-9+&@#/%=~_|])"));
    return urlRegEx.match(aValue).hasMatch();
}

bool IsFileUrl(const QString& aUrl)
{
    return aUrl.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive);
}

QString StripUrlQuery(const QString& aUrl)
{
    const qsizetype question = aUrl.indexOf(u'?');
    return question > 0 ? aUrl.left(question) : aUrl;
}

QString ExtractUrlFileName(const QString& aUrl)
{
    // The query goes first: it may hold "/" of its own ("?next=/a/b").
    const QString url = StripUrlQuery(aUrl);
    const qsizetype slash = url.lastIndexOf(u'/');
    return slash < 0 ? QString() : url.mid(slash + 1);
}


// Gathers bytes and converts them only at the end, because one character may span several escapes:
// "%C3%A9" is a single "é".
static QString PercentDecode(QStringView aText)
{
    const QByteArray utf8 = aText.toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype k = 0; k < utf8.size(); ++k) {
        if (utf8.at(k) != '%') {
            bytes.append(utf8.at(k));
            continue;
        }
        // A digit missing at the end of the text counts as -1, so "%4" fails like "%4g".
        const int high = k + 1 < utf8.size() ? HexDigitValue(static_cast<unsigned char>(utf8.at(k + 1))) : -1;
        const int low = k + 2 < utf8.size() ? HexDigitValue(static_cast<unsigned char>(utf8.at(k + 2))) : -1;
        if (high < 0 || low < 0)
            throw EZoUrlDecodeError();
        bytes.append(char(high * 16 + low));
        // Steps over both digits, so decoded text is not decoded again: "%2541" gives "%41".
        k += 2;
    }
    return QString::fromUtf8(bytes);
}

QString FileUrlToPath(const QString& aUrl)
{
    if (!IsFileUrl(aUrl))
        return QString();
    // "file://" goes, the third "/" is the path's root.
    QStringView path = QStringView(aUrl).mid(7);
    for (qsizetype k = 0; k < path.size(); ++k) {
        if (path.at(k) == u'?' || path.at(k) == u'#') {
            path = path.left(k);
            break;
        }
    }
    return PercentDecode(path);
}

// The bytes of a non-ASCII character fail both the ranges and the list, so they get encoded.
static bool IsPlainPathByte(char aCh)
{
    if ((aCh >= 'a' && aCh <= 'z') || (aCh >= 'A' && aCh <= 'Z') || (aCh >= '0' && aCh <= '9'))
        return true;
    return std::string_view("!$&'()*+,-./:;=@_~").find(aCh) != std::string_view::npos;
}

static bool IsUriComponentByte(char aCh)
{
    if ((aCh >= 'a' && aCh <= 'z') || (aCh >= 'A' && aCh <= 'Z') || (aCh >= '0' && aCh <= '9'))
        return true;
    return aCh == '-' || aCh == '.' || aCh == '_' || aCh == '~';
}

static void AppendEncoded(QByteArray& aOut, const QByteArray& aBytes, bool (*aKeep)(char))
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    for (const char ch : aBytes) {
        if (aKeep(ch)) {
            aOut.append(ch);
        } else {
            // Where char is signed, a byte from 0x80 up would shift to a negative index without
            // this cast; C3 gives 12 and 3, hence "%C3".
            const auto byte = static_cast<unsigned char>(ch);
            aOut.append('%').append(hexDigits[byte >> 4]).append(hexDigits[byte & 0x0F]);
        }
    }
}

QString PathToFileUrl(const QString& aPath, bool aEncodeAgain)
{
    if (aPath.isEmpty())
        return QString();

    QByteArray url;
    if (aPath.startsWith(u'/')) {
        url = "file://";
    } else {
        // A relative reference whose first segment holds ":" would read as a scheme.
        const qsizetype slash = aPath.indexOf(u'/');
        // Without a "/" the position is -1 and left() returns the whole text: "a:b" becomes
        // "./a:b", while "a/b:c" needs no prefix.
        if (aPath.left(slash).contains(u':'))
            url = "./";
    }
    AppendEncoded(url, aPath.toUtf8(), IsPlainPathByte);

    // The "%" signs of the first pass are encoded too: "/a b" ends as "file%3A%2F%2F%2Fa%2520b".
    if (aEncodeAgain) {
        QByteArray again;
        AppendEncoded(again, url, IsUriComponentByte);
        url = again;
    }
    return QString::fromLatin1(url);
}
