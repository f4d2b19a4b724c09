/*
 * Finds the node editor for the token at the caret by asking the registered kinds in order until
 * one accepts. The lookup that creates an editor and the one that only tests use the same question
 * and order, so they agree for an unchanged caret and text.
 */
#include "editors/NodeEditorMgr.h"

#include "editors/BaseNodeEditorForm.h"

void TNodeEditorMgr::RegisterEditorClass(const TfrmBaseNodeEditorClass& aEditorClass)
{
    FClasses.push_back(&aEditorClass);
}

TfrmBaseNodeEditor* TNodeEditorMgr::GetNodeEditorInstanceForCurrentToken(ICodeEditor* aCodeEditor,
                                                                         TZoToken*& aTargetToken,
                                                                         TTextRange& aTargetRange,
                                                                         QWidget* aParent) const
{
    for (const TfrmBaseNodeEditorClass* editorClass : FClasses) {
        // Fresh locals for each kind: whatever a refusing kind wrote is dropped, and the caller's
        // token and range change only on acceptance.
        TZoToken* token = nullptr;
        TTextRange range;
        if (editorClass->IsNodeEditorClassForCurrentToken(aCodeEditor, token, range)) {
            aTargetToken = token;
            aTargetRange = range;
            return editorClass->Create(aParent);
        }
    }
    return nullptr;
}

bool TNodeEditorMgr::HasNodeEditorInstanceForCurrentToken(ICodeEditor* aCodeEditor) const
{
    for (const TfrmBaseNodeEditorClass* editorClass : FClasses) {
        TZoToken* token = nullptr;
        TTextRange range;
        if (editorClass->IsNodeEditorClassForCurrentToken(aCodeEditor, token, range))
            return true;
    }
    return false;
}
