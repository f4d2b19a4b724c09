// `make run` starts the program through scripts/run.sh. As root, Chromium refuses to start
// with its sandbox on, so the script must switch it off as the tests do; the program is
// started here the way the script is used, with none of the tests' own browser settings.
#include "support/EventLoopTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <set>

#include <unistd.h>

namespace {

// The parent of process aPid, or 0 when it is gone.
pid_t ParentOf(pid_t aPid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(aPid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? pid_t(fields.at(1).toLongLong()) : 0;
}

QByteArray CommandLineOf(pid_t aPid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(aPid));
    return cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll() : QByteArray();
}

// Whether a page's render process runs below aRoot: Chromium got past its start-up, the
// sandbox check included. Render processes are forked from a zygote and keep its command
// line, so they are told by their parent.
bool HasRendererBelow(pid_t aRoot)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        const pid_t pid = pid_t(entry.toLongLong(&isPid));
        if (!isPid || !CommandLineOf(pid).contains("--type=zygote") ||
            !CommandLineOf(ParentOf(pid)).contains("--type=zygote"))
            continue;
        std::set<pid_t> seen;
        for (pid_t up = ParentOf(pid); up > 1 && seen.insert(up).second; up = ParentOf(up))
            if (up == aRoot)
                return true;
    }
    return false;
}

TEST(RunScript, StartsTheProgramWithItsPreviewAsRootOrNot)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // What `make run` has: none of the tests' own browser settings, no display of our own.
    for (const char* name : {"QTWEBENGINE_DISABLE_SANDBOX", "QTWEBENGINE_CHROMIUM_FLAGS",
                             "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("VANTLE_DATA_DIR"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    env.insert(QStringLiteral("VANTLE_INSTANCE_LOCK"),
               QStringLiteral("vantle-run-") + QUuid::createUuid().toString(QUuid::WithoutBraces));

    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // Its own process group, so that the virtual X server goes with it.
    run.setChildProcessModifier([] { ::setpgid(0, 0); });
    const QString site = QStringLiteral(VANTLE_EXAMPLE_SITE);
    run.start(QStringLiteral("bash"),
              {QDir::cleanPath(site + QStringLiteral("/../../scripts/run.sh")),
               QStringLiteral(VANTLE_EXE), site + QStringLiteral("/index.html")});
    ASSERT_TRUE(run.waitForStarted());
    const pid_t group = pid_t(run.processId());

    const bool rendered =
        WaitUntil([&] { return run.state() != QProcess::Running || HasRendererBelow(group); },
                  60000) &&
        run.state() == QProcess::Running;
    ::kill(-group, SIGTERM);
    if (!run.waitForFinished(30000)) {
        ::kill(-group, SIGKILL);
        run.waitForFinished(10000);
    }
    const QByteArray output = run.readAll();
    EXPECT_TRUE(rendered) << "running as uid " << ::getuid() << ":\n" << output.constData();
    EXPECT_FALSE(output.contains("Running as root without --no-sandbox is not supported"))
        << output.constData();
}

} // namespace
