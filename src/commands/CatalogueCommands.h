// The catalogue's commands: every command of the program with its id, category, caption,
// key binding or display-only key text, and action, in catalogue order. The ten setup
// steps append to the master list in this order: File, Edit, Select, Delete, HTML, Find,
// Navigation, View, Preview, Help.
//
// The key that runs a command is consumed unless the action hands it back: FindNext,
// GotoToggleEditorLeftNav and WebReload always do, GotoLineVStart and GotoLineVEnd when no
// code editor has the focus.
#pragma once

#include <QString>

class IHtmlEditor;
class TCatalogueContext;
class TZoCmdList;

namespace CatalogueCommands {

// Appends all ten categories to aList (an owning list); the actions keep aContext.
void SetupAll(TZoCmdList& aList, const TCatalogueContext& aContext);

void SetupFileCommands(TZoCmdList& aList, const TCatalogueContext& aContext);
void SetupEditCommands(TZoCmdList& aList, const TCatalogueContext& aContext);
void SetupSelectCommands(TZoCmdList& aList, const TCatalogueContext& aContext);
void SetupDeleteCommands(TZoCmdList& aList, const TCatalogueContext& aContext);
void SetupHtmlCommands(TZoCmdList& aList, const TCatalogueContext& aContext);
void SetupFindCommands(TZoCmdList& aList, const TCatalogueContext& aContext);
void SetupNavigationCommands(TZoCmdList& aList, const TCatalogueContext& aContext);
void SetupViewCommands(TZoCmdList& aList, const TCatalogueContext& aContext);
void SetupWebPreviewCommands(TZoCmdList& aList, const TCatalogueContext& aContext);
void SetupHelpCommands(TZoCmdList& aList, const TCatalogueContext& aContext);

// Insert Link on aEditor: asks for the address with the context's dialog and wraps the
// selection in a link, or rewrites or removes the link the caret is in.
void InsertLink(IHtmlEditor& aEditor, const TCatalogueContext& aContext);

// The text that "<a href=...>" puts into an attribute value written in double quotes.
QString QuoteAttrValue(const QString& aValue);

} // namespace CatalogueCommands
