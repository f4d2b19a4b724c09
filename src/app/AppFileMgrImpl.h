// The program's answer to "what is the text of this file right now": an open editor's
// unsaved text wins over the disk. The HTML parser asks it for the files a page includes,
// from the UI thread (through the workspace's editors) or from a parse task (through the
// content service, which every editor publishes to).
#pragma once

#include "interfaces/IAppFileMgr.h"

#include <mutex>
#include <stdexcept>

class IWorkSpace;

class EAppFileMgrError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

class TAppFileMgr final : public IAppFileMgr
{
public:
    // aWorkspace is required and must outlive the manager; aService, callable from any
    // thread, may be null (tasks then read the disk) and must outlive it too.
    TAppFileMgr(IWorkSpace* aWorkspace, IEditorContentService* aService);
    ~TAppFileMgr() override;

    QString GetFileTextContent(const QString& aFileName, bool aThreadSafe,
                               bool aGetProcessedCode) override;
    // The parser's way in: nullopt instead of an exception when the file cannot be read.
    std::optional<std::string> GetFileTextContent(const std::string& aFilePath, bool aThreadSafe,
                                                  bool aGetProcessedCode) override;
    IEditorContentService* GetApiCli() override { return FService; }

private:
    IWorkSpace* const FWorkspace;
    IEditorContentService* const FService;
    std::mutex FLock;
};
