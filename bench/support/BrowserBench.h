// What the benchmarks that drive a real Qt WebEngine page share: a wall clock the page's own
// Date.now() can be compared with, a wait that keeps the event loop turning, and a script
// run that waits for its answer.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

inline double WallClockMs()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Turns the event loop until aCondition holds or aTimeoutMs passes; aSliceMs bounds each turn.
inline bool BenchWaitFor(const std::function<bool()>& aCondition, int aTimeoutMs, int aSliceMs = 5)
{
    QElapsedTimer timer;
    timer.start();
    while (!aCondition()) {
        if (timer.elapsed() > aTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, aSliceMs);
    }
    return true;
}

inline QVariant RunJs(QWebEnginePage* aPage, const QString& aScript, bool aIsolated = false,
                      int aTimeoutMs = 60000)
{
    auto reply = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    aPage->runJavaScript(
        aScript, aIsolated ? QWebEngineScript::ApplicationWorld : QWebEngineScript::MainWorld,
        [reply](const QVariant& aValue) {
            reply->second = aValue;
            reply->first = true;
        });
    if (!BenchWaitFor([&] { return reply->first; }, aTimeoutMs))
        throw std::runtime_error("the page did not answer");
    return reply->second;
}
