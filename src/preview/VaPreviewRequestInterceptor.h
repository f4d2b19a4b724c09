// The preview's hook on every request its page makes. It tells the program which resource
// is loading (TEventBrowserBeforeLoadResource, in the file: form the program knows), and
// keeps the page's scripts inside the page's site (TVaSiteScope), which is always the site
// of the page the preview's editor holds, never one a request named: it marks the tessfile:
// requests it lets pass, which are the only ones our scheme serves, with the site a
// script's read was judged against (the scheme looks at the file again as it opens it);
// refuses file: requests that script makes; sends what the markup names (sheets, scripts,
// images, fonts, media) from the site to our scheme, which serves the editors' unsaved
// texts, and from outside it to file: URLs, which the browser shows but keeps from the
// page's scripts (TVaOutsideCopies); and names each refusal on the page's console. Qt calls
// it on the UI thread.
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
    // aSender is the preview the events name as their sender; aSiteRoot answers the site of
    // the page the preview's editor holds (TVaSiteScope::SiteRoot; empty for a web page)
    // when a request is judged.
    // aServerRoot answers the folder a root-relative URL ("/css/x.css") means: the working
    // folder when the page lies inside it, as a local web server serves a site; else empty.
    TVaPreviewRequestInterceptor(QObject* aSender, std::function<QString()> aSiteRoot,
                                 std::function<QString()> aServerRoot, TVaWebPage* aPage);

    // From here on requests are unreported and none of our scheme is served (the preview
    // is closing).
    void Detach() { FSender = nullptr; }

    void interceptRequest(QWebEngineUrlRequestInfo& aInfo) override;

    // Loads the markup and style sheets name, which the page shows but its scripts cannot
    // read (the browser keeps such a file's bytes from a page of another origin).
    static bool IsPassiveLoad(QWebEngineUrlRequestInfo::ResourceType aType);

private:
    // How a passive load named its file: by a tessfile: or a file: URL, or by a relative URL
    // from one of the outside copies (TVaOutsideCopies).
    enum class TPassiveFrom
    {
        TessFileUrl,
        FileUrl,
        CopiesFolder
    };
    // Sends a passive load of the local file aPath where it shows: the site's files to our
    // scheme, others to a file: URL (a copy of the editor's text, or of a script) whose
    // content the browser keeps from the page's scripts.
    void ShowPassive(QWebEngineUrlRequestInfo& aInfo, const QString& aPath,
                     const QString& aSiteRoot, TPassiveFrom aFrom, const QString& aQuery);
    void Refuse(const QString& aPath, const QString& aReason);
    // The file under the server root that aPath, asked for by the page at aPagePath, names
    // when it came from a root-relative URL; empty when it cannot have.
    QString UnderServerRoot(const QString& aPath, const QString& aPagePath) const;
    // Names a load that will fail on the page's console (aUnderRoot: as UnderServerRoot gave).
    void ReportMissing(const QString& aPath, const QString& aUnderRoot);

    QPointer<QObject> FSender;
    std::function<QString()> FSiteRoot;
    std::function<QString()> FServerRoot;
    QPointer<TVaWebPage> FPage;
};
