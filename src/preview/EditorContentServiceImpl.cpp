#include "preview/EditorContentServiceImpl.h"

#include "foundation/ZoFileUtils.h"

#include <utility>

QString TEditorContentServiceImpl::TextOfLocked(qint64 aId, bool aGetParsed) const
{
    const auto it = FEntries.constFind(aId);
    if (it == FEntries.cend())
        return QString();
    // An editor that never publishes a processed text (plain text, or one whose first
    // parse has not ended) is still served: its raw text is what a reader would want,
    // never an empty page.
    return aGetParsed && !it->Processed.isEmpty() ? it->Processed : it->Raw;
}

QString TEditorContentServiceImpl::GetEditorTextContentByFileName(const QString& aFileName,
                                                                  bool aGetParsed)
{
    const QString key = MakePathKey(aFileName);
    std::lock_guard lock(FLock);
    const auto it = FEditorIdByPath.constFind(key);
    return it == FEditorIdByPath.cend() ? QString() : TextOfLocked(*it, aGetParsed);
}

QString TEditorContentServiceImpl::GetEditorTextContentById(qint64 aId, bool aGetParsed)
{
    std::lock_guard lock(FLock);
    return TextOfLocked(aId, aGetParsed);
}

bool TEditorContentServiceImpl::IsFileLoadedInEditor(const QString& aFile)
{
    const QString key = MakePathKey(aFile);
    std::lock_guard lock(FLock);
    return !key.isEmpty() && FEditorIdByPath.contains(key);
}

void TEditorContentServiceImpl::RegisterEditorContent(qint64 aEditorId, const QString& aRawContent,
                                                      const QString& aPath,
                                                      const QString& aProcessedContent)
{
    const QString key = MakePathKey(aPath);
    // Replaced texts (megabytes, perhaps) are freed after the lock is released.
    QString oldRaw, oldProcessed;
    std::lock_guard lock(FLock);
    TEntry& entry = FEntries[aEditorId];
    oldRaw = std::exchange(entry.Raw, aRawContent);
    if (!aProcessedContent.isEmpty())
        oldProcessed = std::exchange(entry.Processed, aProcessedContent);
    if (key.isEmpty() || key == entry.PathKey) {
        if (!key.isEmpty())
            FEditorIdByPath.insert(key, aEditorId);
        return;
    }
    // An editor saved under a new name no longer holds its old file: readers of that file
    // must get the disk again, not this editor's text.
    const QString oldKey = entry.PathKey;
    entry.PathKey = key;
    FEditorIdByPath.insert(key, aEditorId);
    if (!oldKey.isEmpty())
        ReleasePathLocked(oldKey, aEditorId);
}

void TEditorContentServiceImpl::UnregisterEditorContent(qint64 aEditorId, const QString& aPath)
{
    // aPath is not needed: the registry knows which file each editor holds, and releases
    // that one even when a caller names another (a mapping left to a closed editor would
    // make its file read as empty for good).
    TEntry removed; // freed after the lock is released
    std::lock_guard lock(FLock);
    removed = FEntries.take(aEditorId);
    if (!removed.PathKey.isEmpty())
        ReleasePathLocked(removed.PathKey, aEditorId);
}

void TEditorContentServiceImpl::ReleasePathLocked(const QString& aPathKey, qint64 aEditorId)
{
    const auto it = FEditorIdByPath.find(aPathKey);
    if (it == FEditorIdByPath.end() || *it != aEditorId)
        return; // another editor registered the file later and keeps it
    // When the file is still open in another editor, the newest of those serves it now.
    // A scan is fine: there are about as many entries as open editors.
    qint64 heir = aEditorId;
    for (auto entry = FEntries.cbegin(); entry != FEntries.cend(); ++entry) {
        if (entry.key() != aEditorId && entry->PathKey == aPathKey &&
            (heir == aEditorId || entry.key() > heir))
            heir = entry.key();
    }
    if (heir != aEditorId)
        *it = heir;
    else
        FEditorIdByPath.erase(it);
}
