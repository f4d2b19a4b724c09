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
        // Published as UTF-8 (the texts above are decoded from it, as the registry reads
        // them): such a text reached the service without a conversion.
        bool Utf8 = false;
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
    // As the registry does: an empty path or processed text keeps the one registered before,
    // unless the text is published as unprocessed.
    void RegisterEditorContent(qint64 aEditorId, const QString& aRawContent, const QString& aPath,
                               const QString& aProcessedContent) override
    {
        Register({aEditorId, aRawContent, aPath, aProcessedContent, false});
    }
    void RegisterEditorContentUtf8(qint64 aEditorId, const QByteArray& aRawContent,
                                   const QString& aPath, const QByteArray& aProcessedContent) override
    {
        Register({aEditorId, DecodeUtf8Text(aRawContent), aPath, DecodeUtf8Text(aProcessedContent),
                  true});
    }
    void RegisterUnprocessedContentUtf8(qint64 aEditorId, const QByteArray& aRawContent,
                                        const QString& aPath) override
    {
        Register({aEditorId, DecodeUtf8Text(aRawContent), aPath, QString(), true},
                 /*aDropProcessed*/ true);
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
    void Register(const TEntry& aPublished, bool aDropProcessed = false)
    {
        std::lock_guard lock(FLock);
        FHistory.push_back(aPublished);
        TEntry& entry = FCurrent[aPublished.Id];
        entry.Id = aPublished.Id;
        entry.Raw = aPublished.Raw;
        entry.Utf8 = aPublished.Utf8;
        if (!aPublished.Path.isEmpty())
            entry.Path = aPublished.Path;
        if (!aPublished.Processed.isEmpty() || aDropProcessed)
            entry.Processed = aPublished.Processed;
    }
    static QString Served(const TEntry& aEntry, bool aGetParsed)
    {
        return aGetParsed && !aEntry.Processed.isEmpty() ? aEntry.Processed : aEntry.Raw;
    }

    mutable std::mutex FLock;
    std::vector<TEntry> FHistory;
    std::map<qint64, TEntry> FCurrent;
};
