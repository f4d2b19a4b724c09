// The frame of every code editor tab: the editor control and the file its text comes
// from. It reads a file in its detected encoding and writes the text back in that same
// encoding, byte for byte when nothing was edited; it asks before closing a modified
// text, and tells the user once about each change another program makes to the file.
// It keeps a parsed model of its text, rebuilt by background tasks after edits, and
// publishes the text to the editor-content service for the preview.
//
// Each of those jobs is a small object the frame owns and feeds with its control's
// notifications: the parse cycle (TEditorParseCycle), the file with its loading, saving
// and watch (TEditorFile), the context menu (TEditorContextMenu) and the keys
// (TEditorKeys) with the aids' text the user types again (TEditorTypeOver); the
// interface's operations stay here as forwards to them.
#pragma once

#include "editors/EditorParseCycle.h"
#include "editors/EditorServices.h"
#include "editors/GenericEditorFrame.h"
#include "foundation/ZoFileEncodingUtils.h"
#include "interfaces/ICodeEditor.h"

#include <QString>

#include <memory>

class IEditorContentService;
class QKeyEvent;
class TEditorCompletion;
class TEditorInplaceEdit;
class TEditorContextMenu;
class TEditorFile;
class TEditorKeys;
class TEditorOutline;
class TEditorToolbar;
class TEditorTypeOver;
class TSourceFormatter;
class TzoCodeEditor;

