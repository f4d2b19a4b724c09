#include "editors/EditorNodeEditing.h"

#include "editors/BaseEditorFrame.h"
#include "editors/BaseNodeEditorForm.h"
#include "editors/CodeEditorCommands.h"
#include "editors/NodeEditorMgr.h"
#include "editors/ZoCodeEditor.h"
#include "interfaces/ICodeEditor.h"

#include <QPointer>

bool ShowNodeEditorForCaretToken(const TNodeEditorMgr& aMgr, TfraBaseEditor& aCodeEditor,
                                 QWidget* aParent)
{
    if (!aCodeEditor.ParseResultIsCurrent())
        aCodeEditor.TryStartParserThread(-1);
    // Pages too long for the parse cycle are parsed on the spot.
    if (!aCodeEditor.ParseResultIsCurrent())
        aCodeEditor.ForceParseSourceCode();
    if (!aCodeEditor.ParseResultIsCurrent())
        return false;
    TzoCodeEditor& sci = *aCodeEditor.Editor();
    TZoToken* token = nullptr;
    TTextRange range;
    QPointer<TfrmBaseNodeEditor> editor =
        aMgr.GetNodeEditorInstanceForCurrentToken(&aCodeEditor, token, range, aParent);
    if (!editor || !token || !range.IsValid()) {
        if (editor)
            editor->ReleaseNodeEditor();
        return false;
    }
    // The range: a 1-based start and an end one past the last character, as the models
    // give their tokens; valid only while the node editor runs.
    TTextRange current = range;
    const auto select = [&sci](const TTextRange& aRange) {
        CodeEditorCommands::SelectText(sci, aRange.StartPos, aRange.EndPos - aRange.StartPos,
                                       /*aCenterLineVertically*/ true, /*aBackward*/ true);
    };
    select(current);
    const QString text = sci.GetSelText();
    QPointer<TzoCodeEditor> control(&sci);
    // One opening of the form, Cancel included, is one undo step.
    sci.BeginUndoAction();
    editor->ShowNodeEditor(
        text, token,
        [control, &current, &select](const QString& aNewText, const QString&, bool) {
            if (!control || !current.IsValid())
                return;
            select(current);
            control->ReplaceSel(aNewText);
            current.EndPos = current.StartPos + static_cast<int>(aNewText.toUcs4().size());
            select(current);
        },
        aParent);
    if (control)
        control->EndUndoAction();
    if (editor)
        editor->ReleaseNodeEditor();
    return true;
}
