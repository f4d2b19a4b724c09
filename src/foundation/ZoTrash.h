// Moving files and folders to the desktop's trash (the freedesktop.org trash: files/ and
// info/ below $XDG_DATA_HOME/Trash, or $topdir/.Trash-$uid on another file system).
//
// Qt 6.4's QFile::moveToTrash writes the .trashinfo Path unencoded, so a name with "%" or
// a newline is restored to the wrong place; here the path's bytes are percent-encoded as
// the freedesktop.org trash format asks, and names that are not UTF-8 keep their bytes.
// Any thread; never raises.
#pragma once

#include <QByteArray>
#include <QString>

enum class TTrashOutcome
{
    Trashed,
    // Nothing there to trash.
    Missing,
    // No trash can take it (none on its file system and the home trash is elsewhere);
    // nothing was changed. The caller may offer to delete it for good.
    NoTrash,
    // The move failed; nothing was changed.
    Failed
};

struct TTrashResult
{
    TTrashOutcome Outcome = TTrashOutcome::Failed;
    QString Error;        // for Failed and NoTrash, a sentence for the user
    QByteArray TrashedAs; // the path in the trash's files/ folder, for Trashed
    QByteArray InfoFile;  // its .trashinfo
};

// aPath as raw bytes (QFile::encodeName for a QString path).
TTrashResult MoveToTrash(const QByteArray& aPath);

// The home trash's folder: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash.
QByteArray HomeTrashFolder();

// The .trashinfo text for aPath deleted at aDeletionDate ("2026-12-13T03:00:00"); aPath is
// absolute for the home trash, relative to the top folder for a top-folder trash.
QByteArray TrashInfoText(const QByteArray& aPath, const QString& aDeletionDate);
