/*
 * Loads a folder in one pool task that posts up to two results to the UI thread: a sorted top
 * level for a first load, then the sorted whole tree. Start gives each load a cancel token and a
 * generation number; the token stops the work, and the number lets the UI side drop what an older
 * load had already posted. The worker only carries the guarded pointer to the loader along, and
 * the posted functions test it before use.
 */
#include "app/FolderTreeLoader.h"

#include "foundation/ZoFileUtils.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Held through a shared pointer, so the posted lambdas can be copied although the tree inside has
// a single owner; the handler then moves the tree out.
struct TLoaded
{
    std::unique_ptr<TFileSysObj> Root;
    bool Truncated = false;
};

} // namespace

TFolderTreeLoader::TFolderTreeLoader(THandlers aHandlers, QObject* aParent)
    : QObject(aParent), FHandlers(std::move(aHandlers))
{}

TFolderTreeLoader::~TFolderTreeLoader()
{
    if (FCancel)
        FCancel->store(true);
}

void TFolderTreeLoader::Start(const QString& aPath, TFileSortKind aSortKind, bool aIsRefresh,
                              qint64 aMaxEntries, std::function<void()> aDone)
{
    // Cancelling is only a request, so the older task may still post; the new generation below
    // makes that result stale. After two calls a result of generation 1 meets FGeneration 2 and is
    // dropped.
    if (FCancel)
        FCancel->store(true);
    FCancel = MakeCancelToken();
    const quint64 generation = ++FGeneration;
    FLoading = true;
    auto task = TZoTask::Create(
        QStringLiteral("folder load"), {{QStringLiteral("path"), aPath}},
        [path = aPath, sortKind = aSortKind, generation, cancel = FCancel, done = std::move(aDone),
         aIsRefresh, maxEntries = aMaxEntries, self = QPointer<TFolderTreeLoader>(this)](TZoTask&) {
            auto loaded = std::make_shared<TLoaded>();
            if (!aIsRefresh && IsExistingDirectory(path)) {
                auto first = std::make_shared<TLoaded>();
                first->Root = std::make_unique<TFileSysObj>();
                first->Root->InitAsRoot(path);
                TFolderLoadOptions options;
                // Modification times are read only when the sort needs them.
                options.ReadStat = sortKind == fskSortByModTime;
                for (auto& obj : TFolderMgr::ListFolder(path, options)) {
                    obj->SetParent(first->Root.get());
                    first->Root->Children().Add(std::move(obj));
                }
                if (first->Root->HasChildren())
                    first->Root->Children().SortList(sortKind, false);
                PostToReceiver(QCoreApplication::instance(), [self, first, generation, sortKind] {
                    if (self && generation == self->FGeneration && self->FLoading &&
                        self->FHandlers.FirstView)
                        self->FHandlers.FirstView(std::move(first->Root), sortKind);
                });
            }
            if (IsExistingDirectory(path)) {
                loaded->Root = std::make_unique<TFileSysObj>();
                TFolderLoadOptions options;
                options.ReadStat = sortKind == fskSortByModTime;
                options.Cancel = cancel;
                options.MaxEntries = maxEntries;
                const TFolderLoadResult result =
                    TFolderMgr::LoadFolderAsTree(path, *loaded->Root, options);
                // Nothing is posted and FLoading stays as it is: the token is set by a newer
                // Start, which has its own result to wait for, or by the destructor.
                if (result.Cancelled)
                    return;
                loaded->Truncated = result.Truncated;
                // The binding does not sort what it is given and finds insert places by binary
                // search, so the tree has to be sorted before it is handed over.
                if (loaded->Root->HasChildren())
                    loaded->Root->Children().SortList(sortKind, true);
            }
            PostToReceiver(QCoreApplication::instance(),
                           [self, loaded, generation, sortKind, done, aIsRefresh] {
                               // A stale result leaves before FLoading is touched, because the
                               // flag now speaks for the newer load.
                               if (!self || generation != self->FGeneration)
                                   return;
                               // Cleared before the handlers run, so that they see the load as
                               // finished and may start another. It is also cleared for a path
                               // that is no folder.
                               self->FLoading = false;
                               if (!loaded->Root)
                                   return; // not an existing folder: nothing shown, nothing said
                               if (self->FHandlers.Loaded)
                                   self->FHandlers.Loaded(std::move(loaded->Root), sortKind,
                                                          loaded->Truncated, aIsRefresh);
                               if (done)
                                   done();
                           });
        },
        FCancel);
    TZoTaskPool::Inst().Start(task);
}
