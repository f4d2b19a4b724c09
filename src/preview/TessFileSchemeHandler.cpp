/*
 * Ends a web engine job in two steps: requestStarted hands the job's URL, initiator and header
 * marks to TVaSchemeRequests for judgement, and Reply turns the answer into one reply or failure
 * of the job. Reply is static and keeps no state, so TTessHostSchemeHandler ends its jobs through
 * it too.
 */
#include "preview/TessFileSchemeHandler.h"

#include "foundation/ZoErrorBoundary.h"
#include "preview/VaBrowserEngine.h"
#include "preview/VaSchemeRequests.h"

#include <QBuffer>
#include <QMap>
#include <QWebEngineUrlRequestJob>

TTessFileSchemeHandler::TTessFileSchemeHandler(QObject* aParent)
    : QWebEngineUrlSchemeHandler(aParent)
{}

void TTessFileSchemeHandler::requestStarted(QWebEngineUrlRequestJob* aJob)
{
    const bool answered = RunGuarded(QStringLiteral("tessfile: request"), [aJob] {
        const QMap<QByteArray, QByteArray> headers = aJob->requestHeaders();
        Reply(aJob,
              TVaSchemeRequests::AnswerTessFile(
                  aJob->requestUrl().toString(QUrl::FullyEncoded), aJob->initiator(),
                  TVaSchemeRequests::IsPassed(headers), TVaBrowserEngine::EditorContentService(),
                  TVaSchemeRequests::JudgedSiteRoot(headers)));
    });
    // A job that is neither replied to nor failed leaves the page waiting, so a false result from
    // the guard must still end it.
    if (!answered)
        aJob->fail(QWebEngineUrlRequestJob::RequestFailed);
}

void TTessFileSchemeHandler::Reply(QWebEngineUrlRequestJob* aJob, const TVaResourceAnswer& aAnswer)
{
    switch (aAnswer.Kind) {
    case TVaResourceAnswer::akServe: {
        // The job reads the body after we return; it owns the buffer.
        auto* body = new QBuffer(aJob);
        // The data goes in before open, as QBuffer ignores setData while it is open.
        body->setData(aAnswer.Body);
        body->open(QIODevice::ReadOnly);
        aJob->reply(aAnswer.MimeType, body);
        return;
    }
    case TVaResourceAnswer::akNotFound:
        aJob->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    case TVaResourceAnswer::akDenied:
        aJob->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    case TVaResourceAnswer::akFailed:
        aJob->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
}
