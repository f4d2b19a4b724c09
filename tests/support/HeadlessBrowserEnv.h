// Chromium in tests and benchmarks runs headless, as root, without a GPU. The variables are
// set only when the caller has not chosen otherwise, and before QApplication exists (test
// discovery starts the binary without the tests' own environment).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

inline void SetHeadlessBrowserEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
}

// Gives the process a home of its own under aRoot (a folder that outlives the tests): the
// settings, caches, Chromium's profile data and the runtime folder's sockets of test
// processes that ctest runs side by side would otherwise be shared, and one process's
// program would read or remove what another's wrote.
inline void SetPrivateHome(const QString& aRoot)
{
    const struct
    {
        const char* Variable;
        const char* Folder;
    } folders[] = {{"HOME", "home"},
                   {"XDG_CONFIG_HOME", "home/.config"},
                   {"XDG_CACHE_HOME", "home/.cache"},
                   {"XDG_DATA_HOME", "home/.local/share"},
                   {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& folder : folders) {
        const QString path = aRoot + u'/' + QLatin1String(folder.Folder);
        QDir().mkpath(path);
        qputenv(folder.Variable, QFile::encodeName(path));
    }
    QFile::setPermissions(aRoot + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
