// A code editor that does nothing: test doubles derive from it and override only the
// operations their tests look at.
#pragma once

#include "editors/GenericEditorFrame.h"
#include "foundation/ZoFileEncodingUtils.h"
#include "interfaces/ICodeEditor.h"

// Fills in the code editor interface on top of the generic editor frame, so that a test double can
// be created without writing out operations its test never reaches. Commands have empty bodies and
// queries return a value-initialised result: false, 0, a null pointer, an empty string. Nothing is
// stored, so a setter never changes what a getter answers, and a double that needs the two to
// agree must override both. The close query is the exception, as it goes to the frame. The frame's
// constructors are inherited here, but a derived double has to repeat the using declaration to get
// them too.
class TNullCodeEditor : public TfraGenericEditor, public virtual ICodeEditor
{
public:
    using TfraGenericEditor::TfraGenericEditor;

    // The code editor interface names the close query again; the frame's answer stands.
    bool QueryClose() override { return TfraGenericEditor::QueryClose(); }

    // False here, as in the other bool operations below, tells the caller that the action did not
    // happen.
    bool FocusEditor() override { return {}; }
    QString GetEditorText(bool aForPreview) const override { return {}; }
    QString GetFileNameOrUrl() const override { return {}; }
    QString GetProcessedSourceCode() const override { return {}; }
    bool SelectLine(int aLineNo, int aBytePosInLine, int aByteLen, bool aCenterLineVertically) override { return {}; }
    // The text is dropped: after SetEditorText("abc", true), GetEditorText still returns an empty
    // string.
    void SetEditorText(const QString& aStr, bool aEmptyUndoBuffer) override {}
    // aCancelDispatch is left untouched, so the caller reads back the value it passed in and must
    // initialise it first.
    void HandleShortcut(Qt::KeyboardModifiers aShift, int aKey, bool& aCancelDispatch) override {}
    // False for any argument, even the empty name that GetFileNameOrUrl returns, so a search for
    // an open file by name does not find this editor.
    bool IsEditingFileOrUrl(const QString& aFileOrUrl) const override { return {}; }
    void ReplaceLine(int aLineNo, const QString& aLineStr) override {}
    bool IsLocalFile() const override { return {}; }
    void AnimatedShowEditorRect(int aDuration) override {}
    void AnimatedShowEditorCursorPosFromMousePos(int aDuration) override {}
    void AnimatedShowEditorCursorPosFromPos(const QPoint& aSrcPt, int aDuration) override {}
    bool CanFeedWebPreview() const override { return {}; }
    bool CanRedo() const override { return {}; }
    bool CanSaveFile() const override { return {}; }
    bool CanUndo() const override { return {}; }
    void CommentSelectedLines() override {}
    void ConvertSelToLowerCase() override {}
    void ConvertSelToUpperCase() override {}
    void CopyLine() override {}
    void CopySelection() override {}
    void CutLine() override {}
    void CutSelection() override {}
    void DeleteLeftWord() override {}
    void DeleteLine() override {}
    void DeleteLineToBegining() override {}
    void DeleteLineToEnd() override {}
    void DeleteRightWord() override {}
    void DuplicateLine() override {}
    void ToggleTextEditMode() override {}
    void ExtendSelectionToDisplayLineEnd() override {}
    void ExtendSelectionToDisplayLineStart() override {}
    void FindNextMatch() override {}
    void FoldUnfoldAll() override {}
    void PasteSelection() override {}
    void ForceParseSourceCode() override {}
    void FormatSourceCode() override {}
    // The point is (0, 0) whatever aToScreen says; it is not mapped to the screen, so a test that
    // checks positions must override this.
    QPoint GetCaretPoint_LineTop(bool aToScreen) const override { return {}; }
    int GetCaretPos() const override { return {}; }
    int GetCharAtPos(int aPos) const override { return {}; }
    QPoint GetCurrentLineAndCol() const override { return {}; }
    // All doubles share the id 0; a test that tells several editors apart by id must override
    // this.
    qint64 GetEditorId() const override { return {}; }
    QString GetFileNameAsUri(bool aPercentEncode) const override { return {}; }
    QString GetFileNameExt() const override { return {}; }
    QString GetFileNameNoExt() const override { return {}; }
    QString GetFileNameOnly() const override { return {}; }
    rCharsetInfo GetFileOriginalEncoding() const override { return {}; }
    QString GetFolderNameOnly() const override { return {}; }
    TZoLangType GetLangType() const override { return {}; }
    int GetLineCount() const override { return {}; }
    QWidget* GetParentControl() const override { return {}; }
    QString GetParsedFileNameAtCursor() const override { return {}; }
    QString GetSelectedText() const override { return {}; }
    int GetSelStart() const override { return {}; }
    // A null pointer, as when there is no token: code under test has to check it before use.
    const TZoToken* GetTokenAtCaret() const override { return {}; }
    qint64 GetWindowHandle() const override { return {}; }
    void GotoCurrentDisplayLineStart() override {}
    void GotoCurrentDisplayLineEnd() override {}
    void GotoNavPane() override {}
    void HandleMainWindowMove() override {}
    void Indent() override {}
    bool IsFocused() const override { return {}; }
    bool IsLineWrappingOn() const override { return {}; }
    // Only the result is given; aDeepLevel keeps the caller's value, so a count carried through
    // several editors does not change here.
    bool IsReferencingFile(const QString& aFileName, int& aDeepLevel) const override { return {}; }
    void LineScrollDown() override {}
    void LineScrollUp() override {}
    void LoadTemplateContent(const QString& aFileName) override {}
    void OpenFileAtCursor() override {}
    void Outdent() override {}
    void Redo() override {}
    // Reports false even when aForceSave is true, and writes no file; a test of what follows a
    // successful save must override this to return true.
    bool Save(bool aForceSave) override { return {}; }
    bool SaveAsUsingDlg() override { return {}; }
    void SelectAllText() override {}
    void SelectText(int aStartPos, int aLen, bool aCenterLineVertically, bool aBackward) override {}
    bool ShowCodeCompletionWindow(bool aForceShow) override { return {}; }
    void ShowGotoLineDlg() override {}
    bool ShowInplaceFloatingEditControl() override { return {}; }
    bool SupportsWebPreview() const override { return {}; }
    void SurroundSelectionWith(const QString& aPrefix, const QString& aPostfix, bool aAllowEmptySel) override {}
    bool IsSelectionSurroundedBy(const QString& aPrefix, const QString& aPostfix, bool aCaseSensitive) const override { return {}; }
    void RemoveSurroundings(const QString& aPrefix, const QString& aPostfix, bool aCaseSensitive) override {}
    void ReplaceSelectedText(const QString& aStr, bool aKeepSelection) override {}
    void SelectWordAtCursor() override {}
    void SetSelectionPos(int aStart, int aEnd) override {}
    void ToggleCodeEditorMaximizedMode() override {}
    void ToggleLineFolding(int aLine) override {}
    void ToggleNavPane() override {}
    bool ToggleWordWrapping() override { return {}; }
    void Undo() override {}
    void ZoomDefault() override {}
    void ZoomIn() override {}
    void ZoomOut() override {}
    // Null rather than an empty list, so a caller that loops over the tokens needs a null check
    // first.
    const TZoTokenList* GetParsedAST() const override { return {}; }
    void DuplicateSelection() override {}
    bool TryShowNodeEditorForCurrentToken() override { return {}; }
    void SelectTextByToken(const TZoToken& aToken, bool aBackward) override {}
    TEditorTextSnapshot GetTextSnapshot() const override { return {}; }
    // The edits are not applied and the result is false for any aRevision, even one taken from
    // GetTextSnapshot just before. A double that accepts edits needs its own text behind both
    // methods.
    bool ReplaceTextSpans(qint64 aRevision, const TEditorByteEdits& aEdits) override { return {}; }
};
