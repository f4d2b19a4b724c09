// The registry behind the editor-content service: the texts editors publish, by editor id,
// and which editor holds each file. One lock is held for the whole of each operation and
// nothing is called out while it is held. Texts are Qt's implicitly shared strings, so the
// registry keeps one copy of each and hands out copies without duplicating the bytes.
#pragma once

#include "interfaces/IEditorContentService.h"

#include <QHash>
#include <QString>

#include <mutex>

class TEditorContentServiceImpl final : public IEditorContentService
{
public:
    TEditorContentServiceImpl() = default;

    QString GetEditorTextContentByFileName(const QString& aFileName, bool aGetParsed) override;
    QString GetEditorTextContentById(qint64 aId, bool aGetParsed) override;
    bool IsFileLoadedInEditor(const QString& aFile) override;
    void RegisterEditorContent(qint64 aEditorId, const QString& aRawContent, const QString& aPath,
                               const QString& aProcessedContent) override;
    void UnregisterEditorContent(qint64 aEditorId, const QString& aPath) override;

private:
    struct TEntry
    {
        QString Raw;
        QString Processed; // empty until a processed text is published
        QString PathKey;   // the file this editor last said it holds; empty for none
    };

    std::mutex FLock;
    QHash<qint64, TEntry> FEntries;
    // Keyed by MakePathKey: exact, as Linux file systems compare names (no case folding).
    QHash<QString, qint64> FEditorIdByPath;

    QString TextOfLocked(qint64 aId, bool aGetParsed) const;
    void ReleasePathLocked(const QString& aPathKey, qint64 aEditorId);
};
