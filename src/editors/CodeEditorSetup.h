// How a code editor's control is set up once: Unicode keys, tabs, the caret line, word
// characters that take CSS names and colours whole, indentation guides, the fold margin
// and its markers, the matching-brace style and the key bindings the program changes
// (Control+Shift+Z redoes; keys the program uses itself do nothing in the control).
// Raw SCI_* messages only.
#pragma once

class TzoCodeEditor;

namespace CodeEditorSetup {

// The whole set-up, in order; the language's styles come after it.
void Initialize(TzoCodeEditor& aEditor);
// Margin 1 holds the fold markers and reacts to clicks; folding on for comments too.
void SetupMarginsAndFolding(TzoCodeEditor& aEditor);
// The caret line and the matching-brace style (style 34), applied again after every
// change of the language's styles.
void SetupCaretLineAndBraceStyle(TzoCodeEditor& aEditor);
void SetupKeyBindings(TzoCodeEditor& aEditor);
// Highlights the brace at (or before) the caret and its match when the control has the
// focus; removes any highlight otherwise.
void HighlightMatchingBrace(TzoCodeEditor& aEditor);

} // namespace CodeEditorSetup
