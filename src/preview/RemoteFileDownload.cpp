/*
 * Downloads one web file into memory, under a time limit and a size cap, and hands the decoded
 * text or an error to a callback. Start sends a request; arriving data is collected, and the end
 * of a reply leads either to a further request for a redirect or to the result. A null FReply
 * means no transfer is current, which the handlers test after any step that may have failed. The
 * callback is taken out of its member before it is called, so one Start reports at most once. A
 * separate function derives a file name from the address.
 */
#include "preview/RemoteFileDownload.h"

#include "foundation/ZoFileEncodingUtils.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

#include <utility>

namespace {

constexpr qint64 ReadBufferBytes = 1024 * 1024;

bool IsWebScheme(const QUrl& aUrl)
{
    const QString scheme = aUrl.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Takes the name with or without an opening quote: text/css; charset="utf-8" gives utf-8. Empty
// when the header names none.
QString CharsetOfContentType(const QString& aContentType)
{
    static const QRegularExpression charset(
        QStringLiteral(R"re(;\s*charset\s*=\s*"?([A-Za-z0-9._:+-]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = charset.match(aContentType);
    return m.hasMatch() ? m.captured(1) : QString();
}

// A style sheet may name its own encoding in its first bytes.
QString CharsetRuleOf(const QByteArray& aBody)
{
    static const QRegularExpression rule(
        QStringLiteral(R"re(^@charset "([A-Za-z0-9._:+-]{1,40})";)re"));
    // Latin-1 maps each byte to one character, so no byte can upset the match. The longest rule
    // accepted is 10 + 40 + 2 = 52 characters, which fits in the 64 bytes looked at.
    const auto m = rule.match(QString::fromLatin1(aBody.left(64)));
    return m.hasMatch() ? m.captured(1) : QString();
}

bool HasBom(const QByteArray& aBody)
{
    return aBody.startsWith("\xEF\xBB\xBF") || aBody.startsWith("\xFF\xFE") ||
           aBody.startsWith("\xFE\xFF");
}

} // namespace

TRemoteFileDownload::TRemoteFileDownload(QObject* aParent)
    : QObject(aParent), FManager(new QNetworkAccessManager(this)), FDeadline(new QTimer(this))
{
    FDeadline->setSingleShot(true);
    connect(FDeadline, &QTimer::timeout, this, [this] {
        Fail(QStringLiteral("The server did not send the file within %1 seconds.")
                 .arg(FTimeoutMs / 1000.0));
    });
}

TRemoteFileDownload::~TRemoteFileDownload()
{
    Abort();
}

// Drops the transfer without calling the callback. The reply is disconnected before abort(), which
// emits finished at once and would otherwise run OnFinished in the middle of this. It is deleted
// later because this may run inside one of its own signals.
void TRemoteFileDownload::Abort()
{
    FDeadline->stop();
    FDone = nullptr;
    if (QNetworkReply* reply = FReply) {
        FReply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    FBody.clear();
}

void TRemoteFileDownload::Start(const QString& aUrl, TDone aDone)
{
    // A download still running is given up silently: its callback is never called.
    Abort();
    FDone = std::move(aDone);
    FRedirects = 0;
    FCurrentUrl = QUrl(aUrl);
    if (!FCurrentUrl.isValid() || !IsWebScheme(FCurrentUrl) || FCurrentUrl.host().isEmpty()) {
        // Reports before Start returns, so the caller must be ready for the callback by then.
        Finish({false, {}, QStringLiteral("Only http and https files can be downloaded.")});
        return;
    }
    SendRequest();
    // Started once per download and not per request, so the limit covers all redirects together.
    FDeadline->start(FTimeoutMs);
}

void TRemoteFileDownload::SendRequest()
{
    QNetworkRequest request(FCurrentUrl);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Vantle"));
    request.setRawHeader("Accept-Charset", "utf-8");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects are followed here, each hop checked: Qt's own policies would follow one to
    // any scheme it knows.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    FBody.clear();
    // Room for the largest body at once: growing by doubling would hold the old and the new
    // copy together near the cap. Pages never written to take no memory.
    FBody.reserve(MaxBytes);
    FReply = FManager->get(request);
    // Qt's network thread otherwise reads on however fast the server sends, whatever this
    // side has taken: the cap would then hold for our copy only.
    FReply->setReadBufferSize(ReadBufferBytes);
    connect(FReply, &QNetworkReply::readyRead, this, &TRemoteFileDownload::OnReadyRead);
    connect(FReply, &QNetworkReply::finished, this, &TRemoteFileDownload::OnFinished);
}

// Expects the previous reply to be detached already, since SendRequest overwrites FReply. Relative
// targets are resolved first: b.css seen from /css/a.css becomes /css/b.css.
bool TRemoteFileDownload::FollowRedirect(const QUrl& aTarget)
{
    const QUrl from = FCurrentUrl;
    const QUrl to = from.resolved(aTarget);
    // Counted before the test, so exactly MaxRedirects hops are followed and the next one fails.
    if (++FRedirects > MaxRedirects) {
        Fail(QStringLiteral("The server redirected more than %1 times.").arg(MaxRedirects));
        return false;
    }
    // A move from http to https is followed, but not one from https back to http.
    if (!IsWebScheme(to) || (from.scheme().toLower() == QLatin1String("https") &&
                             to.scheme().toLower() != QLatin1String("https"))) {
        Fail(QStringLiteral("The server redirected to %1, which is not followed.")
                 .arg(to.toDisplayString()));
        return false;
    }
    FCurrentUrl = to;
    SendRequest();
    return true;
}

void TRemoteFileDownload::OnReadyRead()
{
    if (!FReply)
        return;
    const qint64 declared = FReply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // A missing length header reads as 0 and leaves the decision to the bytes received. Testing
    // before readAll keeps FBody from ever passing the cap; a file of exactly MaxBytes is
    // accepted.
    if (declared > MaxBytes || FBody.size() + FReply->bytesAvailable() > MaxBytes) {
        Fail(QStringLiteral("The file is larger than %1 MiB.").arg(MaxBytes / (1024 * 1024)));
        return;
    }
    FBody += FReply->readAll();
}

void TRemoteFileDownload::OnFinished()
{
    if (!FReply)
        return;
    // Collects what arrived since the last readyRead. It may fail on the cap, and Abort then
    // clears FReply, hence the second test.
    OnReadyRead();
    if (!FReply)
        return; // too large: already reported
    QNetworkReply* reply = FReply;
    // Detached before anything is reported, so an Abort from here on leaves this reply alone; the
    // local pointer stays valid until control returns to the event loop.
    FReply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl location = QUrl::fromEncoded(reply->rawHeader("Location"));
    if (status >= 300 && status < 400 && location.isValid() && !location.isEmpty()) {
        FollowRedirect(location);
        return;
    }
    // Without an HTTP answer, such as a lost connection, status is 0 and the network error's own
    // text is used.
    if (reply->error() != QNetworkReply::NoError || status >= 400) {
        const QString reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        Finish({false,
                {},
                status >= 400 ? QStringLiteral("The server answered %1 %2.").arg(status).arg(reason)
                              : reply->errorString()});
        return;
    }
    // Moved out first because Finish clears FBody.
    const QByteArray body = std::exchange(FBody, {});
    if (body.isEmpty()) {
        Finish({false, {}, QStringLiteral("The downloaded file is empty.")});
        return;
    }
    Finish(
        {true, DecodeBody(body, reply->header(QNetworkRequest::ContentTypeHeader).toString()), {}});
}

void TRemoteFileDownload::Fail(const QString& aError)
{
    // Taken before Abort, which would discard it; the callback then runs with the transfer already
    // torn down.
    TDone done = std::exchange(FDone, nullptr);
    Abort();
    if (done)
        done({false, {}, aError});
}

void TRemoteFileDownload::Finish(TRemoteDownloadResult aResult)
{
    FDeadline->stop();
    FBody.clear();
    if (TDone done = std::exchange(FDone, nullptr))
        done(aResult);
}

// A byte order mark outranks both names, then the header comes before the sheet's own rule. A name
// that is not recognised is passed over, so an unknown header charset still lets the rule decide.
QString TRemoteFileDownload::DecodeBody(const QByteArray& aBody, const QString& aContentType)
{
    if (!HasBom(aBody)) {
        for (const QString& name : {CharsetOfContentType(aContentType), CharsetRuleOf(aBody)}) {
            if (name.isEmpty())
                continue;
            const rCharsetInfo charset = CharsetInfoForName(name);
            if (charset.IsRecognised())
                return DecodeText(aBody, charset).Text;
        }
    }
    return DecodeTextBytes(aBody);
}

QString ProposedDownloadFileName(const QString& aUrl, const QString& aContentType)
{
    const QUrl url(aUrl);
    const QString path = url.path(QUrl::FullyEncoded);
    const QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    QString name = QUrl::fromPercentEncoding(segment.toUtf8());
    name.remove(QLatin1Char('/'));
    name.remove(QChar(0));
    qsizetype dots = 0;
    while (dots < name.size() && name.at(dots) == QLatin1Char('.'))
        ++dots;
    // Done after the slashes are gone: ..%2Fx becomes ..x and then x. A name of dots alone ends up
    // empty and takes the default below.
    name.remove(0, dots);
    if (name.isEmpty()) {
        const QString ext = aContentType == QLatin1String("css")  ? QStringLiteral("css")
                            : aContentType == QLatin1String("js") ? QStringLiteral("js")
                                                                  : QStringLiteral("txt");
        return QStringLiteral("download.") + ext;
    }
    constexpr qsizetype MaxNameBytes = 255;
    if (name.toUtf8().size() <= MaxNameBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // An ending of up to 16 characters, dot included, survives the cut. For 300 letters a and
    // .css, room is 255 - 4 = 251, and the result has 255 bytes.
    const QString ext = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    const QString base = name.left(name.size() - ext.size());
    const qsizetype room = MaxNameBytes - ext.toUtf8().size();
    // Whole characters only, counted by their UTF-8 length.
    qsizetype bytes = 0;
    qsizetype keep = 0;
    while (keep < base.size()) {
        // A surrogate pair is measured and kept as one character, so the cut never splits it.
        const bool pair = base.at(keep).isHighSurrogate() && keep + 1 < base.size() &&
                          base.at(keep + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(base.at(keep), base.at(keep + 1))
                                : base.at(keep).unicode();
        const qsizetype length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        // May leave room unused: with 251 bytes and two-byte letters, 125 letters fill 250 and the
        // next does not fit.
        if (bytes + length > room)
            break;
        bytes += length;
        keep += pair ? 2 : 1;
    }
    return base.left(keep) + ext;
}
