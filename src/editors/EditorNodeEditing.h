// A code editor's side of the node editors: the token at the caret goes to the first node
// editor that takes it, its range is selected, and every text the node editor reports
// replaces the range (which then covers the new text, for the next report).
#pragma once

class ICodeEditor;
class QWidget;
class TNodeEditorMgr;
class TzoCodeEditor;

// False when no node editor takes the token at the caret. aParent owns the node editor
// while it runs.
bool ShowNodeEditorForCaretToken(const TNodeEditorMgr& aMgr, ICodeEditor& aCodeEditor,
                                 TzoCodeEditor& aControl, QWidget* aParent);
