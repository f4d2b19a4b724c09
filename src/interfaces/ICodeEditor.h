#pragma once

#include "interfaces/EditorTextSnapshot.h"
#include "interfaces/IGenericEditor.h"
#include "interfaces/LangForward.h"
#include "lang/TessCommon.h"

#include <QPoint>
#include <QString>
#include <QtCore/qnamespace.h>
#include <QtGlobal>

class QWidget;
struct rCharsetInfo;

// How the rest of the program reaches a code editor. UI thread only.
// Text positions are 0-based code points and lines are 0-based unless an operation says
// otherwise; the few byte positions are UTF-8 bytes, as find and replace works on bytes.
class ICodeEditor : public virtual IGenericEditor
{
public:
    ~ICodeEditor() override = default;

    virtual bool FocusEditor() = 0;
    // With aForPreview: the processed text of the last parse (start tags carrying their
    // tessid) when there is one; otherwise the text as it stands.
    virtual QString GetEditorText(bool aForPreview) const = 0;
    virtual QString GetFileNameOrUrl() const = 0;
    virtual QString GetProcessedSourceCode() const = 0;
    // aBytePosInLine and aByteLen are UTF-8 bytes. False, selection untouched, when the
    // selection would start at the anchor already.
    virtual bool SelectLine(int aLineNo, int aBytePosInLine, int aByteLen,
                            bool aCenterLineVertically) = 0;
    // An edit like any other: it marks the editor modified and due for a parse.
    virtual void SetEditorText(const QString& aStr, bool aEmptyUndoBuffer) = 0;
    // aKey is a Qt::Key; aCancelDispatch is set when the editor consumed the key.
    virtual void HandleShortcut(Qt::KeyboardModifiers aShift, int aKey, bool& aCancelDispatch) = 0;
    virtual bool IsEditingFileOrUrl(const QString& aFileOrUrl) const = 0;
    // The new line ends with the file's dominant line end.
    virtual void ReplaceLine(int aLineNo, const QString& aLineStr) = 0;
    virtual bool IsLocalFile() const = 0;
    // Durations are in milliseconds.
    virtual void AnimatedShowEditorRect(int aDuration) = 0;
    virtual void AnimatedShowEditorCursorPosFromMousePos(int aDuration) = 0;
    // aSrcPt is in screen coordinates.
    virtual void AnimatedShowEditorCursorPosFromPos(const QPoint& aSrcPt, int aDuration) = 0;
    virtual bool CanFeedWebPreview() const = 0;
    virtual bool CanRedo() const = 0;
    virtual bool CanSaveFile() const = 0;
    virtual bool CanUndo() const = 0;
    virtual void CommentSelectedLines() = 0;
    virtual void ConvertSelToLowerCase() = 0;
    virtual void ConvertSelToUpperCase() = 0;
    virtual void CopyLine() = 0;
    virtual void CopySelection() = 0;
    virtual void CutLine() = 0;
    virtual void CutSelection() = 0;
    virtual void DeleteLeftWord() = 0;
    virtual void DeleteLine() = 0;
    virtual void DeleteLineToBegining() = 0;
    virtual void DeleteLineToEnd() = 0;
    virtual void DeleteRightWord() = 0;
    virtual void DuplicateLine() = 0;
    virtual void ToggleTextEditMode() = 0;
    virtual void ExtendSelectionToDisplayLineEnd() = 0;
    virtual void ExtendSelectionToDisplayLineStart() = 0;
    virtual void FindNextMatch() = 0;
    virtual void FoldUnfoldAll() = 0;
    virtual void PasteSelection() = 0;
    virtual void ForceParseSourceCode() = 0;
    virtual void FormatSourceCode() = 0;
    // The caret at the top of its line; in screen coordinates when aToScreen.
    virtual QPoint GetCaretPoint_LineTop(bool aToScreen) const = 0;
    virtual int GetCaretPos() const = 0;
    // aPos is a UTF-8 byte position; the result is the byte there.
    virtual int GetCharAtPos(int aPos) const = 0;
    // x is the caret's line and y its column, both counted from 1.
    virtual QPoint GetCurrentLineAndCol() const = 0;
    // Process-unique, from one counter; the key of this editor's text in the content service.
    virtual qint64 GetEditorId() const = 0;
    virtual QString GetFileNameAsUri(bool aPercentEncode) const = 0;
    // With its dot; empty without a file name.
    virtual QString GetFileNameExt() const = 0;
    virtual QString GetFileNameNoExt() const = 0;
    virtual QString GetFileNameOnly() const = 0;
    // The encoding the file was read in, which saving keeps.
    virtual rCharsetInfo GetFileOriginalEncoding() const = 0;
    // With its trailing separator.
    virtual QString GetFolderNameOnly() const = 0;
    virtual TZoLangType GetLangType() const = 0;
    virtual int GetLineCount() const = 0;
    // The tab's panel that holds this editor.
    virtual QWidget* GetParentControl() const = 0;
    virtual QString GetParsedFileNameAtCursor() const = 0;
    virtual QString GetSelectedText() const = 0;
    virtual int GetSelStart() const = 0;
    // Borrowed from the installed parse result; nullptr when there is none.
    virtual const TZoToken* GetTokenAtCaret() const = 0;
    // How page scripts name this editor's frame: a process-unique number, never a native
    // window handle.
    virtual qint64 GetWindowHandle() const = 0;
    virtual void GotoCurrentDisplayLineStart() = 0;
    virtual void GotoCurrentDisplayLineEnd() = 0;
    virtual void GotoNavPane() = 0;
    virtual void HandleMainWindowMove() = 0;
    virtual void Indent() = 0;
    virtual bool IsFocused() const = 0;
    virtual bool IsLineWrappingOn() const = 0;
    // Whether this page links or includes aFileName; aDeepLevel receives how deep.
    virtual bool IsReferencingFile(const QString& aFileName, int& aDeepLevel) const = 0;
    virtual void LineScrollDown() = 0;
    virtual void LineScrollUp() = 0;
    // The template's text becomes the text; its file name is not taken over.
    virtual void LoadTemplateContent(const QString& aFileName) = 0;
    virtual void OpenFileAtCursor() = 0;
    virtual void Outdent() = 0;
    // The operation every tab offers; a code editor asks whether to save unsaved changes.
    bool QueryClose() override = 0;
    virtual void Redo() = 0;
    // aForceSave writes even an unmodified file.
    virtual bool Save(bool aForceSave) = 0;
    virtual bool SaveAsUsingDlg() = 0;
    virtual void SelectAllText() = 0;
    // aStartPos is 1-based; with aBackward the caret ends at the start of the selection.
    virtual void SelectText(int aStartPos, int aLen, bool aCenterLineVertically,
                            bool aBackward) = 0;
    virtual bool ShowCodeCompletionWindow(bool aForceShow) = 0;
    virtual void ShowGotoLineDlg() = 0;
    virtual bool ShowInplaceFloatingEditControl() = 0;
    virtual bool SupportsWebPreview() const = 0;
    // The formerly selected text stays selected between prefix and postfix.
    virtual void SurroundSelectionWith(const QString& aPrefix, const QString& aPostfix,
                                       bool aAllowEmptySel) = 0;
    virtual bool IsSelectionSurroundedBy(const QString& aPrefix, const QString& aPostfix,
                                         bool aCaseSensitive) const = 0;
    virtual void RemoveSurroundings(const QString& aPrefix, const QString& aPostfix,
                                    bool aCaseSensitive) = 0;
    virtual void ReplaceSelectedText(const QString& aStr, bool aKeepSelection) = 0;
    virtual void SelectWordAtCursor() = 0;
    virtual void SetSelectionPos(int aStart, int aEnd) = 0;
    virtual void ToggleCodeEditorMaximizedMode() = 0;
    // A negative aLine means the caret's line.
    virtual void ToggleLineFolding(int aLine) = 0;
    virtual void ToggleNavPane() = 0;
    // Returns whether wrapping is on afterwards.
    virtual bool ToggleWordWrapping() = 0;
    virtual void Undo() = 0;
    virtual void ZoomDefault() = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    // Owned by the editor and replaced by the next parse result; nullptr before the first.
    virtual const TZoTokenList* GetParsedAST() const = 0;
    virtual void DuplicateSelection() = 0;
    virtual bool TryShowNodeEditorForCurrentToken() = 0;
    virtual void SelectTextByToken(const TZoToken& aToken, bool aBackward) = 0;
    // The text's UTF-8 bytes and its revision, bumped by every insert and delete.
    virtual TEditorTextSnapshot GetTextSnapshot() const = 0;
    // Replaces spans of the text of aRevision (sorted, not overlapping), last to first, as
    // one undo step; the caret, selection and folds move with the text around them. False,
    // and nothing changed, when the text is no longer at aRevision.
    virtual bool ReplaceTextSpans(qint64 aRevision, const TEditorByteEdits& aEdits) = 0;

protected:
    ICodeEditor() = default;
    Q_DISABLE_COPY_MOVE(ICodeEditor)
};
