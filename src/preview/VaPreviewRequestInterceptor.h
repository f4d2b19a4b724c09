// The preview's hook on every request its page makes: it tells the program which resource
// is loading (TEventBrowserBeforeLoadResource, in the file: form the program knows), and
// sends an absolute file: request for a file open in an editor to tessfile:, because only
// our scheme can serve the editor's unsaved text. Qt calls it on the UI thread.
#pragma once

#include <QPointer>
#include <QWebEngineUrlRequestInterceptor>

class TVaPreviewRequestInterceptor final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    // aSender is the preview the events name as their sender.
    TVaPreviewRequestInterceptor(QObject* aSender, QObject* aParent);

    // From here on requests pass untouched and unreported (the preview is closing).
    void Detach() { FSender = nullptr; }

    void interceptRequest(QWebEngineUrlRequestInfo& aInfo) override;

private:
    QPointer<QObject> FSender;
};
