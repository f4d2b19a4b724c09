// An editor-content service for tests: it keeps what editors publish, as the registry
// would serve it, and every registration in order, so that a late or repeated publication
// shows. Paths compare as the registry compares them.
#pragma once

#include "foundation/ZoFileUtils.h"
#include "interfaces/IEditorContentService.h"

#include <QString>
#include <QStringList>

#include <map>
#include <mutex>
#include <vector>

class TRecordingContentService final : public IEditorContentService
{
public:
    struct TEntry
    {
        qint64 Id = 0;
        QString Raw;
        QString Path;
        QString Processed;
    };

    QString GetEditorTextContentByFileName(const QString& aFileName, bool aGetParsed) override
    {
        std::lock_guard lock(FLock);
        for (const auto& [id, entry] : FCurrent)
            if (!entry.Path.isEmpty() && SamePath(entry.Path, aFileName))
                return Served(entry, aGetParsed);
        return {};
    }
    QString GetEditorTextContentById(qint64 aId, bool aGetParsed) override
    {
        std::lock_guard lock(FLock);
        const auto it = FCurrent.find(aId);
        return it == FCurrent.end() ? QString() : Served(it->second, aGetParsed);
    }
    bool IsFileLoadedInEditor(const QString& aFile) override
    {
        std::lock_guard lock(FLock);
        for (const auto& [id, entry] : FCurrent)
            if (!entry.Path.isEmpty() && SamePath(entry.Path, aFile))
                return true;
        return false;
    }
    // As the registry does: an empty path or processed text keeps the one registered before.
    void RegisterEditorContent(qint64 aEditorId, const QString& aRawContent, const QString& aPath,
                               const QString& aProcessedContent) override
    {
        std::lock_guard lock(FLock);
        FHistory.push_back({aEditorId, aRawContent, aPath, aProcessedContent});
        TEntry& entry = FCurrent[aEditorId];
        entry.Id = aEditorId;
        entry.Raw = aRawContent;
        if (!aPath.isEmpty())
            entry.Path = aPath;
        if (!aProcessedContent.isEmpty())
            entry.Processed = aProcessedContent;
    }
    void UnregisterEditorContent(qint64 aEditorId, const QString&) override
    {
        std::lock_guard lock(FLock);
        FCurrent.erase(aEditorId);
    }

    // Every registration, in order.
    std::vector<TEntry> History() const
    {
        std::lock_guard lock(FLock);
        return FHistory;
    }
    // The processed texts published, in order.
    QStringList ProcessedPublished() const
    {
        QStringList result;
        for (const TEntry& entry : History())
            if (!entry.Processed.isEmpty())
                result << entry.Processed;
        return result;
    }
    bool Has(qint64 aId) const
    {
        std::lock_guard lock(FLock);
        return FCurrent.count(aId) > 0;
    }
    // The id's entry as it stands; an empty one when there is none.
    TEntry Entry(qint64 aId) const
    {
        std::lock_guard lock(FLock);
        const auto it = FCurrent.find(aId);
        return it == FCurrent.end() ? TEntry{} : it->second;
    }
    int Count() const
    {
        std::lock_guard lock(FLock);
        return int(FCurrent.size());
    }

private:
    static QString Served(const TEntry& aEntry, bool aGetParsed)
    {
        return aGetParsed && !aEntry.Processed.isEmpty() ? aEntry.Processed : aEntry.Raw;
    }

    mutable std::mutex FLock;
    std::vector<TEntry> FHistory;
    std::map<qint64, TEntry> FCurrent;
};
