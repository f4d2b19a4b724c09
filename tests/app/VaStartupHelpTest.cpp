// `vantle --help`: the usage and the one environment variable that opens a port, printed
// before the program needs a display or starts Chromium.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

TEST(VaStartupHelp, PrintsUsageAndTheDebuggingVariableAndExitsBeforeAnyWindow)
{
    for (const char* option : {"--help", "-h"}) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A platform that does not exist: making the application object would abort.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VANTLE_EXE), {QString::fromLatin1(option)});
        ASSERT_TRUE(program.waitForFinished(30000)) << option;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << option;
        EXPECT_EQ(program.exitCode(), 0) << option;
        const QByteArray out = program.readAllStandardOutput();
        EXPECT_TRUE(out.startsWith("Usage: vantle [file]\n")) << out.constData();
        EXPECT_TRUE(out.contains("QTWEBENGINE_REMOTE_DEBUGGING")) << out.constData();
        EXPECT_EQ(program.readAllStandardError(), QByteArray()) << option;
    }
}
