// The program's side of the page-script host object tessApp. The page reaches it over the
// page's web channel from the isolated script world, so the page's own scripts never can;
// each call that reports something becomes one message for the page's owner (the preview
// or the script engine). The synchronous reads of editor text do not come here: the page
// makes them as synchronous requests to tesshost:, answered from the editor-content
// registry (TVaSchemeRequests).
#pragma once

#include "preview/VaProcessMessage.h"

#include <QObject>
#include <QString>

#include <functional>

using TVaProcessMessageSink = std::function<void(const TVaProcessMessage&)>;

class THostApiForJs final : public QObject
{
    Q_OBJECT

public:
    // The name the object is registered under on the web channel.
    static constexpr char ChannelName[] = "tessHost";

    THostApiForJs(TVaProcessMessageSink aSink, QObject* aParent);

    // From here on every call is dropped (the page's owner is going).
    void Detach();
    // Sends one message to the owner, as the page's own calls do. UI thread.
    void Send(const TVaProcessMessage& aMessage);

    // The URL without its reload parameter: cut before "?tess_reload=" or "&tess_reload="
    // only, so a name that merely contains the text keeps it. The page side applies the
    // same rule.
    static QString RemoveCssReloadUrlParam(const QString& aUrl);

    Q_INVOKABLE void InspectHtmlNode(const QString& aUrl, qint64 aNodeTessId,
                                     const QString& aCssInfo);
    Q_INVOKABLE void LocateHtmlSourceCode(const QString& aUrl, qint64 aNodeTessId,
                                          int aTextElementIdx, int aCharIdx);
    Q_INVOKABLE void SendStringValueToHostApp(const QString& aValueId, const QString& aStrValue);
    Q_INVOKABLE void BrowserEnterBusyMode(const QString& aBusyFlag);
    // The user clicked on a link to aUrl (a click the page's own script made never comes
    // here): sent on as cefMsg_UserClickedOnLink, in the file: form the program knows.
    Q_INVOKABLE void UserClickedOnLink(const QString& aUrl);

private:
    TVaProcessMessageSink FSink;
};
