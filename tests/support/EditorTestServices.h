// The process's single parts that the program hands its editors (completion items from the
// program's providers, the language processors, the caret cue, the find window), added to
// aServices: for tests whose editors must behave as the program's do.
#pragma once

#include "editors/EditorCompletion.h"
#include "editors/EditorServices.h"
#include "editors/FindReplaceForm.h"
#include "editors/LangProcMgr.h"
#include "lang/CodeCompleteIntf.h"
#include "toolkit/AnimatedForm.h"

inline TEditorServices WithProcessParts(TEditorServices aServices = {})
{
    static const TCodeCompMgr* const items = [] {
        TCodeCompMgr& mgr = TCodeCompMgr::Inst();
        TEditorCompletion::RegisterProgramProviders(mgr);
        return &mgr;
    }();
    aServices.CodeComp = items;
    aServices.LangProcs = &TLangProcMgr::Inst();
    aServices.Animator = [] { return &TfrmAnimated::Inst(); };
    aServices.FindWindow = [] { return &TfrmFindReplace::Inst(); };
    return aServices;
}
