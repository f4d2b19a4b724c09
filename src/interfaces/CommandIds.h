// The ids of the catalogue's commands: the program-wide names by which the toolbar, the
// folder pane, the editors' context menu and the preview run commands.
#pragma once

#include <QLatin1String>

namespace CmdId {

// clang-format off
#define VA_CMD_ID(Name) inline constexpr QLatin1String Name{#Name}
// clang-format on
// File
VA_CMD_ID(FileOpenFolder);
VA_CMD_ID(FileOpenFile);
VA_CMD_ID(NewHtmlFile);
VA_CMD_ID(NewCssFile);
VA_CMD_ID(NewJsFile);
VA_CMD_ID(NewTxtFile);
VA_CMD_ID(FileSave);
VA_CMD_ID(FileSaveAs);
VA_CMD_ID(FileCloseFile);
VA_CMD_ID(FileCpyFilePath);
VA_CMD_ID(FileShowInExplr);
VA_CMD_ID(FileShowShellMenu);
VA_CMD_ID(ExitApp);
// Edit
VA_CMD_ID(EditCursorNode);
VA_CMD_ID(EditUndo);
VA_CMD_ID(EditRedo);
VA_CMD_ID(EditCpy);
VA_CMD_ID(EditCpyLine);
VA_CMD_ID(EditCut);
VA_CMD_ID(EditCutLine);
VA_CMD_ID(EditPaste);
VA_CMD_ID(EditDupLine);
VA_CMD_ID(EditDupSelection);
VA_CMD_ID(CommentSelectedLines);
VA_CMD_ID(EditUpperCase);
VA_CMD_ID(EditLowerCase);
VA_CMD_ID(InplaceEditNumColor);
VA_CMD_ID(EditShowCCList);
VA_CMD_ID(EditFmtCode);
VA_CMD_ID(EditIndent);
VA_CMD_ID(EditOutdent);
// Select
VA_CMD_ID(SelWordAtCursor);
VA_CMD_ID(SelToLineVStart);
VA_CMD_ID(SelToLineVEnd);
VA_CMD_ID(SelAll);
// Delete
VA_CMD_ID(DelLine);
VA_CMD_ID(DelToLineStart);
VA_CMD_ID(DelToLineEnd);
VA_CMD_ID(DelLeftWord);
VA_CMD_ID(DelRightWord);
// HTML
VA_CMD_ID(HtmlBold);
VA_CMD_ID(HtmlItalic);
VA_CMD_ID(HtmlUnderline);
VA_CMD_ID(HtmlInsLink);
// Find
VA_CMD_ID(Find);
VA_CMD_ID(FindNext);
// Navigation
VA_CMD_ID(GotoJumpToFolderTreePane);
VA_CMD_ID(GotoToggleEditorLeftNav);
VA_CMD_ID(GotoEditorLeftNav);
VA_CMD_ID(GotoLineVStart);
VA_CMD_ID(GotoLineVEnd);
VA_CMD_ID(ViewTogCurrCodeBlock);
VA_CMD_ID(ViewTogAllCodeBlocks);
VA_CMD_ID(GotoLine);
VA_CMD_ID(GotoFileAtCursor);
// View
VA_CMD_ID(ViewHtmlTxtEditMode);
VA_CMD_ID(ViewTogLineWrap);
VA_CMD_ID(EdtrZoomIn);
VA_CMD_ID(EdtrZoomOut);
VA_CMD_ID(EdtrZoomDef);
VA_CMD_ID(ViewScrollLineUp);
VA_CMD_ID(ViewScrollLineDown);
// Preview
VA_CMD_ID(WebZoomIn);
VA_CMD_ID(WebZoomOut);
VA_CMD_ID(WebZoomDef);
VA_CMD_ID(WebTogAppliedCss);
VA_CMD_ID(ViewInIe);
VA_CMD_ID(ViewInFF);
VA_CMD_ID(ViewInChrome);
VA_CMD_ID(WebReload);
// Help
VA_CMD_ID(FeedbackViaWeb);
VA_CMD_ID(VisitWeb);
VA_CMD_ID(AboutApp);
#undef VA_CMD_ID

} // namespace CmdId
