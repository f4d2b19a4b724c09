// Watches the file of one editor for what other programs do to it: a change of its content,
// a rename and a delete. The editor's own saves are told apart by the file's stamp: a
// notice that finds the file as the editor last read or wrote it is its own doing, and so
// is a second notice of the same change.
#pragma once

#include "editors/EditorFileSaver.h"
#include "foundation/ShellNotify.h"

#include <QObject>
#include <QString>

#include <functional>

class TEditorOutsideChanges final : public QObject
{
    Q_OBJECT

public:
    struct THandlers
    {
        // Another program changed the content; once per change.
        std::function<void()> Modified;
        // Renamed by another program: the editor goes on under aNewName.
        std::function<void(const QString& aNewName)> Renamed;
        // Deleted, or moved out of reach.
        std::function<void()> Deleted;
    };

    explicit TEditorOutsideChanges(THandlers aHandlers, QObject* aParent = nullptr);

    // How long a file renamed or deleted by another program must stay gone before it is
    // taken as renamed or deleted.
    static constexpr int FileGoneSettleMs = 300;

    // Follows aFileName from now on; nothing while it is not a file on disk.
    void Watch(const QString& aFileName);
    // The file as it is now was read or written by the editor.
    void RememberDiskState();
    // Nothing is reported any more: the editor is closing.
    void Stop();
    // Every change to the disk made so far has been reported (or found to be the editor's
    // own), and no rename or delete waits to settle.
    bool IsSettled() const;

private:
    void Notify(TShellNotifyEvent aEvent, const QString& aPath1, const QString& aPath2);
    // aGone, which was the watched file, went away aMovedTo (empty: deleted) a moment ago.
    void GoneOutside(const QString& aGone, const QString& aMovedTo);

    THandlers FHandlers;
    TShellNotify* FFolderEvents;
    bool FStopped = false;
    QString FFileName;
    // The file a symlinked FFileName points at, else FFileName; empty while not on disk.
    QString FWatchedTarget;
    // The file as the editor last read or wrote it.
    rFileStamp FKnownStamp;
    // Renames and deletes waiting out FileGoneSettleMs.
    int FSettling = 0;
};
