/*
 * Translates each browser load status into one call on the load state and hands back the action
 * that call answers, keeping no state of its own.
 */
#include "preview/PreviewLoadReport.h"

#include <QUrl>

TPreviewLoadState::TAction ReportLoading(TPreviewLoadState& aState,
                                         QWebEngineLoadingInfo::LoadStatus aStatus, int aErrorCode,
                                         const QUrl& aUrl)
{
    constexpr int NetErrorAborted = -3;
    switch (aStatus) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        aState.LoadStarted();
        return TPreviewLoadState::paNothing;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        // The blank page must still balance the count its start raised, but LoadFinished would
        // mark it as the loaded page.
        if (aUrl.toString().compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0) {
            aState.LoadEnded();
            return TPreviewLoadState::paNothing;
        }
        return aState.LoadFinished();
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        return aState.LoadFailed(/*aAborted*/ true);
    case QWebEngineLoadingInfo::LoadFailedStatus:
        return aState.LoadFailed(aErrorCode == NetErrorAborted);
    }
    return TPreviewLoadState::paNothing;
}
