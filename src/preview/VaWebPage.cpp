#include "preview/VaWebPage.h"

#include "foundation/ZoErrorBoundary.h"
#include "preview/VaBrowserEngine.h"
#include "preview/VaPageScripts.h"
#include "preview/VaTessUrls.h"

#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

TVaWebPage::TVaWebPage(TKind aKind, TVaProcessMessageSink aSink, QObject* aParent)
    : QWebEnginePage(TVaBrowserEngine::Profile(), aParent),
      FHostApi(new THostApiForJs(std::move(aSink), this)), FChannel(new QWebChannel(this))
{
    if (aKind == wpPreview)
        TVaBrowserEngine::ApplyPreviewSettings(*settings());
    else
        TVaBrowserEngine::ApplyScriptEngineSettings(*settings());

    FChannel->registerObject(QString::fromLatin1(THostApiForJs::ChannelName), FHostApi);
    setWebChannel(FChannel, QWebEngineScript::ApplicationWorld);

    QWebEngineScript hostApi;
    hostApi.setName(QStringLiteral("tessApp"));
    hostApi.setInjectionPoint(QWebEngineScript::DocumentCreation);
    hostApi.setWorldId(QWebEngineScript::ApplicationWorld);
    hostApi.setRunsOnSubFrames(false);
    hostApi.setSourceCode(TVaPageScripts::HostApiSetupScript());
    scripts().insert(hostApi);

    connect(this, &QWebEnginePage::loadingChanged, this, &TVaWebPage::HandleLoadingChanged);
}

TVaWebPage::~TVaWebPage()
{
    Detach();
}

void TVaWebPage::Detach()
{
    if (FHostApi)
        FHostApi->Detach();
    FConsoleHandler = nullptr;
}

void TVaWebPage::RunScript(const QString& aJs)
{
    runJavaScript(aJs, QWebEngineScript::ApplicationWorld);
}

bool TVaWebPage::acceptNavigationRequest(const QUrl& aUrl, NavigationType aType, bool aIsMainFrame)
{
    if (aType != NavigationTypeLinkClicked) {
        if (aIsMainFrame)
            FRefusedNavigations.clear();
        return true;
    }
    if (aIsMainFrame)
        FRefusedNavigations.append(aUrl);
    if (FHostApi)
        FHostApi->Send({QString::fromLatin1(cefMsg_UserClickedOnLink),
                        {TessFileUrlToFileUrl(aUrl.toString(QUrl::FullyEncoded))}});
    return false;
}

QWebEnginePage* TVaWebPage::createWindow(WebWindowType aType)
{
    Q_UNUSED(aType);
    return nullptr;
}

void TVaWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel aLevel,
                                          const QString& aMessage, int aLineNumber,
                                          const QString& aSourceId)
{
    Q_UNUSED(aLevel);
    if (FConsoleHandler)
        RunGuarded(QStringLiteral("console message"), [&] {
            FConsoleHandler(aMessage, TessFileUrlToFileUrl(aSourceId), aLineNumber);
        });
}

void TVaWebPage::HandleLoadingChanged(const QWebEngineLoadingInfo& aInfo)
{
    const qsizetype refused = FRefusedNavigations.indexOf(aInfo.url());
    if (refused >= 0) {
        if (aInfo.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            FRefusedNavigations.removeAt(refused);
        return;
    }
    if (aInfo.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        FRefusedNavigations.clear();
    emit MainFrameLoadingChanged(aInfo);
}
