// Opening a page in an installed web browser. Browsers are found on PATH; the URL is
// handed over as one argument of its own, never through a shell or a command string, and
// only http, https and file URLs are handed over at all.
#pragma once

#include <QString>
#include <QStringList>

enum class TZoBrowserKind { Chrome, Firefox, InternetExplorer };

// The program names tried for a kind, in order of preference; none for Internet Explorer.
QStringList BrowserProgramNames(TZoBrowserKind aKind);

// The absolute path of the first of those programs found on PATH; empty when none is.
QString FindInstalledBrowser(TZoBrowserKind aKind);

// An absolute http, https or file URL (scheme in any letter case) with nothing a browser
// could take for an option or a second argument.
bool IsLaunchableUrl(const QString& aUrl);

// Starts the browser detached with aUrl as its only argument; false, starting nothing,
// when no such browser is installed, the URL is not launchable or the start failed.
bool OpenUrlInBrowser(TZoBrowserKind aKind, const QString& aUrl);
