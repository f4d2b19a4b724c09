// What the benchmarks that drive a real Qt WebEngine page share: one clock for both ends of a
// latency, a wait that keeps the event loop turning, and a script run that waits for its
// answer.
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

// The host's monotonic clock in milliseconds: every latency starts and ends on it. The page's
// performance.timeOrigin is wall-clock anchored once per document, so a page that reloads
// gets a new anchor each time while one that is patched keeps its first; comparing the host's
// wall clock with it would charge any drift between the clocks to one side only.
inline double MonotonicMs()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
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

// A script's answer and the moment it reached the host (MonotonicMs).
struct TJsAnswer
{
    QVariant Value;
    double ArrivedMs = 0;
};

inline TJsAnswer RunJsAnswer(QWebEnginePage* aPage, const QString& aScript, bool aIsolated = false,
                             int aTimeoutMs = 60000)
{
    auto reply = std::make_shared<std::pair<bool, TJsAnswer>>(false, TJsAnswer());
    aPage->runJavaScript(
        aScript, aIsolated ? QWebEngineScript::ApplicationWorld : QWebEngineScript::MainWorld,
        [reply](const QVariant& aValue) {
            reply->second = {aValue, MonotonicMs()};
            reply->first = true;
        });
    if (!BenchWaitFor([&] { return reply->first; }, aTimeoutMs))
        throw std::runtime_error("the page did not answer");
    return reply->second;
}

inline QVariant RunJs(QWebEnginePage* aPage, const QString& aScript, bool aIsolated = false,
                      int aTimeoutMs = 60000)
{
    return RunJsAnswer(aPage, aScript, aIsolated, aTimeoutMs).Value;
}

// A moment the page stamped, put on the host's clock.
struct TPageMoment
{
    QVariant Value;
    bool Stamped = false;
    double HostMs = 0; // MonotonicMs() of the moment, when Stamped
};

// Reads aValueExpr and aMomentExpr, a moment the page stamped with performance.now() (0 or
// undefined: none yet), in the same turn of the page as performance.now(), so both come from
// one document. The moment on the host's clock is the answer's arrival less the time the page
// says has passed since: one clock at both ends, the answer's trip (a millisecond or two, the
// same for every page) added to every latency alike.
inline TPageMoment PageMoment(QWebEnginePage* aPage, const QString& aValueExpr,
                              const QString& aMomentExpr, bool aIsolated = false,
                              int aTimeoutMs = 60000)
{
    const TJsAnswer answer = RunJsAnswer(
        aPage, QStringLiteral("[(%1), (%2) || 0, performance.now()]").arg(aValueExpr, aMomentExpr),
        aIsolated, aTimeoutMs);
    const QVariantList parts = answer.Value.toList();
    TPageMoment moment;
    if (parts.size() != 3)
        return moment;
    moment.Value = parts[0];
    const double at = parts[1].toDouble();
    if (at > 0) {
        moment.Stamped = true;
        moment.HostMs = answer.ArrivedMs - (parts[2].toDouble() - at);
    }
    return moment;
}
