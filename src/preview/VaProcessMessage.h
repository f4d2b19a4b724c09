// The messages between a previewed page and the program. They keep the names the page
// scripts and the rest of the program know them by; on Qt WebEngine they travel over the
// page's web channel (from the host object tessApp) or are raised by the page object
// itself (link clicks), and always arrive on the UI thread.
#pragma once

#include <QString>
#include <QVariantList>

#include <stdexcept>

inline constexpr char cefMsg_UserClickedOnLink[] = "cefMsg_UserClickedOnLink";
inline constexpr char cefMsg_UserWantToLocateHtmlInCodeEditor[] =
    "cefMsg_UserWantToLocateHtmlInCodeEditor";
inline constexpr char cefMsg_UserWantInspectHtmlNode[] = "cefMsg_UserWantInspectHtmlNode";
inline constexpr char cefMsg_BrowserEnterBusyMode[] = "cefMsg_BrowserEnterBusyMode";
inline constexpr char cefMsg_SendStrValueFromJSToDelphi[] = "cefMsg_SendStrValueFromJSToDelphi";

// Arguments by index, as the table of messages gives them: strings, and element ids as
// 64-bit integers (they cross the channel as JavaScript numbers, exact up to 2^53).
struct TVaProcessMessage
{
    QString Name;
    QVariantList Args;

    QString StrArg(int aIndex) const;
    qint64 IntArg(int aIndex) const;
};

class EUnknownCefMessage : public std::runtime_error
{
public:
    explicit EUnknownCefMessage(const QString& aName);
};
