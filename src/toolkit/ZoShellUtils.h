// Handing files and links to the desktop: the default application, the file manager and
// a small menu of file actions. These stand in for the Windows shell's "open" verb,
// Explorer's "/select" and a file's shell context menu, with what freedesktop.org
// desktops offer. Browsers are ZoBrowsers' business. UI thread only.
#pragma once

class QDBusConnection;
class QPoint;
class QString;
class QUrl;
class QWidget;

// The URL for a local path ("/a/b c.html", or relative to the working folder) or an
// absolute URL with a scheme ("https://...", "file:///...", "mailto:...").
QUrl ShellTargetToUrl(const QString& aFileNameOrUrl);

// Opens a file, folder or URL with the desktop's default application. False when the
// text is blank or no application took it.
bool ShellOpen(const QString& aFileNameOrUrl);

// Shows aFileName selected in the desktop's file manager
// (org.freedesktop.FileManager1.ShowItems on the session bus). Where no file manager
// answers there, the folder holding the file is opened with the default application
// instead. Returns at once; the answer is awaited in the background.
void ShowFileInExplorer(const QString& aFileName);
// The same over aBus.
void ShowFileInFileManager(const QDBusConnection& aBus, const QString& aFileName);

// Our own menu of file actions (open with the default application, open the containing
// folder, copy the path) at aScreenPos, owned by aOwner; returns when it closes. The
// chosen action starts its work and returns at once; a dismissed menu does nothing.
void ShowShellFilePopupMenu(const QString& aFileName, const QPoint& aScreenPos, QWidget* aOwner);
