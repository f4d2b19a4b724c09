// Serves the scheme tesshost:: the synchronous reads of editor text that page scripts make
// through tessApp (GetEditorText, JsGetEditorTextByFileName), and the empty page the script
// engine runs in. Runs on the UI thread.
#pragma once

#include <QWebEngineUrlSchemeHandler>

class QWebEngineUrlRequestJob;

class TTessHostSchemeHandler final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    explicit TTessHostSchemeHandler(QObject* aParent);

    void requestStarted(QWebEngineUrlRequestJob* aJob) override;
};
