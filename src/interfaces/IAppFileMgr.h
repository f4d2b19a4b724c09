#pragma once

#include "lang/FileTextSource.h"

#include <QString>
#include <QtGlobal>

class IEditorContentService;

// A file's current text for the HTML parser's includes: from its open editor when there is
// one, else from disk. Calls on one manager are serialised, so its single connection to the
// content service is never used by two threads at once. The parser reaches it through the
// Qt-free IFileTextSource it extends.
class IAppFileMgr : public IFileTextSource
{
public:
    ~IAppFileMgr() override = default;

    using IFileTextSource::GetFileTextContent;
    // aThreadSafe false asks the editors directly and is for the UI thread only; tasks pass
    // true and ask the content service. A file read from disk that cannot be read throws.
    // Not const: a read takes the manager's connection, which it serialises.
    virtual QString GetFileTextContent(const QString& aFileName, bool aThreadSafe,
                                       bool aGetProcessedCode) = 0;
    // The manager's connection to the content service; nullptr when it could not be had.
    virtual IEditorContentService* GetApiCli() = 0;

protected:
    IAppFileMgr() = default;
    Q_DISABLE_COPY_MOVE(IAppFileMgr)
};
