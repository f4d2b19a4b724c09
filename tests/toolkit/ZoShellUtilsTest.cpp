/*
 * These tests check how files and links are handed to the desktop, without starting any program.
 * URL handlers registered by the fixture record what would be opened, and a private bus daemon
 * with a fake file manager takes the place of the real one. A request to show a file goes over the
 * bus first; if nobody answers there, the containing folder is opened and ends up in the recorder.
 * Tests that need the daemon look at isConnected() and skip the bus part when it is not available.
 */
#include "toolkit/ZoShellUtils.h"

#include "support/EventLoopTestHelpers.h"

#include "toolkit/ZoFileShellMenu.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>


// Takes the URLs QDesktopServices would hand to the desktop, so no program starts.
class TUrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Kept in the order of the calls, as the tests compare the whole list.
    std::vector<QUrl> Urls;

public slots:
    void Open(const QUrl& aUrl) { Urls.push_back(aUrl); }
};

// Stands in for the desktop's file manager on the bus.
class TFakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    int Calls = 0;
    QStringList Uris;
    QString StartupId;

public slots:
    // The bus call is matched by interface, slot name and argument types, so this signature, a
    // string list and then a string, is part of the protocol and not free to change.
    void ShowItems(const QStringList& aUris, const QString& aStartupId)
    {
        ++Calls;
        Uris = aUris;
        StartupId = aStartupId;
    }
};

// A bus daemon of the tests' own, started once per test process and stopped at its end.
// It also becomes the session bus, so nothing a test does reaches the desktop's.
class TPrivateBus
{
public:
    // A function-local static: the daemon starts at the first use, and a run that never asks for
    // the bus starts none.
    static TPrivateBus& Inst()
    {
        static TPrivateBus bus;
        return bus;
    }
    ~TPrivateBus()
    {
        // FDaemon is null when no executable was found, and not running when the start failed.
        // Otherwise the process is ended here and waited for, so that it is not still running when
        // QProcess is destroyed.
        if (FDaemon && FDaemon->state() != QProcess::NotRunning) {
            FDaemon->kill();
            FDaemon->waitForFinished(5000);
        }
    }
    // Empty when the daemon is missing or did not report an address in time; callers take that as
    // "no bus".
    const QString& Address() const { return FAddress; }

private:
    TPrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        FDaemon = std::make_unique<QProcess>();
        // With --nofork the daemon stays a direct child, so killing FDaemon really ends it.
        // --print-address=1 writes the address to standard output, where it is read below.
        FDaemon->start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        if (!FDaemon->waitForStarted(5000))
            return;
        // The five seconds cover the whole wait, in steps of at most 100 ms. canReadLine() holds
        // out for a complete line, so half an address is never taken.
        QDeadlineTimer deadline(5000);
        while (!FDaemon->canReadLine() && !deadline.hasExpired())
            FDaemon->waitForReadyRead(100);
        FAddress = QString::fromUtf8(FDaemon->readLine()).trimmed();
        // Qt reads this variable when it first connects to the session bus, so it has no effect on
        // a session connection that already exists.
        if (!FAddress.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", FAddress.toUtf8());
    }

    std::unique_ptr<QProcess> FDaemon;
    QString FAddress;
};

class ZoShellUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &FRecorder, "Open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &FRecorder, "Open");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &FRecorder, "Open");
    }
    void TearDown() override
    {
        // The handlers point to FRecorder, which dies with the fixture; left registered, they
        // would dangle in a global table.
        for (const char* scheme : {"file", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        for (const QString& name : FConnections)
            QDBusConnection::disconnectFromBus(name);
    }

    // A connection of its own to the private bus; skips the test when there is no bus.
    QDBusConnection Connect(const QString& aName)
    {
        const QString address = TPrivateBus::Inst().Address();
        // Gives back an unconnected connection; the skip itself is up to the caller, after
        // isConnected().
        if (address.isEmpty())
            return QDBusConnection(QString());
        // Qt keeps named connections open until they are disconnected by name, so TearDown needs
        // the list.
        FConnections << aName;
        return QDBusConnection::connectToBus(address, aName);
    }

    TUrlRecorder FRecorder;
    QStringList FConnections;
};

TEST_F(ZoShellUtilsTest, TargetsBecomeFileUrlsUnlessTheyCarryAScheme)
{
    struct TCase
    {
        QString Target;
        QUrl Url;
    };
    // "c:page.html" looks like a scheme but is taken as a relative file name, and a target of
    // blanks alone gives an empty URL.
    const TCase cases[] = {
        {QStringLiteral("/tmp/a b/é€😀.html"),
         QUrl::fromLocalFile(QStringLiteral("/tmp/a b/é€😀.html"))},
        {QStringLiteral("https://example.org/p?q=1#f"),
         QUrl(QStringLiteral("https://example.org/p?q=1#f"))},
        {QStringLiteral("file:///tmp/x.css"), QUrl(QStringLiteral("file:///tmp/x.css"))},
        {QStringLiteral("mailto:a@example.org"), QUrl(QStringLiteral("mailto:a@example.org"))},
        {QStringLiteral("page.html"),
         QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("page.html")))},
        {QStringLiteral("c:page.html"),
         QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("c:page.html")))},
        {QStringLiteral("   "), QUrl()},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ShellTargetToUrl(c.Target), c.Url) << qPrintable(c.Target);
}

