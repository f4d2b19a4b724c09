#include "preview/EditorContentServiceImpl.h"

#include "foundation/ZoFileUtils.h"

#include <utility>

QString TEditorContentServiceImpl::TText::ToUtf16() const
{
    return Utf8.isEmpty() ? Utf16 : DecodeUtf8Text(Utf8);
}

QByteArray TEditorContentServiceImpl::TText::ToUtf8() const
{
    return Utf16.isEmpty() ? Utf8 : Utf16.toUtf8();
}

TEditorContentServiceImpl::TText TEditorContentServiceImpl::TextOfLocked(qint64 aId,
                                                                         bool aGetParsed) const
{
    const auto it = FEntries.constFind(aId);
    if (it == FEntries.cend())
        return {};
    // An editor that never publishes a processed text (plain text, or one whose first
    // parse has not ended) is still served: its raw text is what a reader would want,
    // never an empty page.
    return aGetParsed && !it->Processed.IsEmpty() ? it->Processed : it->Raw;
}

TEditorContentServiceImpl::TText TEditorContentServiceImpl::TextByFileName(const QString& aFileName,
                                                                           bool aGetParsed)
{
    const QString key = MakePathKey(aFileName);
    std::lock_guard lock(FLock);
    const auto it = FEditorIdByPath.constFind(key);
    return it == FEditorIdByPath.cend() ? TText() : TextOfLocked(*it, aGetParsed);
}

TEditorContentServiceImpl::TText TEditorContentServiceImpl::TextById(qint64 aId, bool aGetParsed)
{
    std::lock_guard lock(FLock);
    return TextOfLocked(aId, aGetParsed);
}

QString TEditorContentServiceImpl::GetEditorTextContentByFileName(const QString& aFileName,
                                                                  bool aGetParsed)
{
    return TextByFileName(aFileName, aGetParsed).ToUtf16();
}

QString TEditorContentServiceImpl::GetEditorTextContentById(qint64 aId, bool aGetParsed)
{
    return TextById(aId, aGetParsed).ToUtf16();
}

QByteArray TEditorContentServiceImpl::GetEditorTextUtf8ByFileName(const QString& aFileName,
                                                                  bool aGetParsed)
{
    return TextByFileName(aFileName, aGetParsed).ToUtf8();
}

QByteArray TEditorContentServiceImpl::GetEditorTextUtf8ById(qint64 aId, bool aGetParsed)
{
    return TextById(aId, aGetParsed).ToUtf8();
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
    Register(aEditorId, {aRawContent, {}}, aPath, {aProcessedContent, {}});
}

void TEditorContentServiceImpl::RegisterEditorContentUtf8(qint64 aEditorId,
                                                          const QByteArray& aRawContent,
                                                          const QString& aPath,
                                                          const QByteArray& aProcessedContent)
{
    Register(aEditorId, {{}, aRawContent}, aPath, {{}, aProcessedContent});
}

void TEditorContentServiceImpl::RegisterUnprocessedContentUtf8(qint64 aEditorId,
                                                               const QByteArray& aRawContent,
                                                               const QString& aPath)
{
    Register(aEditorId, {{}, aRawContent}, aPath, {}, /*aDropProcessed*/ true);
}

void TEditorContentServiceImpl::Register(qint64 aEditorId, TText aRaw, const QString& aPath,
                                         TText aProcessed, bool aDropProcessed)
{
    const QString key = MakePathKey(aPath);
    // Replaced texts (megabytes, perhaps) are freed after the lock is released.
    TText oldRaw, oldProcessed;
    std::lock_guard lock(FLock);
    TEntry& entry = FEntries[aEditorId];
    oldRaw = std::exchange(entry.Raw, std::move(aRaw));
    if (!aProcessed.IsEmpty() || aDropProcessed)
        oldProcessed = std::exchange(entry.Processed, std::move(aProcessed));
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
