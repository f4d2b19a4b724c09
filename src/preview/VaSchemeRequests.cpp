/*
 * Turns a URL, and what the caller found out about its request, into a TVaResourceAnswer: a body
 * with its MIME type, or a kind that tells why there is none. AnswerTessFile asks the editors
 * first and falls back on ServeDiskFile; AnswerTessHost picks an operation by the last part of the
 * path and reuses AnswerTessFile for sheets. PassValue writes the header that IsPassed and
 * JudgedSiteRoot read back, so these three must agree on its form: the token, then optionally a
 * space and the encoded site root. An answer returned untouched keeps the default kind of its
 * type.
 */
#include "preview/VaSchemeRequests.h"

#include "foundation/ParsedSourceSize.h"
#include "foundation/ZoNetUtils.h"
#include "interfaces/IEditorContentService.h"
#include "preview/VaSiteScope.h"
#include "preview/VaTessUrls.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QUrlQuery>

#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Utf8Charset = "; charset=utf-8";

bool IsValidUtf8(const QByteArray& aBytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(aBytes); // the decoding happens in this conversion
    return !decoder.hasError();
}

// inherits follows the parent types of the MIME database, so a type derived from a listed one
// counts as text too.
bool IsTextMimeType(const QMimeType& aType)
{
    static const char* const textTypes[] = {"application/javascript", "application/json",
                                            "application/xml", "image/svg+xml",
                                            "application/xhtml+xml"};
    if (aType.inherits(QStringLiteral("text/plain")) ||
        aType.name().startsWith(QLatin1String("text/")))
        return true;
    for (const char* name : textTypes) {
        if (aType.inherits(QLatin1String(name)))
            return true;
    }
    return false;
}

// The dot stays and case is dropped: "Page.HTML" gives ".html". Callers pass a bare file name, or
// a dot in a folder's name could be taken for the extension's.
QString ExtensionOf(const QString& aName)
{
    const qsizetype dot = aName.lastIndexOf(u'.');
    return dot < 0 ? QString() : aName.mid(dot).toLower();
}

} // namespace

