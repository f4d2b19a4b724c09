#include "preview/VaBrowserEngine.h"

#include "preview/TessFileSchemeHandler.h"
#include "preview/TessHostSchemeHandler.h"
#include "preview/VaHostApiCli.h"
#include "preview/VaTessUrls.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

namespace {

bool GProcessPrepared = false;
IEditorContentService* GEditorContentService = nullptr;

void RegisterLocalScheme(const char* aName)
{
    QWebEngineUrlScheme scheme(aName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local so that pages from it may load file: resources and other local pages may not be
    // reached from the web; CORS-enabled for the page scripts' requests.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                    QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

} // namespace

void TVaBrowserEngine::PrepareProcess()
{
    if (GProcessPrepared)
        return;
    GProcessPrepared = true;
    RegisterLocalScheme(TessFileScheme);
    RegisterLocalScheme(TessHostScheme);
    // The beautifiers and the outline parser in the script engine make masses of short-lived
    // strings; with V8's small default young generation in the renderer they spend about as
    // long collecting garbage as working. The space only grows where a page needs it.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--js-flags")) {
        flags += flags.isEmpty() ? "" : " ";
        flags += "--js-flags=--max-semi-space-size=64";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
}

bool TVaBrowserEngine::IsProcessPrepared()
{
    return GProcessPrepared;
}

QWebEngineProfile* TVaBrowserEngine::Profile()
{
    static QWebEngineProfile* profile = [] {
        Q_ASSERT_X(GProcessPrepared && QCoreApplication::instance(), "TVaBrowserEngine::Profile",
                   "PrepareProcess must run before the application is created");
        auto* result = new QWebEngineProfile(QCoreApplication::instance());
        result->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        result->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        result->installUrlSchemeHandler(TessFileScheme, new TTessFileSchemeHandler(result));
        result->installUrlSchemeHandler(TessHostScheme, new TTessHostSchemeHandler(result));
        return result;
    }();
    return profile;
}

// The two "LocalContent" settings reach only local documents (our tessfile: pages): they
// let such a page load the web and file: URLs, as a file:// page may. What comes from a
// file: URL the browser still keeps from a page of ours (an image's pixels, a sheet's
// rules, a script's error text), while it lets the page read whatever our own scheme serves.
// So the preview's request hook decides what a local page may read at all, and sends what
// its markup names from outside its site to file: URLs (TVaPreviewRequestInterceptor). A web
// page shown in the same view keeps the browser's ordinary security.
void TVaBrowserEngine::ApplyPreviewSettings(QWebEngineSettings& aSettings)
{
    aSettings.setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    aSettings.setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
    aSettings.setAttribute(QWebEngineSettings::PluginsEnabled, false);
    aSettings.setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    aSettings.setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    aSettings.setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    aSettings.setDefaultTextEncoding(QStringLiteral("utf-8"));
}

void TVaBrowserEngine::ApplyScriptEngineSettings(QWebEngineSettings& aSettings)
{
    aSettings.setAttribute(QWebEngineSettings::PluginsEnabled, false);
    aSettings.setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    aSettings.setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    aSettings.setAttribute(QWebEngineSettings::AutoLoadImages, false);
    aSettings.setDefaultTextEncoding(QStringLiteral("utf-8"));
}

void TVaBrowserEngine::SetEditorContentService(IEditorContentService* aService)
{
    GEditorContentService = aService;
}

IEditorContentService* TVaBrowserEngine::EditorContentService()
{
    return GEditorContentService ? GEditorContentService
                                 : GetEditorContentService(TVaHostApiCli::Inst());
}
