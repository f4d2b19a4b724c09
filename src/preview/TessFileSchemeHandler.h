// Serves the scheme tessfile:, through which the preview shows local pages, and only the
// requests the preview's request hook marked (TVaPreviewRequestInterceptor): every file
// that is open in an editor comes from the editor's unsaved text (the processed text of an
// HTML page, whose elements carry their tessid), every other one from disk, and text always
// as UTF-8 that says so. Runs on the UI thread.
#pragma once

#include <QWebEngineUrlSchemeHandler>

struct TVaResourceAnswer;
class QWebEngineUrlRequestJob;

class TTessFileSchemeHandler final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    explicit TTessFileSchemeHandler(QObject* aParent);

    void requestStarted(QWebEngineUrlRequestJob* aJob) override;

    // Hands aAnswer to the job: the body, or the failure it stands for.
    static void Reply(QWebEngineUrlRequestJob* aJob, const TVaResourceAnswer& aAnswer);
};
