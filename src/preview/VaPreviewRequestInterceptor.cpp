#include "preview/VaPreviewRequestInterceptor.h"

#include "foundation/VaEventBus.h"
#include "foundation/ZoErrorBoundary.h"
#include "preview/VaBrowserEngine.h"
#include "preview/VaSchemeRequests.h"
#include "preview/VaTessUrls.h"

TVaPreviewRequestInterceptor::TVaPreviewRequestInterceptor(QObject* aSender, QObject* aParent)
    : QWebEngineUrlRequestInterceptor(aParent), FSender(aSender)
{}

void TVaPreviewRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& aInfo)
{
    if (!FSender)
        return;
    RunGuarded(QStringLiteral("preview request hook"), [&] {
        const QString url = aInfo.requestUrl().toString(QUrl::FullyEncoded);
        TVaEventBus::Default().Post(
            TEventBrowserBeforeLoadResource(FSender, TessFileUrlToFileUrl(url)));
        const QString redirect = TVaSchemeRequests::RedirectForFileRequest(
            url, TVaBrowserEngine::EditorContentService());
        if (!redirect.isEmpty())
            aInfo.redirect(QUrl(redirect, QUrl::StrictMode));
    });
}
