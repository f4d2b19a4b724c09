/*
 * Turns each call from the page into a named message with a list of arguments and hands it to the
 * one sink given at construction. Every reporting call goes through Send, which alone checks for a
 * missing sink and guards the call into it. RemoveCssReloadUrlParam sends nothing and only returns
 * a string.
 */
#include "preview/HostApiForJs.h"

#include "foundation/InspectorTypes.h"
#include "foundation/ZoErrorBoundary.h"
#include "preview/VaTessUrls.h"

THostApiForJs::THostApiForJs(TVaProcessMessageSink aSink, QObject* aParent)
    : QObject(aParent), FSink(std::move(aSink))
{}

void THostApiForJs::Detach()
{
    // An emptied std::function tests false, which is the check Send makes before each message.
    FSink = nullptr;
}

void THostApiForJs::Send(const TVaProcessMessage& aMessage)
{
    if (!FSink)
        return;
    // The web channel calls us from its own message handling: nothing may escape into it.
    RunGuarded(QStringLiteral("message %1").arg(aMessage.Name), [&] { FSink(aMessage); });
}

QString THostApiForJs::RemoveCssReloadUrlParam(const QString& aUrl)
{
    return StripCssReloadParam(aUrl);
}

void THostApiForJs::InspectHtmlNode(const QString& aUrl, qint64 aNodeTessId,
                                    const QString& aCssInfo)
{
    // Arguments carry no names, so their order here is what the receiver has to read.
    Send({QString::fromLatin1(cefMsg_UserWantInspectHtmlNode), {aUrl, aNodeTessId, aCssInfo}});
}

void THostApiForJs::LocateHtmlSourceCode(const QString& aUrl, qint64 aNodeTessId,
                                         int aTextElementIdx, int aCharIdx)
{
    Send({QString::fromLatin1(cefMsg_UserWantToLocateHtmlInCodeEditor),
          {aUrl, aNodeTessId, aTextElementIdx, aCharIdx}});
}

void THostApiForJs::SendStringValueToHostApp(const QString& aValueId, const QString& aStrValue)
{
    Send({QString::fromLatin1(cefMsg_SendStrValueFromJSToDelphi), {aValueId, aStrValue}});
}

void THostApiForJs::BrowserEnterBusyMode(const QString& aBusyFlag)
{
    Send({QString::fromLatin1(cefMsg_BrowserEnterBusyMode), {aBusyFlag}});
}

void THostApiForJs::UserClickedOnLink(const QString& aUrl)
{
    // Converted before sending, whereas the two source-locating calls pass aUrl on as it came.
    Send({QString::fromLatin1(cefMsg_UserClickedOnLink), {TessFileUrlToFileUrl(aUrl)}});
}
