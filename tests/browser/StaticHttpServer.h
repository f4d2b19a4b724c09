// A web site on the loopback interface for the end-to-end tests: each path answers the body
// and type it was given, any other path 404. To a page in the preview it is as remote as
// any server on the web.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

class QTcpServer;

class TStaticHttpServer
{
public:
    TStaticHttpServer();
    ~TStaticHttpServer();
    TStaticHttpServer(const TStaticHttpServer&) = delete;
    TStaticHttpServer& operator=(const TStaticHttpServer&) = delete;

    // aPath starts with "/"; aMimeType as it goes into Content-Type.
    void Serve(const QByteArray& aPath, const QByteArray& aMimeType, const QByteArray& aBody);
    // "http://127.0.0.1:<port>" followed by aPath.
    QString Url(const QByteArray& aPath) const;

private:
    struct TFile
    {
        QByteArray MimeType;
        QByteArray Body;
    };

    QByteArray Answer(const QByteArray& aRequest) const;

    std::unique_ptr<QTcpServer> FServer;
    QHash<QByteArray, TFile> FFiles;
};