// An initiator without a scheme, such as the empty QUrl the program passes for its own reads, is
// not refused.
bool TVaSchemeRequests::IsRefusedInitiator(const QUrl& aInitiator)
{
    const QString scheme = aInitiator.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool TVaSchemeRequests::IsTooLargeToProcess(const QString& aText)
{
    // A UTF-16 unit is one to three bytes in UTF-8 (a surrogate pair four for two units):
    // the bounds decide most texts without a pass over them.
    const qint64 units = aText.size();
    // Upper bound: even at three bytes for each unit the text fits.
    if (IsParsedSourceSize(units * 3))
        return false;
    // Lower bound: even as pure ASCII the text is too long.
    if (!IsParsedSourceSize(units))
        return true;
    qint64 bytes = 0;
    for (const QChar c : aText) {
        const char16_t code = c.unicode();
        // Surrogates must be told apart, as their codes lie above 0x800 and would count three
        // bytes each. "a", "é" and "€" count 1, 2 and 3.
        bytes += code < 0x80 ? 1 : code < 0x800 || c.isSurrogate() ? 2 : 3;
    }
    return !IsParsedSourceSize(bytes);
}

bool TVaSchemeRequests::IsTooLargeToProcess(const QByteArray& aUtf8)
{
    return !IsParsedSourceSize(aUtf8.size());
}

// Goes by the name in the URL alone; an extension not listed, or none, is shown as a page. The
// charset is certain here, as the editors' texts are served as UTF-8.
QByteArray TVaSchemeRequests::EditorTextMimeType(const QString& aUrl)
{
    const QString ext = ExtensionOf(ExtractUrlFileName(aUrl));
    QByteArray type = "text/html";
    if (ext == QLatin1String(".css"))
        type = "text/css";
    else if (ext == QLatin1String(".js") || ext == QLatin1String(".mjs"))
        type = "application/javascript";
    else if (ext == QLatin1String(".json"))
        type = "application/json";
    else if (ext == QLatin1String(".xml"))
        type = "application/xml";
    else if (ext == QLatin1String(".svg")) // an image open in the text editor still shows
        type = "image/svg+xml";
    return type + Utf8Charset;
}

// The page extensions are matched before the MIME database is asked, so that a .php file shows as
// a page. The charset is named only when the bytes really are UTF-8; a text in another encoding
// goes out without one, and the browser has to find it out.
QByteArray TVaSchemeRequests::DiskFileMimeType(const QString& aPath, const QByteArray& aBytes)
{
    static const QLatin1String htmlExts[] = {QLatin1String(".html"), QLatin1String(".htm"),
                                             QLatin1String(".xhtml"), QLatin1String(".php"),
                                             QLatin1String(".phtml")};
    const QString ext = ExtensionOf(aPath.mid(aPath.lastIndexOf(u'/') + 1));
    QByteArray type;
    bool isText = false;
    for (const QLatin1String& htmlExt : htmlExts) {
        if (ext == htmlExt) {
            type = "text/html";
            isText = true;
        }
    }
    if (type.isEmpty()) {
        const QMimeType mime =
            QMimeDatabase().mimeTypeForFile(aPath, QMimeDatabase::MatchExtension);
        type = mime.isDefault() ? QByteArray("application/octet-stream") : mime.name().toLatin1();
        isText = !mime.isDefault() && IsTextMimeType(mime);
    }
    return isText && IsValidUtf8(aBytes) ? type + Utf8Charset : type;
}

TVaResourceAnswer TVaSchemeRequests::ServeText(const QString& aText, const QByteArray& aMimeType)
{
    TVaResourceAnswer answer;
    answer.Kind = TVaResourceAnswer::akServe;
    answer.MimeType = aMimeType;
    answer.Body = aText.toUtf8();
    return answer;
}

TVaResourceAnswer TVaSchemeRequests::ServeText(const QByteArray& aUtf8, const QByteArray& aMimeType)
{
    TVaResourceAnswer answer;
    answer.Kind = TVaResourceAnswer::akServe;
    answer.MimeType = aMimeType;
    answer.Body = aUtf8;
    return answer;
}

// A path that is no regular file, or is over the size limit, leaves the default kind; a file that
// cannot be opened gives akDenied. An empty aJudgedSiteRoot means that the path is opened without
// being judged again.
TVaResourceAnswer TVaSchemeRequests::ServeDiskFile(const QString& aPath,
                                                   const QString& aJudgedSiteRoot)
{
    TVaResourceAnswer answer;
    const QFileInfo info(aPath);
    if (!info.isFile() || info.size() > MaxDiskFileBytes)
        return answer;
    QFile file;
    if (aJudgedSiteRoot.isEmpty()) {
        file.setFileName(aPath);
        if (!file.open(QIODevice::ReadOnly)) {
            answer.Kind = TVaResourceAnswer::akDenied;
            return answer;
        }
    } else {
        // The path resolved now, opened without following a last symlink, and the file
        // opened found where it was judged to be: any link swapped in meanwhile is refused.
        const QString resolved = TVaSiteScope::ResolvedPath(aPath);
        // O_NOFOLLOW guards only the last part of the path; a folder swapped higher up is caught
        // by the comparison below. O_NONBLOCK keeps the open from waiting on a pipe without a
        // writer, which S_ISREG then turns away.
        const int fd = TVaSiteScope::IsInside(resolved, aJudgedSiteRoot)
                           ? ::open(QFile::encodeName(resolved).constData(),
                                    O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)
                           : -1;
        struct stat opened
        {};
        // The link under /proc/self/fd names where the opened file really lies, whatever the path
        // has come to mean since it was resolved.
        const bool same =
            fd >= 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget() == resolved;
        if (!same) {
            if (fd >= 0)
                ::close(fd);
            answer.Kind = TVaResourceAnswer::akDenied;
            return answer;
        }
        // From a successful open on, the QFile owns the descriptor and closes it; on failure it is
        // still ours to close.
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            answer.Kind = TVaResourceAnswer::akDenied;
            return answer;
        }
    }
    // One byte more than allowed is asked for, so that a file grown since the size check shows
    // itself and is not served cut short.
    answer.Body = file.read(MaxDiskFileBytes + 1);
    if (answer.Body.size() > MaxDiskFileBytes) {
        answer.Body.clear();
        return answer;
    }
    answer.Kind = TVaResourceAnswer::akServe;
    answer.MimeType = DiskFileMimeType(aPath, answer.Body);
    return answer;
}

