// The registry of node editors: the kinds in registration order, asked which one edits the
// token at a code editor's caret. The application holds one; the start-up code registers
// the kinds.
#pragma once

#include "interfaces/TfrmBaseNodeEditorClass.h"

#include <vector>

class TNodeEditorMgr
{
public:
    // Appends aEditorClass, which must outlive the registry (no duplicate test).
    void RegisterEditorClass(const TfrmBaseNodeEditorClass& aEditorClass);
    // The first kind that accepts the token at aCodeEditor's caret makes an editor owned by
    // aParent, filling the token and its range; nullptr when none accepts.
    TfrmBaseNodeEditor* GetNodeEditorInstanceForCurrentToken(ICodeEditor* aCodeEditor,
                                                             TZoToken*& aTargetToken,
                                                             TTextRange& aTargetRange,
                                                             QWidget* aParent) const;
    // Whether some kind accepts the token; nothing is made.
    bool HasNodeEditorInstanceForCurrentToken(ICodeEditor* aCodeEditor) const;

private:
    std::vector<const TfrmBaseNodeEditorClass*> FClasses;
};
