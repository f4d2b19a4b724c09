#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QtGlobal>

// The one registry of the text of every open editor, as last published, saved or not, so
// that readers on any thread or in any process see unsaved edits instead of the disk.
// Callable from any thread; each operation is atomic with respect to the others. Unknown
// ids and paths are not errors: they read as empty text or false. A remote proxy reports
// a broken connection by throwing.
class IEditorContentService
{
public:
    virtual ~IEditorContentService() = default;

    // Ids are chosen by the publisher (NewEditorId); paths compare by their MakePathKey,
    // exactly as the file system does. The reads are not const: a remote proxy's read is a
    // request over its connection.
    virtual QString GetEditorTextContentByFileName(const QString& aFileName, bool aGetParsed) = 0;
    // With aGetParsed, the processed text, or the raw text while none was published for the
    // id (an editor that never processes its text is still served, not read as empty).
    virtual QString GetEditorTextContentById(qint64 aId, bool aGetParsed) = 0;
    virtual bool IsFileLoadedInEditor(const QString& aFile) = 0;
    // An empty aProcessedContent keeps the processed text registered before. A non-empty
    // aPath now points at this id, whoever registered it earlier, and the file the id held
    // until then (saved under a new name) is no longer served from it.
    virtual void RegisterEditorContent(qint64 aEditorId, const QString& aRawContent,
                                       const QString& aPath, const QString& aProcessedContent) = 0;
    // Removes the id's texts and the file it holds, whichever aPath is given; that file
    // passes to the newest other editor still holding it, if any.
    virtual void UnregisterEditorContent(qint64 aEditorId, const QString& aPath) = 0;

    // The same texts as UTF-8, the form the editor control holds and the browser reads: a
    // page of megabytes then crosses the registry without a conversion either way. Either
    // form reads what the other published. A service that keeps only QStrings (a remote
    // proxy, whose wire carries text) needs nothing more than these conversions.
    virtual QByteArray GetEditorTextUtf8ByFileName(const QString& aFileName, bool aGetParsed)
    {
        return GetEditorTextContentByFileName(aFileName, aGetParsed).toUtf8();
    }
    virtual QByteArray GetEditorTextUtf8ById(qint64 aId, bool aGetParsed)
    {
        return GetEditorTextContentById(aId, aGetParsed).toUtf8();
    }
    // The text with no processed text for it: readers asking for the processed text get
    // aRawContent until one is published again. A text that stands as written (a script, a
    // page too large to parse, a blank one) must not be outranked by what an older text
    // became. Where the processed text cannot be dropped, the raw text stands in for it.
    virtual void RegisterUnprocessedContentUtf8(qint64 aEditorId, const QByteArray& aRawContent,
                                                const QString& aPath)
    {
        RegisterEditorContentUtf8(aEditorId, aRawContent, aPath, aRawContent);
    }
    virtual void RegisterEditorContentUtf8(qint64 aEditorId, const QByteArray& aRawContent,
                                           const QString& aPath,
                                           const QByteArray& aProcessedContent)
    {
        RegisterEditorContent(aEditorId, DecodeUtf8Text(aRawContent), aPath,
                              DecodeUtf8Text(aProcessedContent));
    }

    // A leading U+FEFF is a character of the text here, kept both ways (QString::fromUtf8
    // would drop it).
    static QString DecodeUtf8Text(QByteArrayView aUtf8)
    {
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::ConvertInitialBom |
                                   QStringConverter::Flag::Stateless);
        return decoder.decode(aUtf8);
    }

protected:
    IEditorContentService() = default;
    Q_DISABLE_COPY_MOVE(IEditorContentService)
};
