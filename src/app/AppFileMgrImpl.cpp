/*
 * Looks up a file's current text, first in an open editor and then on disk. The QString overload
 * does the work under a lock; the std::string overload converts its arguments and result and turns
 * a file error into an empty optional.
 */
#include "app/AppFileMgrImpl.h"

#include "foundation/ZoFileEncodingUtils.h"
#include "foundation/ZoFileUtils.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/IEditorContentService.h"
#include "interfaces/IWorkSpace.h"

// Only the workspace is checked; a null service is accepted and tested at each use.
TAppFileMgr::TAppFileMgr(IWorkSpace* aWorkspace, IEditorContentService* aService)
    : FWorkspace(aWorkspace), FService(aService)
{
    if (!aWorkspace)
        throw EAppFileMgrError("@aWorkspace must be provided for TAppFileMgr.Create()");
}

TAppFileMgr::~TAppFileMgr() = default;

QString TAppFileMgr::GetFileTextContent(const QString& aFileName, bool aThreadSafe,
                                        bool aGetProcessedCode)
{
    // Held through the disk read too, so calls run one at a time. The mutex is not recursive: the
    // std::string overload must not lock it as well, and nothing called below may come back into
    // this manager on the same thread.
    const std::lock_guard<std::mutex> guard(FLock);
    if (!aThreadSafe) {
        if (ICodeEditor* editor = FWorkspace->GetCodeEditorByFileName(aFileName))
            return editor->GetEditorText(aGetProcessedCode);
    } else if (FService && FService->IsFileLoadedInEditor(aFileName)) {
        return FService->GetEditorTextContentByFileName(aFileName, aGetProcessedCode);
    }
    return ReadTextFileContent(aFileName);
}

std::optional<std::string> TAppFileMgr::GetFileTextContent(const std::string& aFilePath,
                                                           bool aThreadSafe,
                                                           bool aGetProcessedCode)
{
    // Only EZoFileError becomes nullopt; other exceptions still reach the caller.
    try {
        return GetFileTextContent(QString::fromStdString(aFilePath), aThreadSafe,
                                  aGetProcessedCode)
            .toStdString();
    } catch (const EZoFileError&) {
        // The file went between the parser's check and the read: the include is skipped.
        return std::nullopt;
    }
}
