// Chromium in tests and benchmarks runs headless, as root, without a GPU. The variables are
// set only when the caller has not chosen otherwise, and before QApplication exists (test
// discovery starts the binary without the tests' own environment).
#pragma once

#include <QByteArray>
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
