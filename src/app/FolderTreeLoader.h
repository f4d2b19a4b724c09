// Reads a folder into a tree on the shared pool for the folder pane: the top level first,
// shown at once (a large folder takes a while to walk), then the whole tree. The newest
// load wins: an older one still running is cancelled, and its result, should it arrive
// anyway, is dropped. Results arrive on the UI thread through the handlers; none arrives
// once the loader is gone. UI thread only.
#pragma once

#include "app/FolderMgr.h"
#include "foundation/ZoTask.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TFolderTreeLoader final : public QObject
{
public:
    struct THandlers
    {
        // The top level alone, while the whole tree is still being read; not for a refresh.
        std::function<void(std::unique_ptr<TFileSysObj> aRoot, TFileSortKind aSortKind)> FirstView;
        // The whole tree; aTruncated when it stopped at the most entries it may hold.
        std::function<void(std::unique_ptr<TFileSysObj> aRoot, TFileSortKind aSortKind,
                           bool aTruncated, bool aIsRefresh)>
            Loaded;
    };

    TFolderTreeLoader(THandlers aHandlers, QObject* aParent);
    ~TFolderTreeLoader() override;

    // aDone runs after Loaded (not for a path that is no folder: nothing is shown then).
    // Entries past aMaxEntries are not read.
    void Start(const QString& aPath, TFileSortKind aSortKind, bool aIsRefresh, qint64 aMaxEntries,
               std::function<void()> aDone);
    // A load started and not yet shown or dropped.
    bool IsLoading() const { return FLoading; }

private:
    THandlers FHandlers;
    TZoCancelToken FCancel;
    quint64 FGeneration = 0;
    bool FLoading = false;
};
