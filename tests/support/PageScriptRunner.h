// Runs a script in a page and waits for its answer, for tests that read a page back.
// Needs Qt WebEngine and Qt Test.
#pragma once

#include <QString>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>
#include <optional>

// The script's result in the page's own world, or in the program's isolated world where
// tessApp and the page scripts live; nullopt when no answer came within aTimeoutMs.
inline std::optional<QVariant> RunPageScriptAndWait(QWebEnginePage* aPage, const QString& aScript,
                                                    bool aIsolatedWorld, int aTimeoutMs)
{
    // Shared: a reply that comes after we gave up must not write into a dead frame.
    struct TReply
    {
        bool Done = false;
        QVariant Value;
    };
    auto reply = std::make_shared<TReply>();
    aPage->runJavaScript(
        aScript, aIsolatedWorld ? QWebEngineScript::ApplicationWorld : QWebEngineScript::MainWorld,
        [reply](const QVariant& aValue) {
            reply->Value = aValue;
            reply->Done = true;
        });
    if (!QTest::qWaitFor([&] { return reply->Done; }, aTimeoutMs))
        return std::nullopt;
    return reply->Value;
}
