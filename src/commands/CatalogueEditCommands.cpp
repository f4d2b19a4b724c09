// The Edit, Select, Delete and HTML categories.
#include "commands/CatalogueCommandHelpers.h"
#include "commands/CatalogueCommands.h"
#include "interfaces/CommandIds.h"
#include "interfaces/IHtmlEditor.h"

namespace CatalogueCommands {

namespace {

// Toggles a pair of tags around the selection; with nothing selected, inserts the pair at
// the caret.
TAnonAction ToggleSurroundings(const TCatalogueContext& aContext, const char* aPrefix,
                               const char* aPostfix)
{
    // The tags are copied into the action, but the context is held by reference and must outlive
    // the command.
    return [&aContext, prefix = QString::fromLatin1(aPrefix),
            postfix = QString::fromLatin1(aPostfix)](TZoCmd&, bool&) -> QVariant {
        ICodeEditor* editor = aContext.ActiveCodeEditor();
        if (!editor)
            return {};
        // The comparison ignores case, so a selection surrounded by <B> and </B> loses its tags
        // rather than gaining a second pair.
        if (editor->IsSelectionSurroundedBy(prefix, postfix, /*aCaseSensitive*/ false))
            editor->RemoveSurroundings(prefix, postfix, /*aCaseSensitive*/ false);
        else
            editor->SurroundSelectionWith(prefix, postfix, /*aAllowEmptySel*/ true);
        // The command may have been run from the menu's search box, so typing has to be led back
        // to the editor.
        editor->SetFocus();
        return {};
    };
}

} // namespace

// A command given Key(...) is bound to that key; one given NoShortCut and a text has only the text
// to show. The difference matters for keys such as Ctrl + C: EditorOp works on the active editor
// even when another control has the focus, so a binding here would take the key away from a line
// edit and copy from the editor instead.
void SetupEditCommands(TZoCmdList& aList, const TCatalogueContext& aContext)
{
    const char* cat = "Edit";
    // The actions outlive this function, yet capturing c by reference is sound: c is itself a
    // reference, so they refer to the caller's context, not to a local variable.
    const TCatalogueContext& c = aContext;
    AddCmd(aList, CmdId::EditCursorNode, cat, "Show Popup Node Editor",
           EditorOp(c, [](ICodeEditor& e) { e.TryShowNodeEditorForCurrentToken(); }),
           Key(Qt::Key_E, Ctrl));
    AddCmd(aList, CmdId::EditUndo, cat, "Undo", EditorOp(c, [](ICodeEditor& e) { e.Undo(); }),
           NoShortCut, "Ctrl + Z");
    AddCmd(aList, CmdId::EditRedo, cat, "Redo", EditorOp(c, [](ICodeEditor& e) { e.Redo(); }),
           NoShortCut, "Ctrl + Shift + Z");
    AddCmd(aList, CmdId::EditCpy, cat, "Copy",
           EditorOp(c, [](ICodeEditor& e) { e.CopySelection(); }), NoShortCut, "Ctrl + C");
    AddCmd(aList, CmdId::EditCpyLine, cat, "Copy current Line",
           EditorOp(c, [](ICodeEditor& e) { e.CopyLine(); }), Key(Qt::Key_L, Shift | Ctrl));
    AddCmd(aList, CmdId::EditCut, cat, "Cut", EditorOp(c, [](ICodeEditor& e) { e.CutSelection(); }),
           NoShortCut, "Ctrl + X");
    // Has neither a binding nor a key text.
    AddCmd(aList, CmdId::EditCutLine, cat, "Cut Current Line",
           EditorOp(c, [](ICodeEditor& e) { e.CutLine(); }));
    AddCmd(aList, CmdId::EditPaste, cat, "Paste",
           EditorOp(c, [](ICodeEditor& e) { e.PasteSelection(); }), NoShortCut, "Ctrl + V");
    // Ctrl + D is only displayed here, while the Shift variant for the selection below is really
    // bound.
    AddCmd(aList, CmdId::EditDupLine, cat, "Duplicate Line",
           EditorOp(c, [](ICodeEditor& e) { e.DuplicateLine(); }), NoShortCut, "Ctrl + D");
    AddCmd(aList, CmdId::EditDupSelection, cat, "Duplicate Selection",
           EditorOp(c, [](ICodeEditor& e) { e.DuplicateSelection(); }),
           Key(Qt::Key_D, Shift | Ctrl));
    AddCmd(aList, CmdId::CommentSelectedLines, cat, "Comment Selected Lines",
           EditorOp(c, [](ICodeEditor& e) { e.CommentSelectedLines(); }), Key(Qt::Key_Slash, Ctrl));
    AddCmd(aList, CmdId::EditUpperCase, cat, "Convert to Upper Case",
           EditorOp(c, [](ICodeEditor& e) { e.ConvertSelToUpperCase(); }),
           Key(Qt::Key_U, Shift | Ctrl));
    // Differs from the upper case command by Alt alone, and Ctrl + U without Shift underlines in
    // the HTML category; a change to one of these must keep the three combinations distinct.
    AddCmd(aList, CmdId::EditLowerCase, cat, "Convert to Lower Case",
           EditorOp(c, [](ICodeEditor& e) { e.ConvertSelToLowerCase(); }),
           Key(Qt::Key_U, Shift | Ctrl | Alt));
    // Written out instead of using EditorOp because the editor's answer decides whether a tip is
    // shown. The tip appears when an editor is active but cannot edit in place; with no editor
    // nothing happens.
    AddCmd(
        aList, CmdId::InplaceEditNumColor, cat, "Tweak Number/Color Inplace",
        [&c](TZoCmd&, bool&) -> QVariant {
            ICodeEditor* editor = c.ActiveCodeEditor();
            if (editor && !editor->ShowInplaceFloatingEditControl())
                c.ShowTip(QStringLiteral("Only number/colors can be edited inplace lively."));
            return {};
        },
        NoShortCut, "Alt");
    AddCmd(
        aList, CmdId::EditShowCCList, cat, "Show CodeComplete List",
        [&c](TZoCmd&, bool&) -> QVariant {
            // Merely avoids queuing work for nothing; the lookup inside the queued call decides
            // which editor is used.
            if (!c.ActiveCodeEditor())
                return {};
            // Queued, and the editor looked up again: the key that ran it is still
            // being handled.
            c.Queue([&c] {
                if (ICodeEditor* editor = c.ActiveCodeEditor()) {
                    // Focus goes to the editor before the list opens, since the command can be
                    // started from the menu while its search box has the focus.
                    editor->SetFocus();
                    editor->ShowCodeCompletionWindow(/*aForceShow*/ true);
                }
            });
            return {};
        },
        Key(Qt::Key_J, Ctrl));
    AddCmd(aList, CmdId::EditFmtCode, cat, "Format Source Code",
           EditorOp(c, [](ICodeEditor& e) { e.FormatSourceCode(); }), Key(Qt::Key_F, Ctrl | Alt));
    // Tab and Shift + Tab are display texts for the same reason as Ctrl + C: bound through
    // EditorOp, they would indent the active editor while the user tabs through other controls.
    AddCmd(aList, CmdId::EditIndent, cat, "Indent", EditorOp(c, [](ICodeEditor& e) { e.Indent(); }),
           NoShortCut, "Tab");
    AddCmd(aList, CmdId::EditOutdent, cat, "Outdent",
           EditorOp(c, [](ICodeEditor& e) { e.Outdent(); }), NoShortCut, "Shift + Tab");
}

void SetupSelectCommands(TZoCmdList& aList, const TCatalogueContext& aContext)
{
    const char* cat = "Select";
    const TCatalogueContext& c = aContext;
    // EditorOp leaves the eat flag alone, so this key is consumed even when no editor is active.
    AddCmd(aList, CmdId::SelWordAtCursor, cat, "Select Word at Cursor",
           EditorOp(c, [](ICodeEditor& e) { e.SelectWordAtCursor(); }),
           Key(Qt::Key_C, Shift | Ctrl));
    // Shift + Home in a line edit: HandleShortcut sets its flag to true, the action finds no
    // focused code editor and sets it to false, and the key goes on to the line edit. With
    // EditorOp it would be swallowed. Shift + End works the same way.
    AddCmd(aList, CmdId::SelToLineVStart, cat, "Extend Selection to Line Start",
           FocusedEditorKeyOp(c, [](ICodeEditor& e) { e.ExtendSelectionToDisplayLineStart(); }),
           Key(Qt::Key_Home, Shift));
    AddCmd(aList, CmdId::SelToLineVEnd, cat, "Extend Selection to Line End",
           FocusedEditorKeyOp(c, [](ICodeEditor& e) { e.ExtendSelectionToDisplayLineEnd(); }),
           Key(Qt::Key_End, Shift));
    AddCmd(aList, CmdId::SelAll, cat, "Select All",
           EditorOp(c, [](ICodeEditor& e) { e.SelectAllText(); }), NoShortCut, "Ctrl + A");
}

void SetupDeleteCommands(TZoCmdList& aList, const TCatalogueContext& aContext)
{
    const char* cat = "Delete";
    const TCatalogueContext& c = aContext;
    // Ctrl + L deletes the line, while Ctrl + Shift + L copies it, so the modifiers must stay
    // exact. The other commands of this category have display texts only.
    AddCmd(aList, CmdId::DelLine, cat, "Delete Line",
           EditorOp(c, [](ICodeEditor& e) { e.DeleteLine(); }), Key(Qt::Key_L, Ctrl));
    AddCmd(aList, CmdId::DelToLineStart, cat, "Delete Line To Beginning",
           EditorOp(c, [](ICodeEditor& e) { e.DeleteLineToBegining(); }), NoShortCut,
           "Ctrl + Shift + Back");
    AddCmd(aList, CmdId::DelToLineEnd, cat, "Delete Line To End",
           EditorOp(c, [](ICodeEditor& e) { e.DeleteLineToEnd(); }), NoShortCut,
           "Ctrl + Shift + Del");
    AddCmd(aList, CmdId::DelLeftWord, cat, "Delete Left Word",
           EditorOp(c, [](ICodeEditor& e) { e.DeleteLeftWord(); }), NoShortCut, "Ctrl + Back");
    AddCmd(aList, CmdId::DelRightWord, cat, "Delete Right Word",
           EditorOp(c, [](ICodeEditor& e) { e.DeleteRightWord(); }), NoShortCut, "Ctrl + Del");
}

void SetupHtmlCommands(TZoCmdList& aList, const TCatalogueContext& aContext)
{
    const char* cat = "HTML";
    const TCatalogueContext& c = aContext;
    // The three toggles act on whatever code editor is active, not just an HTML one. With nothing
    // selected and no such tags around the caret, Ctrl + B inserts <b></b>.
    AddCmd(aList, CmdId::HtmlBold, cat, "Toggle Bold", ToggleSurroundings(c, "<b>", "</b>"),
           Key(Qt::Key_B, Ctrl));
    AddCmd(aList, CmdId::HtmlItalic, cat, "Toggle Italic", ToggleSurroundings(c, "<i>", "</i>"),
           Key(Qt::Key_I, Ctrl));
    AddCmd(aList, CmdId::HtmlUnderline, cat, "Toggle Underline",
           ToggleSurroundings(c, "<u>", "</u>"), Key(Qt::Key_U, Ctrl));
    AddCmd(
        aList, CmdId::HtmlInsLink, cat, "Insert Link",
        [&c](TZoCmd&, bool&) -> QVariant {
            // The cast gives nullptr both for no editor and for an editor that is not an
            // IHtmlEditor, so one test covers the two cases. The key stays consumed either way.
            if (auto* editor = dynamic_cast<IHtmlEditor*>(c.ActiveCodeEditor()))
                InsertLink(*editor, c);
            return {};
        },
        Key(Qt::Key_A, Shift | Alt));
}

} // namespace CatalogueCommands
