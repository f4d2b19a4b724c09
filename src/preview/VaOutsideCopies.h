// The private copies through which the preview shows the files a local page's markup names
// outside its site. The browser keeps what comes from a file: URL away from a page of ours
// (an image's pixels, a sheet's rules, a script's error text), as it keeps anything from
// another origin; what our scheme serves it lets the page read. So such a load goes to a
// file: URL: the file itself, or a copy here when the file's text must come from its
// editor (unsaved) or the load is a script's (a copy whose name says plain text, so that no
// module, JSON or CSS import accepts it, while a classic script still runs). A copy lies at
// the file's own path under the folder, so what it names by a relative URL lands here too
// and is mapped back. The folder is private to the user and goes with the process. UI
// thread only.
#pragma once

#include <QSet>
#include <QString>
#include <QTemporaryDir>

class TVaOutsideCopies
{
public:
    static TVaOutsideCopies& Instance();

    // Writes aBytes as the copy of the local file aPath and returns the copy's path (as a
    // script's when aScript); empty when it cannot be written.
    QString Write(const QString& aPath, const QByteArray& aBytes, bool aScript);
    // Whether aPath is a copy Write made.
    bool IsCopy(const QString& aPath) const;
    // The local file aPath (under the copies' folder, reached from a copy by a relative URL)
    // stands for; empty for a path outside the folder.
    QString Original(const QString& aPath) const;

private:
    TVaOutsideCopies();

    QTemporaryDir FDir;
    QSet<QString> FCopies;
};
