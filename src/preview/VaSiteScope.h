// What a local page's scripts may read and where it may go by itself. A page opened from
// disk may come from anyone, so what its scripts ask for by themselves (fetch, XHR, frames,
// workers, navigations) reaches only its site: the working folder when the page lies inside
// it, else the page's own folder. A file open in an editor is no exception: its unsaved text
// is read only inside the site. What its markup and style sheets name (sheets, scripts,
// images, fonts, media) may come from anywhere, as a browser shows a file:// page's images.
// Paths are judged as the system resolves them ("..", "." and symlinks, after the URL's
// percent-decoding), so a link inside the site that leads out of it is outside. No state;
// any thread.
#pragma once

#include <QString>

struct TVaScopeVerdict
{
    bool Allowed = false;
    // Why a read is refused, in words for the page's console; empty when allowed.
    QString Reason;
};

class TVaSiteScope
{
public:
    // The site's folder, resolved; empty when aPagePath is no absolute path. aWorkingFolder
    // may be empty (no folder is open).
    static QString SiteRoot(const QString& aPagePath, const QString& aWorkingFolder);

    // aPath: the local path a script asked for, decoded, exactly as the URL named it (not
    // cleaned: "a/link/../b" is "b" beside the link's target, not beside the link). aSiteRoot
    // as SiteRoot gives it; an empty root refuses everything.
    static TVaScopeVerdict CheckScriptRead(const QString& aPath, const QString& aSiteRoot);

    // The path with every symlink, "." and ".." resolved as the system would open it; a
    // missing last part is kept by name under its resolved folder; empty when the folder
    // does not exist either.
    static QString ResolvedPath(const QString& aPath);
    static bool IsInside(const QString& aResolvedPath, const QString& aResolvedRoot);
};
