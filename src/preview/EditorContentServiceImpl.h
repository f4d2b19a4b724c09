// The registry behind the editor-content service: the texts editors publish, by editor id,
// and which editor holds each file. One lock is held for the whole of each operation and
// nothing is called out while it is held. Texts are Qt's implicitly shared strings, so the
// registry keeps one copy of each and hands out copies without duplicating the bytes. Each
// text is kept in the form it was published in (UTF-16 or UTF-8) and converted, outside the
// lock, only for a reader that asks for the other form.
#pragma once

#include "interfaces/IEditorContentService.h"

#include <QByteArray>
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
    QByteArray GetEditorTextUtf8ByFileName(const QString& aFileName, bool aGetParsed) override;
    QByteArray GetEditorTextUtf8ById(qint64 aId, bool aGetParsed) override;
    void RegisterEditorContentUtf8(qint64 aEditorId, const QByteArray& aRawContent,
                                   const QString& aPath,
                                   const QByteArray& aProcessedContent) override;
    void RegisterUnprocessedContentUtf8(qint64 aEditorId, const QByteArray& aRawContent,
                                        const QString& aPath) override;

private:
    // One text in the form it came in: at most one of the two is set.
    struct TText
    {
        QString Utf16;
        QByteArray Utf8;

        bool IsEmpty() const { return Utf16.isEmpty() && Utf8.isEmpty(); }
        QString ToUtf16() const;
        QByteArray ToUtf8() const;
    };
    struct TEntry
    {
        TText Raw;
        TText Processed; // empty until a processed text is published
        QString PathKey; // the file this editor last said it holds; empty for none
    };

    std::mutex FLock;
    QHash<qint64, TEntry> FEntries;
    // Keyed by MakePathKey: exact, as Linux file systems compare names (no case folding).
    QHash<QString, qint64> FEditorIdByPath;

    TText TextOfLocked(qint64 aId, bool aGetParsed) const;
    TText TextByFileName(const QString& aFileName, bool aGetParsed);
    TText TextById(qint64 aId, bool aGetParsed);
    // An empty aProcessed keeps the processed text before, unless aDropProcessed.
    void Register(qint64 aEditorId, TText aRaw, const QString& aPath, TText aProcessed,
                  bool aDropProcessed = false);
    void ReleasePathLocked(const QString& aPathKey, qint64 aEditorId);
};
