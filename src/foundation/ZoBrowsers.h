// Opening a page in an installed web browser. Browsers are found on PATH; the URL is
// handed over as one argument of its own, never through a shell or a command string, and
// only http, https and file URLs are handed over at all.
#pragma once

#include <QString>
#include <QStringList>

// DefaultBrowser is whatever the desktop opens a web address with (xdg-open).
enum class TZoBrowserKind { Chrome, Firefox, DefaultBrowser };

// How handing a page to a browser went.
enum class TZoBrowserStart { Started, NotInstalled, UrlRefused, StartFailed };

// The program names tried for a kind, in order of preference.
QStringList BrowserProgramNames(TZoBrowserKind aKind);

// The absolute path of the first of those programs found on PATH; empty when none is.
QString FindInstalledBrowser(TZoBrowserKind aKind);

// An absolute http, https or file URL (scheme in any letter case) with nothing a browser
// could take for an option or a second argument.
bool IsLaunchableUrl(const QString& aUrl);

// Starts the browser detached with aUrl as its only argument; anything but Started means
// nothing was started, and says why.
TZoBrowserStart OpenUrlInBrowser(TZoBrowserKind aKind, const QString& aUrl);
