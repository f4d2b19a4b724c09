#include "preview/VaPreviewRequestInterceptor.h"

#include "foundation/VaEventBus.h"
#include "foundation/ZoErrorBoundary.h"
#include "foundation/ZoNetUtils.h"
#include "preview/VaBrowserEngine.h"
#include "preview/VaSchemeRequests.h"
#include "preview/VaSiteScope.h"
#include "preview/VaTessUrls.h"
#include "preview/VaWebPage.h"

TVaPreviewRequestInterceptor::TVaPreviewRequestInterceptor(QObject* aSender,
                                                           std::function<QString()> aWorkingFolder,
                                                           TVaWebPage* aPage)
    : QWebEngineUrlRequestInterceptor(aPage), FSender(aSender),
      FWorkingFolder(std::move(aWorkingFolder)), FPage(aPage)
{}

bool TVaPreviewRequestInterceptor::IsPassiveLoad(QWebEngineUrlRequestInfo::ResourceType aType)
{
    switch (aType) {
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        return true;
    default:
        return false;
    }
}

void TVaPreviewRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& aInfo)
{
    if (!FSender)
        return;
    RunGuarded(QStringLiteral("preview request hook"), [&] {
        const QString url = aInfo.requestUrl().toString(QUrl::FullyEncoded);
        TVaEventBus::Default().Post(
            TEventBrowserBeforeLoadResource(FSender, TessFileUrlToFileUrl(url)));
        const auto type = aInfo.resourceType();
        const bool isMainFrame = type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
        if (isMainFrame)
            FPagePath = IsTessFileUrl(url) ? LocalPathOfUrl(url) : QString();

        if (IsFileUrl(url)) {
            const QString path = LocalPathOfUrl(url);
            if (!isMainFrame && !IsPassiveLoad(type)) {
                aInfo.block(true);
                Refuse(path, QStringLiteral("a page's scripts read no file: URL"));
                return;
            }
            // Whatever a local page loads by file: URL its scripts can read (the browser
            // lets local pages past its origin checks, an image's pixels included), so
            // such a load reaches only what the scripts may read.
            if (!isMainFrame) {
                const TVaScopeVerdict verdict = Judge(path);
                if (!verdict.Allowed) {
                    aInfo.block(true);
                    Refuse(path, QStringLiteral("by file: URL, ") + verdict.Reason);
                    return;
                }
            }
            const QString redirect = TVaSchemeRequests::RedirectForFileRequest(
                url, TVaBrowserEngine::EditorContentService());
            if (!redirect.isEmpty()) {
                aInfo.redirect(QUrl(redirect, QUrl::StrictMode));
                aInfo.setHttpHeader(TVaSchemeRequests::PassHeader, TVaSchemeRequests::PassToken());
            }
            return;
        }
        if (!IsTessFileUrl(url))
            return;
        if (!isMainFrame && FPagePath.isEmpty()) {
            Refuse(LocalPathOfUrl(url), QStringLiteral("the page is no local file"));
            return;
        }
        if (!isMainFrame && !IsPassiveLoad(type)) {
            const QString path = LocalPathOfUrl(url);
            const TVaScopeVerdict verdict = Judge(path);
            if (!verdict.Allowed) {
                // Unmarked, the request is refused by our scheme.
                Refuse(path, verdict.Reason);
                return;
            }
        }
        aInfo.setHttpHeader(TVaSchemeRequests::PassHeader, TVaSchemeRequests::PassToken());
    });
}

TVaScopeVerdict TVaPreviewRequestInterceptor::Judge(const QString& aPath) const
{
    return TVaSiteScope::CheckScriptRead(
        aPath, TVaSiteScope::SiteRoot(FPagePath, FWorkingFolder ? FWorkingFolder() : QString()),
        TVaBrowserEngine::EditorContentService());
}

void TVaPreviewRequestInterceptor::Refuse(const QString& aPath, const QString& aReason)
{
    if (FPage)
        FPage->LogToConsole(
            QStringLiteral("Vantle refused the page's read of %1: %2.").arg(aPath, aReason));
}