class TfraBaseEditor : public TfraGenericEditor, public virtual ICodeEditor
{
    Q_OBJECT

public:
    // aServices reach the program around the editor; empty ones leave it on its own.
    TfraBaseEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName,
                   TEditorServices aServices = {});
    ~TfraBaseEditor() override;

    QString GetFileName() const override { return FFileName; }
    void SetFileName(const QString& aValue);
    bool GetIsModified() const override;
    qint64 EditorId() const { return FEditorId; }
    TzoCodeEditor* Editor() const { return FEditor; }
    // Code completion, the frame's side of the completion list.
    TEditorCompletion& Completion() const { return *FCompletion; }
    // The in-place number and colour editors.
    TEditorInplaceEdit& InplaceEdit() const { return *FInplaceEdit; }
    // The outline pane and the Format Source Code command.
    TEditorOutline& Outline() const { return *FOutline; }
    TSourceFormatter& Formatter() const { return *FFormatter; }
    // The bar above the text, with "Edit in Popup".
    TEditorToolbar& Toolbar() const { return *FToolbar; }
    // The aids' text that the user's next keys type again instead of doubling it.
    TEditorTypeOver& TypeOver() const { return *FTypeOver; }

    bool LoadFromFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly,
                      bool aStartParserThreadAndWait) override;
    // LoadFromFile with the file's bytes already read by whoever opened it: the file is
    // read once.
    bool LoadFromFileBytes(const QString& aFile, const QByteArray& aBytes, bool aReadOnly,
                           bool aStartParserThreadAndWait) override;
    void LoadTemplateContent(const QString& aFileName) override;

    bool QueryClose() override;
    bool Close() override;
    void SetFocus() override;

    // Without aForceSave, writes only when there is something to save. A write that fails
    // is told to the user, who is offered another name (false when none was written).
    bool Save(bool aForceSave) override;
    // Writes the text to aFile, which becomes the editor's file. False when nothing was
    // written because the user declined or the file is open in another tab. Raises
    // EZoFileError when the write fails; the file on disk, the name, the modified flag and
    // the undo history are then unchanged.
    bool SaveToFile(const QString& aFile);
    bool SaveAsUsingDlg() override;

    bool CanSaveFile() const override;
    bool IsUnsavedNewFile() const;
    bool IsReloadNoticeShowing() const;
    // Every change to the file on disk so far has been noticed, own saves told apart: a
    // barrier before asserting that no (more) notice came.
    bool OutsideChangesSettled() const;
    // Reads the file again, after asking when that would drop unsaved edits.
    void ReloadFromDisk();

    // Called by the workspace around a drag of the tab's panel, which recreates the
    // control's window state: the caret, scroll position and wrap mode survive it.
    void DockStartHandler();
    void DockEndHandler();

    // ---- Parse cycle -------------------------------------------------------------------------
    // How descendants take part (SetParseStrategy, before the first task):
    // - An insert or delete bumps the text's revision, marks the text for parsing and posts
    //   TEventCodeEditorModified; the next turn of the event loop (coalesced: one per turn)
    //   starts one task and cancels the previous task's token. Threads are never killed.
    // - The language's parse runs on a worker with nothing but the task's parameters; its
    //   parameter step adds the language's own on the UI thread.
    // - A result is installed and published on the UI thread, never once the frame is
    //   closing, and only when it is not older than the installed one; the language's
    //   install step follows. A blank text drops the result and runs its clear step.
    // - Once the close is agreed (QueryClose) or Close runs, results still on their way are
    //   dropped and nothing new starts. The cycle waits for its own bodies when the frame
    //   dies, whatever the frame's kind.
    const TZoTokenList* GetParsedAST() const override; // nullptr before the first result
    // The installed result; nullptr before the first one or after a blank text.
    const TParseResultPtr& ParseResult() const { return FParseCycle->Installed(); }
    qint64 GetEditorId() const override; // the id the text is published under
    // A second id from the editor-id counter, fixed for the frame's life, under which an
    // HTML editor publishes its page body; it never collides with an editor id.
    qint64 HashCode() const { return FHashCode; }
    // The revision of the current text, bumped on every insert and delete.
    qint64 TextRevision() const { return FParseCycle->Revision(); }
    // The installed result was read from the text as it stands: only such a model serves
    // completion (a parse begun before a keystroke may end after it).
    bool ParseResultIsCurrent() const { return FParseCycle->IsInstalledCurrent(); }
    // Nothing of the parse cycle is under way: no parse owed or running, nothing of a result
    // still to be told. What waits for a quiet editor asks this, never the clock.
    virtual bool IsParseIdle() const;
    // Starts a parse of the current text now (a parse already due is then dropped). aWaitMs:
    // 0 does not wait; otherwise waits that long (-1: without limit) for the task and handles
    // what it delivered before returning. Nothing for a closing frame or a text of 2 MiB or
    // more; a blank text clears the result instead.
    virtual void TryStartParserThread(int aWaitMs);
    // Texts this long or longer (in UTF-8 bytes) are not parsed.
    static bool CheckSourceSize(qint64 aByteLen);

    // The parse result's processed text, else the control's text.
    QString GetProcessedSourceCode() const override;
    // With aForPreview: the parse result's processed text when it is not empty.
    QString GetEditorText(bool aForPreview) const override;

    // ---- ICodeEditor -------------------------------------------------------------------------
    bool FocusEditor() override;
    QString GetFileNameOrUrl() const override;
    bool SelectLine(int aLineNo, int aBytePosInLine, int aByteLen,
                    bool aCenterLineVertically) override;
    void SetEditorText(const QString& aStr, bool aEmptyUndoBuffer) override;
    void HandleShortcut(Qt::KeyboardModifiers aShift, int aKey, bool& aCancelDispatch) override;
    bool IsEditingFileOrUrl(const QString& aFileOrUrl) const override;
    void ReplaceLine(int aLineNo, const QString& aLineStr) override;
    bool IsLocalFile() const override;
    void AnimatedShowEditorRect(int aDuration) override;
    void AnimatedShowEditorCursorPosFromMousePos(int aDuration) override;
    void AnimatedShowEditorCursorPosFromPos(const QPoint& aSrcPt, int aDuration) override;
    bool CanFeedWebPreview() const override;
    bool CanRedo() const override;
    bool CanUndo() const override;
    void CommentSelectedLines() override;
    void ConvertSelToLowerCase() override;
    void ConvertSelToUpperCase() override;
    void CopyLine() override;
    void CopySelection() override;
    void CutLine() override;
    void CutSelection() override;
    void DeleteLeftWord() override;
    void DeleteLine() override;
    void DeleteLineToBegining() override;
    void DeleteLineToEnd() override;
    void DeleteRightWord() override;
    void DuplicateLine() override;
    void ToggleTextEditMode() override;
    void ExtendSelectionToDisplayLineEnd() override;
    void ExtendSelectionToDisplayLineStart() override;
    void FindNextMatch() override;
    void FoldUnfoldAll() override;
    void PasteSelection() override;
    void ForceParseSourceCode() override;
    void FormatSourceCode() override;
    QPoint GetCaretPoint_LineTop(bool aToScreen) const override;
    int GetCaretPos() const override;
    int GetCharAtPos(int aPos) const override;
    QPoint GetCurrentLineAndCol() const override;
    QString GetFileNameAsUri(bool aPercentEncode) const override;
    QString GetFileNameExt() const override;
    QString GetFileNameNoExt() const override;
    QString GetFileNameOnly() const override;
    rCharsetInfo GetFileOriginalEncoding() const override;
    QString GetFolderNameOnly() const override;
    TZoLangType GetLangType() const override;
    int GetLineCount() const override;
    QWidget* GetParentControl() const override;
    QString GetParsedFileNameAtCursor() const override;
    QString GetSelectedText() const override;
    int GetSelStart() const override;
    const TZoToken* GetTokenAtCaret() const override;
    qint64 GetWindowHandle() const override;
    void GotoCurrentDisplayLineStart() override;
    void GotoCurrentDisplayLineEnd() override;
    void GotoNavPane() override;
    void HandleMainWindowMove() override;
    void Indent() override;
    bool IsFocused() const override;
    bool IsLineWrappingOn() const override;
    bool IsReferencingFile(const QString& aFileName, int& aDeepLevel) const override;
    void LineScrollDown() override;
    void LineScrollUp() override;
    void OpenFileAtCursor() override;
    void Outdent() override;
    void Redo() override;
    void SelectAllText() override;
    void SelectText(int aStartPos, int aLen, bool aCenterLineVertically, bool aBackward) override;
    bool ShowCodeCompletionWindow(bool aForceShow) override;
    void ShowGotoLineDlg() override;
    bool ShowInplaceFloatingEditControl() override;
    bool SupportsWebPreview() const override;
    void SurroundSelectionWith(const QString& aPrefix, const QString& aPostfix,
                               bool aAllowEmptySel) override;
    bool IsSelectionSurroundedBy(const QString& aPrefix, const QString& aPostfix,
                                 bool aCaseSensitive) const override;
    void RemoveSurroundings(const QString& aPrefix, const QString& aPostfix,
                            bool aCaseSensitive) override;
    void ReplaceSelectedText(const QString& aStr, bool aKeepSelection) override;
    void SelectWordAtCursor() override;
    void SetSelectionPos(int aStart, int aEnd) override;
    void ToggleCodeEditorMaximizedMode() override;
    void ToggleLineFolding(int aLine) override;
    void ToggleNavPane() override;
    bool ToggleWordWrapping() override;
    void Undo() override;
    void ZoomDefault() override;
    void ZoomIn() override;
    void ZoomOut() override;
    void DuplicateSelection() override;
    bool TryShowNodeEditorForCurrentToken() override;
    // Whether a node editor exists for the token at the caret.
    bool HasNodeEditorForCurrentToken() const;
    void SelectTextByToken(const TZoToken& aToken, bool aBackward) override;
    TEditorTextSnapshot GetTextSnapshot() const override;
    bool ReplaceTextSpans(qint64 aRevision, const TEditorByteEdits& aEdits) override;

    // ---- Outline ------------------------------------------------------------------------------
    // Selects aToken's name (PosStart - 1 up to PosEnd - 1), its line centred when asked and
    // made visible; false for no token.
    bool LocateTokenInCodeEditor(const TZoToken* aToken, bool aCenterLineVertically);
    void SyncOutlineToCaret();
    void SyncEditorToOutline();

    // The workspace's active code editor is this one and it has the keyboard focus.
    bool IsEditorActiveAndFocused();
    // The comment that wraps aSelText; false when this language has none.
    virtual bool GetCommentDelimiterPair(const QString& aSelText, QString& aStart, QString& aEnd);