namespace {

// Header names are compared without regard to case, which a plain lookup in the map would not do.
// A missing header gives an empty value.
QByteArray HeaderValue(const QMap<QByteArray, QByteArray>& aHeaders, const char* aName)
{
    for (auto it = aHeaders.begin(); it != aHeaders.end(); ++it) {
        if (it.key().compare(aName, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return QByteArray();
}

// Sixteen bytes from the system's generator, filled as four 32-bit numbers, give 32 hex digits.
// Hex holds no space, which the pass header needs as its separator.
QByteArray RandomToken()
{
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          bytes.size() / int(sizeof(quint32)));
    return bytes.toHex();
}

} // namespace

const QByteArray& TVaSchemeRequests::PassToken()
{
    static const QByteArray token = RandomToken();
    return token;
}

// The token must stand alone or be followed by a space; a longer word that merely starts with it
// does not pass.
bool TVaSchemeRequests::IsPassed(const QMap<QByteArray, QByteArray>& aHeaders)
{
    const QByteArray value = HeaderValue(aHeaders, PassHeader);
    return value == PassToken() || value.startsWith(PassToken() + ' ');
}

// Percent-encoding keeps the root within one plain ASCII header value: "/home/u/my site" becomes
// "%2Fhome%2Fu%2Fmy%20site".
QByteArray TVaSchemeRequests::PassValue(const QString& aJudgedSiteRoot)
{
    return aJudgedSiteRoot.isEmpty() ? PassToken()
                                     : PassToken() + ' ' + QUrl::toPercentEncoding(aJudgedSiteRoot);
}

QString TVaSchemeRequests::JudgedSiteRoot(const QMap<QByteArray, QByteArray>& aHeaders)
{
    const QByteArray value = HeaderValue(aHeaders, PassHeader);
    if (!value.startsWith(PassToken() + ' '))
        return QString();
    return QUrl::fromPercentEncoding(value.mid(PassToken().size() + 1));
}

// A token of its own, so that a request marked as passed does not thereby count as a host read.
const QByteArray& TVaSchemeRequests::HostReadToken()
{
    static const QByteArray token = RandomToken();
    return token;
}

bool TVaSchemeRequests::IsHostRead(const QMap<QByteArray, QByteArray>& aHeaders)
{
    return HeaderValue(aHeaders, "Accept").contains("vantle=" + HostReadToken());
}

TVaResourceAnswer TVaSchemeRequests::AnswerTessFile(const QString& aUrl, const QUrl& aInitiator,
                                                    bool aPassed, IEditorContentService* aService,
                                                    const QString& aJudgedSiteRoot)
{
    TVaResourceAnswer answer;
    if (!aPassed || IsRefusedInitiator(aInitiator)) {
        answer.Kind = TVaResourceAnswer::akDenied;
        return answer;
    }
    const QString path = LocalPathOfUrl(aUrl);
    if (path.isEmpty())
        return answer;
    if (aService) {
        try {
            if (aService->IsFileLoadedInEditor(path)) {
                // As UTF-8, the form editors publish and the browser reads: a page of
                // megabytes is served without being converted twice.
                QByteArray text = aService->GetEditorTextUtf8ByFileName(path, false);
                // The text is first fetched with false to learn its size, and fetched again with
                // true only when it is small enough to process; a larger one goes out as first
                // fetched.
                if (!IsTooLargeToProcess(text))
                    text = aService->GetEditorTextUtf8ByFileName(path, true);
                return ServeText(text, EditorTextMimeType(aUrl));
            }
        } catch (const std::exception&) {
            // The editors cannot be asked: the disk is the best answer left.
        }
    }
    return ServeDiskFile(path, aJudgedSiteRoot);
}

TVaResourceAnswer TVaSchemeRequests::AnswerTessHost(const QString& aUrl, const QUrl& aInitiator,
                                                    bool aHostRead, IEditorContentService* aService)
{
    TVaResourceAnswer answer;
    if (IsRefusedInitiator(aInitiator)) {
        answer.Kind = TVaResourceAnswer::akDenied;
        return answer;
    }
    const QUrl url(aUrl);
    const QString op = url.path().mid(url.path().lastIndexOf(u'/') + 1);
    const QUrlQuery query(url);
    const QByteArray plainText = "text/plain" + Utf8Charset;
    // An operation that returns editor or file text has to be listed here, or it would be answered
    // without the host read being asked for.
    const bool readsText = op == QLatin1String("GetEditorText") ||
                           op == QLatin1String("JsGetEditorTextByFileName") ||
                           op == QLatin1String("GetSheetText");
    if (readsText && !aHostRead) {
        // A page's own script: the editors' texts are no page's to read.
        answer.Kind = TVaResourceAnswer::akDenied;
        return answer;
    }
    try {
        if (op == QLatin1String("GetEditorText")) {
            bool ok = false;
            const qint64 id =
                query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded).toLongLong(&ok);
            if (!ok)
                return answer;
            // Only the operations that call the service directly fail without one; GetSheetText
            // still reads the disk through AnswerTessFile.
            if (!aService) {
                answer.Kind = TVaResourceAnswer::akFailed;
                return answer;
            }
            return ServeText(aService->GetEditorTextUtf8ById(id, false), plainText);
        }
        if (op == QLatin1String("GetSheetText")) {
            // A sheet the page shows from outside its site: the browser keeps its rules from
            // every script of the page, the inspector's too.
            const QString path =
                LocalPathOfUrl(query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded));
            if (path.isEmpty())
                return answer;
            TVaResourceAnswer sheet =
                AnswerTessFile(PathToTessFileUrl(path), QUrl(), true, aService);
            // Denied and other unserved answers are handed on as they are.
            if (sheet.Kind == TVaResourceAnswer::akServe)
                sheet.MimeType = plainText;
            return sheet;
        }
        if (op == QLatin1String("JsGetEditorTextByFileName")) {
            const QString file = query.queryItemValue(QStringLiteral("file"), QUrl::FullyDecoded);
            if (!aService) {
                answer.Kind = TVaResourceAnswer::akFailed;
                return answer;
            }
            return ServeText(aService->GetEditorTextUtf8ByFileName(file, false), plainText);
        }
    } catch (const std::exception&) {
        answer.Kind = TVaResourceAnswer::akFailed;
        return answer;
    }
    // Any other operation gets an empty page, with no host read needed.
    return ServeText(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                                    "<body></body></html>"),
                     "text/html" + Utf8Charset);
}

QString TVaSchemeRequests::RedirectForFileRequest(const QString& aUrl,
                                                  IEditorContentService* aService)
{
    if (!aService || !IsAnyFileUrl(aUrl))
        return QString();
    const QString path = LocalPathOfUrl(aUrl);
    if (path.isEmpty())
        return QString();
    try {
        if (!aService->IsFileLoadedInEditor(path))
            return QString();
        // The reload parameter stays: the sheet's new text must not come from the cache.
        const qsizetype query = aUrl.indexOf(u'?');
        // Everything from the '?' on is kept, a fragment behind it included: "?t=1#x" is appended
        // whole.
        return PathToTessFileUrl(path) + (query < 0 ? QString() : aUrl.mid(query));
    } catch (const std::exception&) {
        return QString();
    }
}
