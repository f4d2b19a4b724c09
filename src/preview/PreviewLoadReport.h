// How Qt's report on the preview's main-frame load reaches its load state: which event of
// TPreviewLoadState each status is, and the action the state answers.
#pragma once

#include "preview/PreviewLoadState.h"

#include <QWebEngineLoadingInfo>

class QUrl;

// aErrorCode is Chromium's net error (-3: aborted); "about:blank", the first page, shows
// nothing of ours.
TPreviewLoadState::TAction ReportLoading(TPreviewLoadState& aState,
                                         QWebEngineLoadingInfo::LoadStatus aStatus, int aErrorCode,
                                         const QUrl& aUrl);