signals:
    // Another program changed the file; emitted once per change.
    void FileChangedOutside();

protected:
    // ---- Parse cycle (descendants) -----------------------------------------------------------
    // The language's part in the parse cycle, from the constructor.
    void SetParseStrategy(TParseStrategy aStrategy);
    // Lets go of the texts on a worker when they are large (they are freed there unless
    // others still hold them).
    static void FreeInBackground(QString aText, QString aOtherText = QString());
    static void FreeInBackground(QByteArray aText, QByteArray aOtherText = QByteArray());
    bool IsClosing() const { return FClosing; }
    // With true, the next turn of the event loop starts a parse.
    void SetNeedsParse(bool aValue);
    bool NeedsParse() const { return FParseCycle->NeedsParse(); }
    // The services given at construction.
    const TEditorServices& Services() const { return FServices; }
    // The parse cycle, which holds the parse state.
    TEditorParseCycle& ParseCycle() const { return *FParseCycle; }
    // The program's content service while it runs; nullptr publishes nothing.
    IEditorContentService* ContentService() const;
    // Registers the text under the editor id (an empty aProcessedContent keeps the processed
    // text registered before).
    void PublishEditorContent(const QString& aRawContent, const QString& aProcessedContent);
    // The same with the texts as UTF-8, as the control holds them: nothing is converted.
    void PublishEditorContentUtf8(const QByteArray& aRawContent,
                                  const QByteArray& aProcessedContent);
    // Registers the text as it stands, with no processed text: readers of either get it.
    void PublishUnprocessedContentUtf8(const QByteArray& aRawContent);

    // ---- Editor control notifications that descendants extend (call the base first) ----------
    virtual void EditorUpdateUI(int aUpdated); // Scintilla's SC_UPDATE_* bits
    virtual void EditorMouseUp();
    // An insert or delete (TzoCodeEditor::TextModified), as it begins.
    virtual void EditorModified(int aModificationType, int aPosition, int aLength);
    // A file's text is going in (opening or reloading it), not the user's edits.
    bool IsLoadingFile() const;
    // Returns true when the key is consumed and must not reach the control.
    virtual bool EditorKeyDown(QKeyEvent* aEvent);
    void EditorFrameEntered() override;

    // ---- Hooks for the editing assistance of the descendants ---------------------------------
    // A character was typed (its code point).
    virtual void HandleCharAdded(int aChar);
    // After a parse result arrived: shows completion where the language wants it.
    virtual void TryAutoShowCodeCompletion();
    // The completion context at the caret from the language's current model; false here.
    virtual bool GetCodeCompleteContextAtCursor(TCodeCompContext& aToken) const;
    // An accepted completion item is in the text (same undo step); nothing here.
    virtual void CodeCompleteItemAccepted(const TCodeCompItem& aCCItem,
                                          const TCodeCompContext& aCCContext);
    // Rebuilds the outline from the installed parse result.
    void RebuildOutline();
    // The control's look for the current text-edit mode.
    virtual void SetupCaretLineAndStyles();
    // Opens aFileName in a tab of the workspace.
    void OpenFileInWorkspace(const QString& aFileName);
    // Runs a command of the command catalogue by its id; false when it was not run.
    bool ExecMenuItemByCommandId(const QString& aCommandId);
    bool TextEditMode() const { return FTextEditMode; }

    virtual void FileNameChanged();
    // A language processor set the control up for the current file name.
    bool IsLangProcApplied() const { return FLangProcApplied; }

