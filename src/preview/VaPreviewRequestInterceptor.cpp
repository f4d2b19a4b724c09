/*
 * Decides whether a request of the page goes on as it is, goes on marked, is redirected or is
 * blocked. interceptRequest posts the event first, then sorts by URL form and resource type:
 * passive loads go to ShowPassive, while a script's tessfile: reads must pass
 * TVaSiteScope::CheckScriptRead. A redirected request comes through the hook again, so the
 * branches must recognise what an earlier round sent, or a load would go round in circles. The
 * returns inside the guarded lambda leave the request in the state it has by then.
 */
#include "preview/VaPreviewRequestInterceptor.h"

#include "foundation/VaEventBus.h"
#include "foundation/ZoErrorBoundary.h"
#include "foundation/ZoNetUtils.h"
#include "interfaces/IEditorContentService.h"
#include "preview/VaBrowserEngine.h"
#include "preview/VaOutsideCopies.h"
#include "preview/VaSchemeRequests.h"
#include "preview/VaSiteScope.h"
#include "preview/VaTessUrls.h"
#include "preview/VaWebPage.h"

#include <QFileInfo>

#include <exception>

// The page is the QObject parent, so the hook is deleted with it.
TVaPreviewRequestInterceptor::TVaPreviewRequestInterceptor(QObject* aSender,
                                                           std::function<QString()> aSiteRoot,
                                                           std::function<QString()> aServerRoot,
                                                           TVaWebPage* aPage)
    : QWebEngineUrlRequestInterceptor(aPage), FSender(aSender), FSiteRoot(std::move(aSiteRoot)),
      FServerRoot(std::move(aServerRoot)), FPage(aPage)
{}

// Types not listed, sub-frames and XMLHttpRequest among them, count as a script's read: they are
// blocked on file: URLs and judged by the site on tessfile: ones. A type added to Qt later lands
// on that strict side too.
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

namespace {

// No service, an empty path or a throwing service all mean no, so the callers go on with the file
// on disk.
bool IsOpenInEditor(const QString& aPath)
{
    IEditorContentService* service = TVaBrowserEngine::EditorContentService();
    if (!service || aPath.isEmpty())
        return false;
    try {
        return service->IsFileLoadedInEditor(aPath);
    } catch (const std::exception&) {
        return false;
    }
}

// "?tess_reload=..." and the like: kept on a redirect, so that the browser does not take a
// sheet reloaded after an edit from its cache.
QString QueryOf(const QString& aUrl)
{
    // For "a.css?t=1#x" the '?' is at 5 and the '#' at 9, so four characters, "?t=1", are taken.
    // Without a '#' the length becomes negative, which mid takes as the whole rest.
    const qsizetype query = aUrl.indexOf(u'?');
    return query < 0 ? QString() : aUrl.mid(query, aUrl.indexOf(u'#', query) - query);
}

QUrl LocalFileUrl(const QString& aPath, const QString& aQuery)
{
    // Path and query are set apart, so that a '?' or '#' in a file name is escaped and not read as
    // a separator; setQuery wants the query without its leading '?'.
    QUrl url = QUrl::fromLocalFile(aPath);
    if (!aQuery.isEmpty())
        url.setQuery(aQuery.mid(1), QUrl::StrictMode);
    return url;
}

} // namespace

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
        const bool isLocal = IsAnyFileUrl(url) || IsTessFileUrl(url);
        // Asked once per request, and only where it decides something.
        const QString siteRoot = isLocal && !isMainFrame && FSiteRoot ? FSiteRoot() : QString();

        if (IsAnyFileUrl(url)) {
            const QString path = LocalPathOfUrl(url);
            if (isMainFrame) {
                // Empty when no editor holds the file: the file: URL then loads as it was asked
                // for.
                const QString redirect = TVaSchemeRequests::RedirectForFileRequest(
                    url, TVaBrowserEngine::EditorContentService());
                if (!redirect.isEmpty()) {
                    aInfo.redirect(QUrl(redirect, QUrl::StrictMode));
                    aInfo.setHttpHeader(TVaSchemeRequests::PassHeader,
                                        TVaSchemeRequests::PassValue(QString()));
                }
                return;
            }
            if (!IsPassiveLoad(type)) {
                aInfo.block(true);
                Refuse(path, QStringLiteral("a page's scripts read no file: URL"));
                return;
            }
            if (siteRoot.isEmpty()) {
                aInfo.block(true);
                Refuse(path, QStringLiteral("the page is no local file"));
                return;
            }
            const TVaOutsideCopies& copies = TVaOutsideCopies::Instance();
            // Must come before ShowPassive: a script's copy would otherwise be taken for one more
            // outside script and copied again on each round.
            if (copies.IsCopy(path))
                return; // where this hook sent an outside load
            const QString original = copies.Original(path);
            ShowPassive(aInfo, original.isEmpty() ? path : original, siteRoot,
                        original.isEmpty() ? TPassiveFrom::FileUrl : TPassiveFrom::CopiesFolder,
                        QueryOf(url));
            return;
        }
        if (!IsTessFileUrl(url))
            return;
        // The main frame's own loads: the program's, or a navigation the page judged first
        // (TVaWebPage::acceptNavigationRequest).
        if (isMainFrame) {
            aInfo.setHttpHeader(TVaSchemeRequests::PassHeader,
                                TVaSchemeRequests::PassValue(QString()));
            return;
        }
        const QString path = LocalPathOfUrl(url);
        if (siteRoot.isEmpty()) {
            Refuse(path, QStringLiteral("the page is no local file"));
            return;
        }
        const QString underRoot = UnderServerRoot(
            path, LocalPathOfUrl(aInfo.firstPartyUrl().toString(QUrl::FullyEncoded)));
        // A file that exists where the URL points wins over the one under the root. The target
        // lies inside the root, where UnderServerRoot gives an empty path, so the second round
        // does not redirect again.
        if (!underRoot.isEmpty() && !QFileInfo::exists(path) && QFileInfo::exists(underRoot)) {
            // The new request comes through here again and is judged then.
            aInfo.redirect(QUrl(PathToTessFileUrl(underRoot), QUrl::StrictMode));
            return;
        }
        ReportMissing(path, underRoot);
        if (IsPassiveLoad(type)) {
            ShowPassive(aInfo, path, siteRoot, TPassiveFrom::TessFileUrl, QueryOf(url));
            return;
        }
        const TVaScopeVerdict verdict = TVaSiteScope::CheckScriptRead(path, siteRoot);
        if (!verdict.Allowed) {
            // Unmarked, the request is refused by our scheme.
            Refuse(path, verdict.Reason);
            return;
        }
        aInfo.setHttpHeader(TVaSchemeRequests::PassHeader, TVaSchemeRequests::PassValue(siteRoot));
    });
}

