// The name under which an open file is shown wherever the program names it: its tab, the
// window title, the "Preview" panel. Two open files may share a name ("index.html" of two
// sites); each then also shows the shortest end of its folder path that no other file of
// that name shares, as code editors do: "index.html — site", "index.html — examples/site".
// Without that the user cannot tell which of two tabs Ctrl+S writes to.
#pragma once

#include <QString>
#include <QStringList>

class TDocumentNames
{
public:
    // Between the file name and the folders that tell it apart.
    static QString Separator() { return QStringLiteral(" \u2014 "); }

    // One name per path, in the order given. Paths are compared exactly; a path that is in
    // the list twice is one file and needs no telling apart from itself. A name without a
    // folder stays bare; a file at the root shows "/".
    static QStringList Of(const QStringList& aPaths);
    // aPath's name among aOpenPaths (which may or may not hold it).
    static QString OfOne(const QString& aPath, const QStringList& aOpenPaths);
};
