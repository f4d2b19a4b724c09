// A code editor's side of the node editors: the token at the caret goes to the first node
// editor that takes it, its range is selected, and every text the node editor reports
// replaces the range (which then covers the new text, for the next report).
#pragma once

class QWidget;
class TNodeEditorMgr;
class TfraBaseEditor;

// False when no node editor takes the token at the caret, or when the text cannot be parsed
// as it stands (a token of an older model would rewrite the wrong span). aParent owns the
// node editor while it runs.
bool ShowNodeEditorForCaretToken(const TNodeEditorMgr& aMgr, TfraBaseEditor& aCodeEditor,
                                 QWidget* aParent);
