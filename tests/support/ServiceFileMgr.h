// Included files as a parse task sees them in the program: an open editor's published text,
// else the disk. For tests whose editors publish to a service of the test's own.
#pragma once

#include "interfaces/IAppFileMgr.h"
#include "interfaces/IEditorContentService.h"

#include <QFile>
#include <QString>

#include <optional>
#include <string>

class TServiceFileMgr final : public IAppFileMgr
{
public:
    explicit TServiceFileMgr(IEditorContentService& aService) : FService(aService) {}

    QString GetFileTextContent(const QString& aFileName, bool, bool aGetProcessedCode) override
    {
        if (FService.IsFileLoadedInEditor(aFileName))
            return FService.GetEditorTextContentByFileName(aFileName, aGetProcessedCode);
        QFile file(aFileName);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    std::optional<std::string> GetFileTextContent(const std::string& aFilePath, bool aThreadSafe,
                                                  bool aGetProcessedCode) override
    {
        return GetFileTextContent(QString::fromStdString(aFilePath), aThreadSafe, aGetProcessedCode)
            .toStdString();
    }
    IEditorContentService* GetApiCli() override { return &FService; }

private:
    IEditorContentService& FService;
};
