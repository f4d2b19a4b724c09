#include "StaticHttpServer.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

TStaticHttpServer::TStaticHttpServer() : FServer(std::make_unique<QTcpServer>())
{
    EXPECT_TRUE(FServer->listen(QHostAddress::LocalHost));
    QObject::connect(FServer.get(), &QTcpServer::newConnection, FServer.get(), [this] {
        while (QTcpSocket* socket = FServer->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // One request per connection; its head is all we read.
                const QByteArray request = socket->peek(socket->bytesAvailable());
                if (!request.contains("\r\n\r\n"))
                    return;
                socket->readAll();
                socket->write(Answer(request));
                socket->disconnectFromHost();
            });
        }
    });
}

TStaticHttpServer::~TStaticHttpServer() = default;

void TStaticHttpServer::Serve(const QByteArray& aPath, const QByteArray& aMimeType,
                              const QByteArray& aBody)
{
    FFiles.insert(aPath, {aMimeType, aBody});
}

QString TStaticHttpServer::Url(const QByteArray& aPath) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(FServer->serverPort()) +
           QString::fromLatin1(aPath);
}

QByteArray TStaticHttpServer::Answer(const QByteArray& aRequest) const
{
    const QList<QByteArray> requestLine = aRequest.left(aRequest.indexOf("\r\n")).split(' ');
    QByteArray path = requestLine.value(1);
    path = path.left(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
    const auto file = FFiles.constFind(path);
    const bool found = requestLine.value(0) == "GET" && file != FFiles.cend();
    const QByteArray body = found ? file->Body : QByteArray("not here");
    return QByteArray(found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
           "Content-Type: " + (found ? file->MimeType : QByteArray("text/plain")) +
           "\r\nCache-Control: no-store\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}
