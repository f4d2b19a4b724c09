// Downloading a remote style sheet or script for editing: one GET over http or https, run by
// Qt's network stack on the UI thread's event loop, so nothing blocks and the owner can
// abort at any time (deleting the download aborts it, and its callback never runs then).
//
// Rules that keep a hostile or broken server from hurting the program: only http and https,
// also for redirects (at most MaxRedirects, never from https down to http, never to file:);
// the whole download within the time limit; the body capped at MaxBytes while it streams
// (a larger one is refused, not truncated); no cache, TLS errors never ignored. The text is
// decoded with the charset of the Content-Type header, else by its byte-order mark, its
// @charset rule or detection.
#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QTimer;

struct TRemoteDownloadResult
{
    bool Ok = false;
    QString Text;
    // Why it failed, for the user; empty when Ok.
    QString Error;
};

class TRemoteFileDownload final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 MaxBytes = 32 * 1024 * 1024;
    static constexpr int DefaultTimeoutMs = 30'000;
    static constexpr int MaxRedirects = 5;
    using TDone = std::function<void(const TRemoteDownloadResult& aResult)>;

    explicit TRemoteFileDownload(QObject* aParent = nullptr);
    ~TRemoteFileDownload() override;

    // For tests: a shorter limit for the whole download.
    void SetTimeoutMs(int aMs) { FTimeoutMs = aMs; }
    // Starts the download; aDone runs once on this thread when it ends, unless it is aborted
    // first. A URL that is not http or https ends at once (aDone runs before Start returns).
    // A download already running is aborted first.
    void Start(const QString& aUrl, TDone aDone);
    bool IsRunning() const { return FReply != nullptr; }
    // Ends a running download without calling its aDone.
    void Abort();

    // Text of a body by the rules above; aContentType is the Content-Type header.
    static QString DecodeBody(const QByteArray& aBody, const QString& aContentType);

private:
    void SendRequest();
    // Checks and follows one hop; false when it was refused (the download then failed).
    bool FollowRedirect(const QUrl& aTarget);
    void Finish(TRemoteDownloadResult aResult);
    void Fail(const QString& aError);
    void OnReadyRead();
    void OnFinished();

    QNetworkAccessManager* FManager;
    QPointer<QNetworkReply> FReply;
    QTimer* FDeadline;
    QByteArray FBody;
    QUrl FCurrentUrl;
    int FRedirects = 0;
    int FTimeoutMs = DefaultTimeoutMs;
    TDone FDone;
};

// The name a downloaded file is proposed under: the URL's last path segment without query
// or fragment, percent-decoded, without "/", "\0" and leading dots, at most 255 UTF-8 bytes
// (cut before the extension); "download.<ext>" when nothing is left, ext from aContentType
// ("css", "js", else "txt").
QString ProposedDownloadFileName(const QString& aUrl, const QString& aContentType);
