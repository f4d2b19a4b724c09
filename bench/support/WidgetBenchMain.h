// The main of a benchmark that needs widgets: an offscreen screen unless the caller names a
// platform, the application object for the whole run, then Google Benchmark's own run.
#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

// aRegister adds benchmarks that need the application object to exist first.
inline int RunWidgetBenchmarks(int aArgc, char** aArgv, const std::function<void()>& aRegister = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(aArgc, aArgv);
    if (aRegister)
        aRegister();
    benchmark::Initialize(&aArgc, aArgv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
