// Local pages are shown through the scheme "tessfile:" (tessfile:///home/a/b.html), so that
// every resource they ask for reaches our handler, which serves open editors' unsaved text.
// The rest of the program knows only file: URLs: wherever a URL leaves the page (locate,
// inspect, linked files, console, style-sheet reload) it is turned back here, or by the
// page-side twin of these helpers (tessToFileUrl). Stateless; any thread.
#pragma once

#include <QString>

inline constexpr char TessFileScheme[] = "tessfile";
// Answers the page scripts' synchronous reads and serves the script engine's page.
inline constexpr char TessHostScheme[] = "tesshost";

bool IsTessFileUrl(const QString& aUrl);
// A file: URL of any form: "file:///a", and "file://host/a" too, which names the same local
// file /a to the browser and so must be judged as one.
bool IsAnyFileUrl(const QString& aUrl);
// "tessfile:..." becomes "file:..."; any other text is returned as it is.
QString TessFileUrlToFileUrl(const QString& aUrl);
// "file:..." becomes "tessfile:..."; any other text is returned as it is.
QString FileUrlToTessFileUrl(const QString& aUrl);
// The percent-encoded tessfile: URL of an absolute local path; empty for anything else.
QString PathToTessFileUrl(const QString& aPath);
// The local path a tessfile: or file: URL names, without its query, fragment and reload
// parameter, whatever host it names; empty for other URLs and for a bad "%" escape (no file
// of ours).
QString LocalPathOfUrl(const QString& aUrl);
// What the preview loads for a page address: a local path or a file: URL through
// tessfile:, any other address as it is.
QString PreviewLoadUrl(const QString& aPageAddress);
