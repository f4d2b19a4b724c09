#pragma once

#include <QString>
#include <QtGlobal>

class TVaHostApiCli;

// A file's current text for the HTML parser's includes: from its open editor when there is
// one, else from disk. Calls on one manager are serialised, so its single connection to the
// content service is never used by two threads at once.
class IAppFileMgr
{
public:
    virtual ~IAppFileMgr() = default;

    // aThreadSafe false asks the editors directly and is for the UI thread only; tasks pass
    // true and ask the content service. A file read from disk that cannot be read throws.
    virtual QString GetFileTextContent(const QString& aFileName, bool aThreadSafe,
                                       bool aGetProcessedCode) = 0;
    // Owned by the manager; nullptr when the content service could not be reached.
    virtual TVaHostApiCli* GetApiCli() = 0;

protected:
    IAppFileMgr() = default;
    Q_DISABLE_COPY_MOVE(IAppFileMgr)
};
