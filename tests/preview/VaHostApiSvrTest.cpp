// The server's socket: where it lives, who may reach it, and how it starts and stops.
#include "preview/VaHostApiSvr.h"
#include "preview/VaHostApiCli.h"
#include "preview/VaHostApiError.h"

#include "VaHostApiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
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

// Without XDG_RUNTIME_DIR the socket lies in a private folder of the user's cache, which no
// other user can create first; a cache folder too deep for a socket address still gives a
// socket that a client reaches (through a private folder under /tmp).
TEST(VaHostApiSvr, WithoutXdgTheSocketLiesInAPrivateFolderOfTheUsersOwn)
{
    TTestRuntimeDir restoreAfterwards;
    qunsetenv("XDG_RUNTIME_DIR");
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    const bool hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    const QString shallow = cache.path();
    const QString deep = cache.filePath(QString(120, QLatin1Char('d')));
    for (const QString& base : {shallow, deep}) {
        SCOPED_TRACE(base.toStdString());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(base));
        const QString dir = ApiServerRuntimeDir();
        if (base == shallow)
            EXPECT_EQ(dir, shallow + QStringLiteral("/vantle-runtime"));
        else
            EXPECT_TRUE(dir.startsWith(QStringLiteral("/tmp/vantle-"))) << dir.toStdString();
        EXPECT_EQ(ModeOf(dir) & 07777, mode_t(0700));
        {
            TVaHostApiSvr server;
            EXPECT_EQ(QFileInfo(server.SocketPath()).absolutePath(), dir);
            EXPECT_NO_THROW(TVaHostApiCli client(ApiServerName()));
        }
        if (base == deep)
            QDir(dir).removeRecursively();
    }
    if (hadCache)
        qputenv("XDG_CACHE_HOME", oldCache);
    else
        qunsetenv("XDG_CACHE_HOME");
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

// The id of a process that has ended and been reaped.
static qint64 DeadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    EXPECT_GT(child, 0);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return child;
}

// A socket file at aPath; listening while the returned descriptor lives when aListen.
static TUniqueFd MakeSocketFile(const QString& aPath, bool aListen)
{
    TUniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un addr;
    MakeApiSocketAddress(aPath, addr);
    EXPECT_EQ(::bind(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0)
        << qPrintable(aPath);
    if (aListen)
        EXPECT_EQ(::listen(fd.Get(), 4), 0);
    else
        fd.Reset(); // what a process that died leaves
    return fd;
}

TEST(VaHostApiSvr, StartRemovesTheSocketsOfDeadServersOnly)
{
    TTestRuntimeDir dir;
    const QString deadPid = QString::number(DeadPid());
    const QString otherDeadPid = QString::number(DeadPid());
    const QString livePid = QString::number(qint64(::getppid()));
    enum TKind
    {
        StaleSocket,
        ListeningSocket,
        PlainFile
    };
    const struct
    {
        QString Name;
        TKind Kind;
        bool Removed;
    } cases[] = {
        {QStringLiteral("mORMot_VA_ApiServer_") + deadPid, StaleSocket, true},
        // a server in another pid namespace that shares the folder
        {QStringLiteral("mORMot_VA_ApiServer_") + otherDeadPid, ListeningSocket, false},
        {QStringLiteral("mORMot_VA_ApiServer_") + livePid, StaleSocket, false},
        {QStringLiteral("mORMot_VA_ApiServer_0") + deadPid, StaleSocket, false},
        {QStringLiteral("mORMot_VA_ApiServer_") + deadPid + QStringLiteral("x"), StaleSocket,
         false},
        {QStringLiteral("other_") + deadPid, StaleSocket, false},
        {QStringLiteral("mORMot_VA_ApiServer_1") + deadPid, PlainFile, false},
    };
    std::vector<TUniqueFd> listening;
    for (const auto& c : cases) {
        const QString path = dir.Path() + QLatin1Char('/') + c.Name;
        if (c.Kind == PlainFile) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        } else {
            listening.push_back(MakeSocketFile(path, c.Kind == ListeningSocket));
        }
    }
    // Ours by name, left by an earlier process that had the same id.
    MakeSocketFile(ApiServerSocketPath(ApiServerName()), false);

    TVaHostApiSvr server;
    TVaHostApiCli client;
    client.RegisterEditorContent(1, Utf8("é€😀"), QString(), QString());
    EXPECT_EQ(server.Service().GetEditorTextContentById(1, false), Utf8("é€😀"));
    for (const auto& c : cases)
        EXPECT_EQ(Exists(dir.Path() + QLatin1Char('/') + c.Name), !c.Removed) << qPrintable(c.Name);
}

TEST(VaHostApiSvr, AServerWhoseProcessCallsExitLeavesNoSocket)
{
    // Chromium ends a root process without a sandbox with exit(), from deep inside the
    // first page's creation: no destructor on the stack runs, at-exit handlers do.
    TTestRuntimeDir dir;
    const QString path = ApiServerSocketPath(QStringLiteral("VA_ApiServer_exit"));
    GTEST_FLAG_SET(death_test_style, "fast"); // the child keeps this runtime folder
    EXPECT_EXIT(
        {
            // Never destroyed, as in that process; a static, so the leak checker sees it.
            static TVaHostApiSvr* const server =
                std::make_unique<TVaHostApiSvr>(QStringLiteral("VA_ApiServer_exit")).release();
            if (!Exists(server->SocketPath()))
                std::_Exit(9);
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_FALSE(Exists(path));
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