TEST_F(ZoShellUtilsTest, ShellOpenHandsTheTargetToTheDesktop)
{
    EXPECT_TRUE(ShellOpen(QStringLiteral("/tmp/é€😀.html")));
    EXPECT_TRUE(ShellOpen(QStringLiteral("https://example.org/")));
    EXPECT_FALSE(ShellOpen(QString()));
    // Three calls, two URLs: the empty target is refused before it reaches the desktop.
    EXPECT_EQ(FRecorder.Urls,
              (std::vector<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/é€😀.html")),
                                 QUrl(QStringLiteral("https://example.org/"))}));
}

TEST_F(ZoShellUtilsTest, TheFileManagerIsAskedToShowTheFileSelected)
{
    // Two connections with different names, so the call passes through the daemon as it would
    // between two programs.
    QDBusConnection fileManagerSide = Connect(QStringLiteral("vantle-test-file-manager"));
    QDBusConnection callerSide = Connect(QStringLiteral("vantle-test-caller"));
    if (!fileManagerSide.isConnected() || !callerSide.isConnected())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    TFakeFileManager fileManager;
    ASSERT_TRUE(fileManagerSide.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    ASSERT_TRUE(fileManagerSide.registerObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                               &fileManager, QDBusConnection::ExportAllSlots));

    ShowFileInFileManager(callerSide, QStringLiteral("/tmp/a b/é€😀.html"));
    // The call reaches the fake only while events are processed, so the test has to wait for it.
    ASSERT_TRUE(WaitUntil([&] { return fileManager.Calls > 0; }));
    // The URI is percent-encoded UTF-8: the blank becomes %20, é the two bytes C3 A9, € three
    // bytes and the emoji four.
    EXPECT_EQ(fileManager.Uris,
              QStringList{QStringLiteral("file:///tmp/a%20b/%C3%A9%E2%82%AC%F0%9F%98%80.html")});
    EXPECT_TRUE(fileManager.StartupId.isEmpty());
    // It answered, so nothing falls back to opening the folder.
    QCoreApplication::processEvents();
    EXPECT_TRUE(FRecorder.Urls.empty());
}

TEST_F(ZoShellUtilsTest, WithoutAFileManagerTheFolderOpens)
{
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/tmp/a b"));

    // Nobody owns the file manager's name on this bus.
    QDBusConnection callerSide = Connect(QStringLiteral("vantle-test-lonely-caller"));
    // Without a daemon only this half is left out; the check without a bus still runs.
    if (callerSide.isConnected()) {
        ShowFileInFileManager(callerSide, QStringLiteral("/tmp/a b/é.html"));
        ASSERT_TRUE(WaitUntil([&] { return !FRecorder.Urls.empty(); }));
        EXPECT_EQ(FRecorder.Urls, std::vector<QUrl>{folder});
        // Emptied so that the last check cannot pass on the URL recorded here.
        FRecorder.Urls.clear();
    }

    // No bus at all.
    ShowFileInFileManager(QDBusConnection(QStringLiteral("vantle-test-never-connected")),
                          QStringLiteral("/tmp/a b/é.html"));
    // No wait here: with no connection to ask, the folder is opened before the call returns.
    EXPECT_EQ(FRecorder.Urls, std::vector<QUrl>{folder});
}

TEST_F(ZoShellUtilsTest, TheFileMenuOffersTheThreeActions)
{
    const QString file = QStringLiteral("/tmp/a b/é€😀.html");
    TZoFileShellMenu menu(file);
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions().at(0), menu.OpenAction());
    EXPECT_EQ(menu.actions().at(1), menu.ShowInFolderAction());
    EXPECT_EQ(menu.actions().at(2), menu.CopyPathAction());

    menu.CopyPathAction()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), file);

    menu.OpenAction()->trigger();
    EXPECT_EQ(FRecorder.Urls, std::vector<QUrl>{QUrl::fromLocalFile(file)});
    // Otherwise the wait below would end at once on the URL of the open action.
    FRecorder.Urls.clear();

    // Through the session bus, which is the private one when this process had none yet;
    // with no file manager there the folder opens.
    TPrivateBus::Inst();
    menu.ShowInFolderAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !FRecorder.Urls.empty(); }, 15000));
    EXPECT_EQ(FRecorder.Urls, std::vector<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a b"))});

    // A relative name is made absolute first.
    EXPECT_EQ(TZoFileShellMenu(QStringLiteral("x.html")).FileName(),
              QDir::current().absoluteFilePath(QStringLiteral("x.html")));
}

#include "ZoShellUtilsTest.moc"
