/*
 * Passes a request's URL, initiator and host-read mark to TVaSchemeRequests::AnswerTessHost, and
 * ends the job through the file handler's Reply, so both schemes turn answers into replies and
 * failures alike.
 */
#include "preview/TessHostSchemeHandler.h"

#include "foundation/ZoErrorBoundary.h"
#include "preview/TessFileSchemeHandler.h"
#include "preview/VaBrowserEngine.h"
#include "preview/VaSchemeRequests.h"

#include <QWebEngineUrlRequestJob>

TTessHostSchemeHandler::TTessHostSchemeHandler(QObject* aParent)
    : QWebEngineUrlSchemeHandler(aParent)
{}

void TTessHostSchemeHandler::requestStarted(QWebEngineUrlRequestJob* aJob)
{
    const bool answered = RunGuarded(QStringLiteral("tesshost: request"), [aJob] {
        TTessFileSchemeHandler::Reply(
            aJob, TVaSchemeRequests::AnswerTessHost(
                      aJob->requestUrl().toString(QUrl::FullyEncoded), aJob->initiator(),
                      TVaSchemeRequests::IsHostRead(aJob->requestHeaders()),
                      TVaBrowserEngine::EditorContentService()));
    });
    // The reading script waits synchronously, so the job must end here too.
    if (!answered)
        aJob->fail(QWebEngineUrlRequestJob::RequestFailed);
}
