// An HTTP server on the loopback interface whose answers the test writes per path: a status,
// headers and a body, a redirect, silence, or an endless body streamed as the client reads.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

// Works entirely from socket signals, so it answers only while the event loop runs; a test must
// wait through the loop, not block. A path without an answer gets a 404.
class TScriptedHttpServer
{
public:
    struct TAnswer
    {
        QByteArray Head; // status line and headers, without the blank line
        QByteArray Body;
        bool Stall = false;     // never answer
        qint64 StreamBytes = 0; // a chunked body of this many bytes, sent as read
    };

    TScriptedHttpServer()
    {
        // No port is given, so the system picks a free one and Url reads it back.
        FServer.listen(QHostAddress::LocalHost);
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = FServer.nextPendingConnection())
                Serve(socket);
        });
    }

    QString Url(const QString& aPath) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(aPath);
    }
    void On(const QByteArray& aPath, TAnswer aAnswer) { FAnswers.insert(aPath, aAnswer); }
    void Ok(const QByteArray& aPath, const QByteArray& aContentType, const QByteArray& aBody)
    {
        On(aPath, {"HTTP/1.1 200 OK\r\nContent-Type: " + aContentType, aBody});
    }
    void Redirect(const QByteArray& aPath, const QByteArray& aLocation)
    {
        On(aPath, {"HTTP/1.1 302 Found\r\nLocation: " + aLocation, {}});
    }

    int Requests() const { return FRequests; }
    qint64 StreamedBytes() const { return FStreamed; }
    // Connections the client closed.
    int Disconnects() const { return FDisconnects; }

private:
    void Serve(QTcpSocket* aSocket)
    {
        // Shared by the calls for this connection, since a request may arrive in several pieces.
        auto request = std::make_shared<QByteArray>();
        // Fires whichever side closes, so a plain answer raises the count too. Tests that wait for
        // a disconnect use stalled or streamed paths, which the server leaves open.
        QObject::connect(aSocket, &QTcpSocket::disconnected, aSocket, [this, aSocket] {
            ++FDisconnects;
            aSocket->deleteLater();
        });
        QObject::connect(aSocket, &QTcpSocket::readyRead, aSocket, [this, aSocket, request] {
            *request += aSocket->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            // Each request counts, also every step of a redirect and those that will stall.
            ++FRequests;
            // "GET /a.css?v=1 HTTP/1.1" gives "/a.css?v=1" here and the path "/a.css" below.
            const QByteArray target = request->split(' ').value(1);
            const QByteArray path =
                target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
            request->clear();
            const TAnswer answer = FAnswers.value(path, {"HTTP/1.1 404 Not Found", "gone"});
            if (answer.Stall)
                return;
            if (answer.StreamBytes > 0) {
                aSocket->write(answer.Head + "\r\nTransfer-Encoding: chunked\r\n\r\n");
                auto left = std::make_shared<qint64>(answer.StreamBytes);
                auto ended = std::make_shared<bool>(false);
                auto more = [this, aSocket, left, ended] {
                    const QByteArray chunk(256 * 1024, 'x');
                    // Holding at most about 1 MiB unsent makes the stream follow the client's
                    // reading; without this limit the whole body would be queued at once and
                    // StreamedBytes would say nothing about the client.
                    while (*left > 0 && aSocket->bytesToWrite() < 1024 * 1024) {
                        // A chunk's length is written in hexadecimal: 262144 bytes go out as
                        // "40000".
                        aSocket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk +
                                       "\r\n");
                        *left -= chunk.size();
                        FStreamed += chunk.size();
                    }
                    // Writing the end mark itself causes another bytesWritten, so without the flag
                    // the mark would be sent again and again.
                    if (*left <= 0 && !*ended) {
                        aSocket->write("0\r\n\r\n");
                        *ended = true;
                    }
                };
                QObject::connect(aSocket, &QTcpSocket::bytesWritten, aSocket, more);
                // Fills the buffer the first time; later calls come as the socket drains.
                more();
                return;
            }
            aSocket->write(answer.Head +
                           "\r\nContent-Length: " + QByteArray::number(answer.Body.size()) +
                           "\r\nConnection: close\r\n\r\n" + answer.Body);
            // Closes only after the queued answer has been written.
            aSocket->disconnectFromHost();
        });
    }

    QTcpServer FServer;
    QHash<QByteArray, TAnswer> FAnswers;
    int FRequests = 0;
    qint64 FStreamed = 0;
    int FDisconnects = 0;
};
