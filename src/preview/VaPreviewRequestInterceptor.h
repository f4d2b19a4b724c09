// The preview's hook on every request its page makes. It tells the program which resource
// is loading (TEventBrowserBeforeLoadResource, in the file: form the program knows), and
// keeps the page's scripts inside the page's site (TVaSiteScope): it marks the tessfile:
// requests it lets pass, which are the only ones our scheme serves; refuses file: requests
// that script makes, and file: loads of what the scripts could not read (one the markup
// names in the site goes to tessfile: when an editor holds the file, because only our
// scheme serves the editor's unsaved text); and names each refusal on the page's console.
// Qt calls it on the UI thread.
#pragma once

#include "preview/VaSiteScope.h"

#include <QPointer>
#include <QString>
#include <QWebEngineUrlRequestInterceptor>

#include <functional>

class TVaWebPage;

class TVaPreviewRequestInterceptor final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    // aSender is the preview the events name as their sender; aWorkingFolder answers the
    // folder open in the folder pane (empty for none) when a request is judged.
    TVaPreviewRequestInterceptor(QObject* aSender, std::function<QString()> aWorkingFolder,
                                 TVaWebPage* aPage);

    // From here on requests are unreported and none of our scheme is served (the preview
    // is closing).
    void Detach() { FSender = nullptr; }

    void interceptRequest(QWebEngineUrlRequestInfo& aInfo) override;

    // Loads the markup and style sheets name, which the page shows but its scripts cannot
    // read (the browser keeps such a file's bytes from a page of another origin).
    static bool IsPassiveLoad(QWebEngineUrlRequestInfo::ResourceType aType);

private:
    // Whether the page's scripts may read aPath.
    TVaScopeVerdict Judge(const QString& aPath) const;
    void Refuse(const QString& aPath, const QString& aReason);

    QPointer<QObject> FSender;
    std::function<QString()> FWorkingFolder;
    QPointer<TVaWebPage> FPage;
    // The local page the main frame was last sent to; empty for a web page.
    QString FPagePath;
};
