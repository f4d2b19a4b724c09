// The server's socket: where it lives, who may reach it, and how it starts and stops.
#include "preview/VaHostApiSvr.h"
#include "preview/VaHostApiCli.h"
#include "preview/VaHostApiError.h"

#include "VaHostApiTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

static mode_t ModeOf(const QString& aPath)
{
    struct stat info;
    EXPECT_EQ(::lstat(QFile::encodeName(aPath).constData(), &info), 0) << qPrintable(aPath);
    return info.st_mode;
}

static bool Exists(const QString& aPath)
{
    struct stat info;
    return ::lstat(QFile::encodeName(aPath).constData(), &info) == 0;
}

TEST(VaHostApiSvr, ListensOnAnOwnerOnlySocketNamedAfterTheProcess)
{
    TTestRuntimeDir dir;
    TVaHostApiSvr server;
    const QString expected =
        dir.Path() + QStringLiteral("/mORMot_VA_ApiServer_%1").arg(qint64(::getpid()));
    EXPECT_EQ(server.SocketPath(), expected);
    EXPECT_TRUE(S_ISSOCK(ModeOf(expected)));
    EXPECT_EQ(ModeOf(expected) & 07777, mode_t(0600));

    server.Stop();
    EXPECT_FALSE(Exists(expected)) << "a stopped server leaves no socket behind";
    server.Stop(); // a second stop is harmless
}

TEST(VaHostApiSvr, RuntimeFolderFallsBackToTmpWithoutXdg)
{
    TTestRuntimeDir restoreAfterwards;
    qunsetenv("XDG_RUNTIME_DIR");
    const QString dir = ApiServerRuntimeDir();
    EXPECT_EQ(dir, QStringLiteral("/tmp/vantle-%1").arg(qint64(::getuid())));
    EXPECT_EQ(ModeOf(dir) & 07777, mode_t(0700));
}

TEST(VaHostApiSvr, ReplacesAStaleSocketButNeitherALiveServerNorAFile)
{
    TTestRuntimeDir dir;
    const QString path = ApiServerSocketPath(QStringLiteral("VA_ApiServer_stale"));
    {
        // What a crashed server leaves: a socket file nobody listens on.
        TUniqueFd dead(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un addr;
        MakeApiSocketAddress(path, addr);
        ASSERT_EQ(::bind(dead.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }
    ASSERT_TRUE(Exists(path));
    EXPECT_THROW(TVaHostApiCli(QStringLiteral("VA_ApiServer_stale")), EVaHostApiError);

    TVaHostApiSvr server(QStringLiteral("VA_ApiServer_stale"));
    TVaHostApiCli client(QStringLiteral("VA_ApiServer_stale"));
    client.RegisterEditorContent(1, Utf8("é€😀"), QString(), QString());

    EXPECT_THROW(TVaHostApiSvr second(QStringLiteral("VA_ApiServer_stale")), EVaHostApiError);
    EXPECT_EQ(client.GetEditorTextContentById(1, false), Utf8("é€😀"))
        << "the failed second server must not disturb the first";

    const QString filePath = ApiServerSocketPath(QStringLiteral("VA_ApiServer_file"));
    QFile file(filePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    EXPECT_THROW(TVaHostApiSvr(QStringLiteral("VA_ApiServer_file")), EVaHostApiError);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
}

TEST(VaHostApiSvr, RefusesASocketPathTooLongForTheAddress)
{
    TTestRuntimeDir dir;
    const QString name = QStringLiteral("VA_ApiServer_") + QString(120, QLatin1Char('x'));
    EXPECT_THROW(TVaHostApiSvr{name}, EVaHostApiError);
    EXPECT_THROW(TVaHostApiCli{name}, EVaHostApiError);
}

TEST(VaHostApiCli, CannotBeCreatedWithoutAServer)
{
    TTestRuntimeDir dir;
    EXPECT_THROW(TVaHostApiCli(), EVaHostApiError);
    std::unique_ptr<TVaHostApiCli> cli;
    EXPECT_FALSE(TryCreateHostApiCli(cli));
    EXPECT_EQ(cli, nullptr);
    EXPECT_EQ(GetEditorContentService(cli.get()), nullptr);

    // The shared client keeps trying until a server is there, and then stays.
    EXPECT_EQ(TVaHostApiCli::Inst(), nullptr);
    TVaHostApiSvr server;
    TVaHostApiCli* shared = TVaHostApiCli::Inst();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(TVaHostApiCli::Inst(), shared);
    shared->RegisterEditorContent(3, Utf8("€"), QString(), QString());
    EXPECT_EQ(server.Service().GetEditorTextContentById(3, false), Utf8("€"));
    EXPECT_TRUE(TryCreateHostApiCli(cli));
    EXPECT_EQ(GetEditorContentService(cli.get()), cli.get());
}

TEST(VaHostApiCli, ABrokenConnectionThrowsAndTheNextCallReconnects)
{
    TTestRuntimeDir dir;
    auto server = std::make_unique<TVaHostApiSvr>();
    TVaHostApiCli client;
    client.RegisterEditorContent(1, Utf8("old é"), QString(), QString());

    server.reset();
    EXPECT_THROW(client.GetEditorTextContentById(1, false), EVaHostApiError);
    EXPECT_THROW(client.GetEditorTextContentById(1, false), EVaHostApiError)
        << "nothing listens, so reconnecting fails too";

    server = std::make_unique<TVaHostApiSvr>();
    server->Service().RegisterEditorContent(1, Utf8("new €"), QString(), QString());
    EXPECT_EQ(client.GetEditorTextContentById(1, false), Utf8("new €"));
}

TEST(VaHostApiSvr, StopEndsIdleAndHalfSentConnections)
{
    TTestRuntimeDir dir;
    TVaHostApiSvr server;
    TVaHostApiCli idle;
    idle.RegisterEditorContent(1, Utf8("é"), QString(), QString());
    TRawConnection halfSent(server.SocketPath());
    ASSERT_TRUE(halfSent.Connected);
    ASSERT_TRUE(halfSent.SendBytes(TRawConnection::Header(1000) + "{\"meth"));
    TRawConnection silent(server.SocketPath());
    ASSERT_TRUE(silent.Connected);

    server.Stop(); // returns only once every thread has been joined

    EXPECT_TRUE(halfSent.ServerHungUp());
    EXPECT_TRUE(silent.ServerHungUp());
    EXPECT_THROW(idle.GetEditorTextContentById(1, false), EVaHostApiError);
    EXPECT_FALSE(TRawConnection(server.SocketPath()).Connected);
}

TEST(VaHostApiCli, ARequestTooLargeForOneMessageLeavesTheConnectionUsable)
{
    TTestRuntimeDir dir;
    TVaHostApiSvr server;
    TVaHostApiCli client;
    // Control characters grow sixfold in JSON: about 11 MiB of them exceed 64 MiB.
    const QString huge(11 * 1024 * 1024 + 1, QChar(0x01));
    EXPECT_THROW(client.RegisterEditorContent(1, huge, QString(), QString()), EVaHostApiError);
    client.RegisterEditorContent(1, Utf8("small é"), QString(), QString());
    EXPECT_EQ(client.GetEditorTextContentById(1, false), Utf8("small é"));
}
