/*
 * Makes the file manager where unique_ptr sees IAppFileMgr complete; null without a factory.
 */
#include "editors/EditorServices.h"

#include "interfaces/IAppFileMgr.h"

std::unique_ptr<IAppFileMgr> TEditorServices::MakeAppFileMgr() const
{
    return NewAppFileMgr ? NewAppFileMgr() : nullptr;
}