private:
    struct TDockState
    {
        bool Focused = false;
        int CurrentPos = 0;
        int Anchor = 0;
        int FirstVisibleLine = 0;
        int WrapMode = 0;
    };

    // The file went on under a new name, holding aText: after a Save As, or a rename by
    // another program.
    void FileNameAdopted(const QString& aText);
    void NoticeOutsideChange(bool aDeleted);
    void BeginClosing();
    // UI thread, only while not closing. When the result's revision is not older than the
    // installed result's, publishes (editor id, its raw text, the file name, the processed
    // text) and installs it.
    void HandleParseResult(const TParseResultPtr& aResult);
    // Drops the parse result; a late result of an older text is not installed afterwards.
    void ClearParseResults();
    // UI thread, once a task's body has returned (or was skipped because the task was
    // cancelled first); never after the close was agreed.
    void HandleParseTaskEnded();
    // The dialogs of the services, else the program's own.
    bool AskSaveAsUtf8(const QString& aQuestion);
    void ShowSaveRefused(const QString& aMessage);
    bool OfferSaveAs(const QString& aMessage);
    bool InputGotoLine(const QString& aPrompt, QString& aValue);

    // The lexer and colours of the frame's own language (plain text when it has none).
    void RestoreOwnStyling();
    void ConnectEditor();
    void IdleTurn();
    void StopParsing();
    // "Edit in Popup" follows the caret and the model, once per turn of the event loop.
    void QueuePopupEditorUpdate();
    // Frees the result the cycle let go of and follows the model at the caret.
    void Installed(TParseResultPtr aReplaced);
    std::unique_ptr<TEditorParseCycle> NewParseCycle();

    const TEditorServices FServices;
    TzoCodeEditor* FEditor;
    const qint64 FEditorId;
    const qint64 FHashCode;
    bool FPublished = false;
    QString FPublishedFileName;
    bool FClosing = false;
    bool FTextEditMode = false;
    bool FLangProcApplied = false;
    QString FFileName;
    TDockState FDockState;

    bool FPopupEditorUpdateQueued = false;
    // The last text snapshot handed out: an unchanged text is shared again, not copied.
    mutable TEditorTextSnapshot FSnapshot{QByteArray(), -1};

    // The feature objects; the parse cycle, which owns the parse state, is last so that it
    // dies first.
    std::unique_ptr<TEditorFile> FFile;
    std::unique_ptr<TEditorContextMenu> FContextMenu;
    std::unique_ptr<TEditorTypeOver> FTypeOver;
    std::unique_ptr<TEditorKeys> FKeys;
    std::unique_ptr<TEditorParseCycle> FParseCycle;
    // Children of the frame.
    TEditorOutline* FOutline;
    TEditorCompletion* FCompletion;
    TEditorInplaceEdit* FInplaceEdit;
    TSourceFormatter* FFormatter;
    TEditorToolbar* FToolbar;
};