void TVaPreviewRequestInterceptor::ShowPassive(QWebEngineUrlRequestInfo& aInfo,
                                               const QString& aPath, const QString& aSiteRoot,
                                               TPassiveFrom aFrom, const QString& aQuery)
{
    // A site file asked for by a file: URL and open in no editor matches neither branch below and
    // loads from disk as it is.
    if (TVaSiteScope::CheckScriptRead(aPath, aSiteRoot).Allowed) {
        // The site's own files come from our scheme, which serves the editors' unsaved texts.
        if (aFrom == TPassiveFrom::TessFileUrl) {
            aInfo.setHttpHeader(TVaSchemeRequests::PassHeader,
                                TVaSchemeRequests::PassValue(QString()));
        } else if (aFrom == TPassiveFrom::CopiesFolder || IsOpenInEditor(aPath)) {
            aInfo.redirect(QUrl(PathToTessFileUrl(aPath) + aQuery, QUrl::StrictMode));
            aInfo.setHttpHeader(TVaSchemeRequests::PassHeader,
                                TVaSchemeRequests::PassValue(QString()));
        }
        return;
    }
    // Outside the site: through a file: URL, whose content the browser keeps from the page.
    const bool script = aInfo.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeScript;
    // Such a file can show straight from disk. A request that already is a file: URL goes on
    // untouched; redirecting it to itself would only bring it back here.
    if (!script && !IsOpenInEditor(aPath)) {
        if (aFrom != TPassiveFrom::FileUrl)
            aInfo.redirect(LocalFileUrl(aPath, aQuery));
        return;
    }
    // Scripts and files open in an editor are shown from a copy. The program itself reads here,
    // hence no initiator and the request taken as passed; the body is the editor's text, or the
    // disk's when no editor has the file. Any answer but akServe leaves the copy empty, and the
    // load is blocked.
    const TVaResourceAnswer answer = TVaSchemeRequests::AnswerTessFile(
        PathToTessFileUrl(aPath), QUrl(), true, TVaBrowserEngine::EditorContentService());
    const QString copy = answer.Kind == TVaResourceAnswer::akServe
                             ? TVaOutsideCopies::Instance().Write(aPath, answer.Body, script)
                             : QString();
    if (copy.isEmpty()) {
        aInfo.block(true);
        return;
    }
    aInfo.redirect(LocalFileUrl(copy, aQuery));
}

// A tessfile: page's URL has no host, so the browser takes the first folder of the page's
// path for one: "/css/x.css" in /home/u/site/page.html comes as /home/css/x.css.
QString TVaPreviewRequestInterceptor::UnderServerRoot(const QString& aPath,
                                                      const QString& aPagePath) const
{
    // With root /home/u/site, page /home/u/site/page.html and path /home/css/x.css, the page's
    // first folder ends at index 5, the path starts with "/home/", and the rest from 5 on,
    // "/css/x.css", is put behind the root: /home/u/site/css/x.css. The root must come without a
    // trailing slash. A path already inside the root needs no such reading.
    const QString root = FServerRoot ? FServerRoot() : QString();
    if (root.isEmpty() || aPath.isEmpty() || TVaSiteScope::IsInside(aPath, root))
        return QString();
    const qsizetype pageFolderEnd = aPagePath.indexOf(u'/', 1);
    if (pageFolderEnd < 0 || !aPath.startsWith(aPagePath.left(pageFolderEnd + 1)))
        return QString();
    return root + aPath.mid(pageFolderEnd);
}

void TVaPreviewRequestInterceptor::ReportMissing(const QString& aPath, const QString& aUnderRoot)
{
    // A file open in an editor is not missing even when the disk has none, since its text is
    // served from there.
    if (aPath.isEmpty() || QFileInfo::exists(aPath) || IsOpenInEditor(aPath) || !FPage)
        return;
    // Taken from the root too, a root-relative URL found nothing there either.
    FPage->LogToConsole(aUnderRoot.isEmpty()
                            ? QStringLiteral("Vantle could not load %1: no such file.").arg(aPath)
                            : QStringLiteral("Vantle could not load %1 (nor %2): no such file.")
                                  .arg(aUnderRoot, aPath));
}

void TVaPreviewRequestInterceptor::Refuse(const QString& aPath, const QString& aReason)
{
    // Both texts go in with one arg call, so a "%2" within the path is not replaced by the reason.
    if (FPage)
        FPage->LogToConsole(
            QStringLiteral("Vantle refused the page's read of %1: %2.").arg(aPath, aReason));
}
