// SIGTERM ends the built program cleanly whatever its page is doing: showing alerts,
// questions and prompts in a loop, or stuck in a script that never ends. The page tells the
// test how far it got through requests to a small local server.
#include "support/EventLoopTestHelpers.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

// Answers every request with an empty page and counts the requests by path.
class TRequestCounter
{
public:
    TRequestCounter()
    {
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost));
        QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] {
            while (QTcpSocket* socket = FServer.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    FRequest[socket] += socket->readAll();
                    const QByteArray request = FRequest.value(socket);
                    if (!request.contains("\r\n\r\n"))
                        return;
                    FRequest.remove(socket);
                    ++FCounts[request.split(' ').value(1)];
                    socket->write("HTTP/1.1 200 OK\r\nAccess-Control-Allow-Origin: *\r\n"
                                  "Content-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString Origin() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(FServer.serverPort());
    }
    int Count(const QByteArray& aPath) const { return FCounts.value(aPath); }

private:
    QTcpServer FServer;
    QHash<QTcpSocket*, QByteArray> FRequest;
    QHash<QByteArray, int> FCounts;
};

struct TPageCase
{
    const char* Name;
    const char* Script;
    // Requests for /tick that show the page is where the case wants it.
    int Ticks;
};

const TPageCase PageCases[] = {
    {"dialogs in a loop",
     "for (var n = 0; ; ++n) { alert('Hello ' + n); confirm('Sure?'); prompt('Name?', 'x');"
     " tick(); }",
     3},
    {"a script that never ends", "tick(); while (true) {}", 1},
};

// The program on one page of its own, with its own settings and runtime folders.
class TProgramRun
{
public:
    TProgramRun(const TRequestCounter& aServer, const char* aScript)
    {
        QFile page(FDir.filePath(QStringLiteral("index.html")));
        EXPECT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n<p>page</p>\n"
                   "<script>\nfunction tick() { var x = new XMLHttpRequest();"
                   " x.open('GET', '" +
                   aServer.Origin().toUtf8() +
                   "/tick', false); try { x.send(); } catch (e) {} }\n" + aScript +
                   "\n</script>\n</body></html>\n");
        page.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VANTLE_DATA_DIR"), FDir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FDir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        FProcess.setProcessEnvironment(env);
        FProcess.start(QStringLiteral(VANTLE_EXE), {page.fileName()});
        EXPECT_TRUE(FProcess.waitForStarted());
    }
    ~TProgramRun()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }
    QProcess& Process() { return FProcess; }

private:
    QTemporaryDir FDir;
    QProcess FProcess;
};

} // namespace

TEST(ProgramSignal, SigtermEndsTheProgramCleanlyWhateverItsPageDoes)
{
    for (const TPageCase& c : PageCases) {
        for (int run = 1; run <= 3; ++run) {
            SCOPED_TRACE(std::string(c.Name) + ", run " + std::to_string(run));
            TRequestCounter server;
            TProgramRun program(server, c.Script);
            // Signalled even when the page got stuck on its way: the signal must end the
            // program then too.
            EXPECT_TRUE(WaitUntil([&] { return server.Count("/tick") >= c.Ticks; }, 30000))
                << "the page got no further than " << server.Count("/tick") << " ticks";

            ::kill(static_cast<pid_t>(program.Process().processId()), SIGTERM);
            ASSERT_TRUE(program.Process().waitForFinished(30000)) << "the program did not end";
            const QByteArray errors = program.Process().readAllStandardError();
            EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit)
                << errors.right(2000).constData();
            EXPECT_EQ(program.Process().exitCode(), 0) << errors.right(2000).constData();
        }
    }
}
