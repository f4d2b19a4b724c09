/*
 * Holds the shared environment, made on the first call of Inst; without a factory, MakeAppFileMgr
 * returns null.
 */
#include "editors/EditorEnvironment.h"

#include "interfaces/IAppFileMgr.h"

TEditorEnvironment& TEditorEnvironment::Inst()
{
    static TEditorEnvironment environment;
    return environment;
}

std::unique_ptr<IAppFileMgr> TEditorEnvironment::MakeAppFileMgr() const
{
    return NewAppFileMgr ? NewAppFileMgr() : nullptr;
}
