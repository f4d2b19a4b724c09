// The code editor interface of TfraBaseEditor, its control's notifications, its key and
// mouse handling and its context menu. Commands with logic of their own live in
// CodeEditorCommands; what stays here forwards.
#include "editors/BaseEditorFrame.h"

#include "editors/CodeEditorCommands.h"
#include "editors/CodeEditorSetup.h"
#include "editors/EditorCompletion.h"
#include "editors/EditorContextMenu.h"
#include "editors/EditorFile.h"
#include "editors/EditorInplaceEdit.h"
#include "editors/EditorKeys.h"
#include "editors/EditorNodeEditing.h"
#include "editors/EditorOutline.h"
#include "editors/EditorToolbar.h"
#include "editors/EditorTypeOver.h"
#include "editors/NodeEditorMgr.h"
#include "editors/SourceFormatter.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/ProcQueue.h"
#include "foundation/VaAppEvents.h"
#include "foundation/ZoFileUtils.h"
#include "foundation/ZoNetUtils.h"
#include "interfaces/IMainForm.h"
#include "interfaces/IWorkSpace.h"
#include "lang/ZoParserCommon.h"
#include "toolkit/AnimatedForm.h"
#include "toolkit/ZoTransientTip.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>

namespace Cmd = CodeEditorCommands;

// ---- Wiring --------------------------------------------------------------------------------

void TfraBaseEditor::ConnectEditor()
{
    // Entering the frame from outside lands on the text.
    setFocusProxy(FEditor);
    // The frame is the context object of these connections, so Qt drops them when it is destroyed
    // and no lambda runs on a dead frame. The lambdas pass the control's notifications to a method
    // here or to a helper object.
    connect(FEditor, &TzoCodeEditor::TextModified, this,
            [this](int aType, int aPosition, int aLength) {
                EditorModified(aType, aPosition, aLength);
            });
    connect(FEditor, &QsciScintillaBase::SCN_UPDATEUI, this,
            [this](int aUpdated) { EditorUpdateUI(aUpdated); });
    connect(FEditor, &QsciScintillaBase::SCN_CHARADDED, this,
            [this](int aChar) { HandleCharAdded(aChar); });
    connect(FEditor, &QsciScintillaBase::SCN_MARGINCLICK, this,
            [this](int aPosition, int, int) { FKeys->MarginClick(aPosition); });
    // aHandled is a reference that carries the answer back to the emitter, so the slot must run
    // inside the emit. The default connection does that while both objects live on one thread; a
    // queued one would answer too late.
    connect(FEditor, &TzoScintilla::KeyDown, this,
            [this](QKeyEvent* aEvent, bool& aHandled) { aHandled = EditorKeyDown(aEvent); });
    connect(FEditor, &TzoScintilla::MouseUp, this, [this](QMouseEvent*) { EditorMouseUp(); });
    connect(FEditor, &TzoScintilla::MouseWheel, this,
            [this](QWheelEvent* aEvent, bool& aHandled) { aHandled = FKeys->MouseWheel(aEvent); });
}

// ---- Control notifications -----------------------------------------------------------------

void TfraBaseEditor::EditorUpdateUI(int aUpdated)
{
    // A hidden editor reports nothing: no position event, no outline or brace work, and no grab of
    // the focus by its scrolling.
    if (!isVisible())
        return;
    // The position is read when the queued task runs, not now, so listeners get the caret's place
    // at that moment even if it moved again meanwhile.
    ProcQueue::Enqueue(
        [this] { EventBus().Post(TEventShowEditorPositionInfo(this, GetCurrentLineAndCol())); },
        this);
    // A caret move that changed no text: the showing completion list follows it, otherwise
    // the outline does, unless it moved the caret.
    if ((aUpdated & QsciScintillaBase::SC_UPDATE_SELECTION) &&
        !(aUpdated & QsciScintillaBase::SC_UPDATE_CONTENT)) {
        if (FCompletion->IsListShowingForMe())
            FCompletion->UpdateList();
        else if (!FOutline->IsSyncingFromOutline())
            FOutline->QueueSyncToCaret();
    }
    // aUpdated is a set of bits and one call can carry several. A caret move by itself passes both
    // this test and the one above; typing, which sets the content bit, skips the list and outline
    // step but still matches braces again and queues the toolbar update.
    if (aUpdated & (QsciScintillaBase::SC_UPDATE_SELECTION | QsciScintillaBase::SC_UPDATE_CONTENT)) {
        ProcQueue::Enqueue([this] { CodeEditorSetup::HighlightMatchingBrace(*FEditor); }, this);
        QueuePopupEditorUpdate();
    }
    // Scrolling an editor that lacks the focus (the wheel over it) hands it the focus.
    if ((aUpdated &
         (QsciScintillaBase::SC_UPDATE_V_SCROLL | QsciScintillaBase::SC_UPDATE_H_SCROLL)) &&
        !FEditor->hasFocus())
        FEditor->SetFocus(true);
}

void TfraBaseEditor::EditorMouseUp() {}

// The helpers are asked in a fixed order and the first to return true ends the chain, so a key
// taken by completion never reaches FTypeOver or FKeys. The result goes back to the control as
// aHandled.
bool TfraBaseEditor::EditorKeyDown(QKeyEvent* aEvent)
{
    // While the completion list shows, it takes its keys first.
    return FCompletion->KeyDown(*aEvent) || FTypeOver->KeyDown(*aEvent) || FKeys->KeyDown(aEvent);
}

void TfraBaseEditor::EditorFrameEntered()
{
    EventBus().Post(TEventCodeEditorActivated(this, FFileName));
}

// First half of a pair: it records what DockEndHandler puts back, so it has to run before that one
// and while the control still has its old state. FDockState holds one snapshot, and a second call
// overwrites the first.
void TfraBaseEditor::DockStartHandler()
{
    FDockState.Focused = FEditor->GetSciFocus();
    FDockState.CurrentPos = FEditor->GetCurrentPos();
    FDockState.Anchor = FEditor->GetAnchor();
    FDockState.FirstVisibleLine = FEditor->GetFirstVisibleLine();
    FDockState.WrapMode = FEditor->GetWrapMode();
}

void TfraBaseEditor::DockEndHandler()
{
    FEditor->SetFirstVisibleLine(FDockState.FirstVisibleLine);
    FEditor->SetWrapMode(FDockState.WrapMode);
    // Scintilla's anchor and caret are the two ends of the selection, so setting both brings back
    // the selection and its direction. With anchor 40 and caret 25 the selected text is 25 to 40
    // with the caret at its start.
    FEditor->SetAnchor(FDockState.Anchor);
    FEditor->SetCurrentPos(FDockState.CurrentPos);
    // Opens any fold that hides the caret's line; the message takes a line number, hence the
    // conversion from the position.
    FEditor->EnsureVisible(FEditor->LineFromPosition(FDockState.CurrentPos));
    if (FDockState.Focused)
        FEditor->SetFocus(true);
}

// ---- Hooks the editing assistance fills ----------------------------------------------------

void TfraBaseEditor::HandleCharAdded(int /*aChar*/)
{
    // Completion and auto-closing of the descendants' languages start here.
}

void TfraBaseEditor::TryAutoShowCodeCompletion()
{
    FCompletion->TryAutoShow(GetIsModified());
}

bool TfraBaseEditor::GetCodeCompleteContextAtCursor(TCodeCompContext& /*aToken*/) const
{
    return false;
}

void TfraBaseEditor::CodeCompleteItemAccepted(const TCodeCompItem& /*aCCItem*/,
                                              const TCodeCompContext& /*aCCContext*/)
{}

void TfraBaseEditor::RebuildOutline()
{
    FOutline->Rebuild();
}

void TfraBaseEditor::SyncOutlineToCaret()
{
    FOutline->SyncToCaret();
}

void TfraBaseEditor::SyncEditorToOutline()
{
    FOutline->SyncEditorToOutline();
}

bool TfraBaseEditor::LocateTokenInCodeEditor(const TZoToken* aToken, bool aCenterLineVertically)
{
    if (!aToken)
        return false;
    Cmd::SelectText(*FEditor, aToken->PosStart - 1, aToken->GetLen(), aCenterLineVertically,
                    /*aBackward*/ false);
    return true;
}

void TfraBaseEditor::SetupCaretLineAndStyles()
{
    CodeEditorSetup::SetupCaretLineAndBraceStyle(*FEditor);
}

void TfraBaseEditor::OpenFileInWorkspace(const QString& aFileName)
{
    if (IWorkSpace* workSpace = FServices.GetWorkspace())
        workSpace->OpenFile(aFileName, IsFileReadOnly(aFileName), false);
}

bool TfraBaseEditor::ExecMenuItemByCommandId(const QString& aCommandId)
{
    return FServices.ExecCommand && FServices.ExecCommand(aCommandId);
}

bool TfraBaseEditor::InputGotoLine(const QString& aPrompt, QString& aValue)
{
    // A callback supplied by the host replaces the built-in dialog entirely. With the dialog,
    // aValue is overwritten even on cancel, when it becomes empty, so callers must go by the
    // returned flag.
    if (const auto& input = FServices.Dialogs.InputGotoLine)
        return input(aPrompt, aValue);
    bool ok = false;
    aValue = QInputDialog::getText(this, QStringLiteral("Goto Line"), aPrompt, QLineEdit::Normal,
                                   QString(), &ok);
    return ok;
}

bool TfraBaseEditor::IsEditorActiveAndFocused()
{
    if (!IsFocused())
        return false;
    // Without a workspace there is no active editor to compare with, so the focus alone decides.
    const IWorkSpace* workSpace = FServices.GetWorkspace();
    return !workSpace || workSpace->GetActiveCodeEditor() == static_cast<ICodeEditor*>(this);
}

bool TfraBaseEditor::GetCommentDelimiterPair(const QString& /*aSelText*/, QString& aStart,
                                             QString& aEnd)
{
    aStart = QStringLiteral("/*");
    aEnd = QStringLiteral("*/");
    return true;
}

// ---- ICodeEditor ---------------------------------------------------------------------------

bool TfraBaseEditor::FocusEditor()
{
    if (!FEditor->isEnabled() || !FEditor->isVisible())
        return false;
    FEditor->SetFocus(true);
    return true;
}

QString TfraBaseEditor::GetFileNameOrUrl() const
{
    const QString name = GetFileName();
    return name.isEmpty() ? GetRemoteUrl() : name;
}

bool TfraBaseEditor::SelectLine(int aLineNo, int aBytePosInLine, int aByteLen,
                                bool aCenterLineVertically)
{
    return Cmd::SelectLine(*FEditor, aLineNo, aBytePosInLine, aByteLen, aCenterLineVertically);
}

void TfraBaseEditor::SetEditorText(const QString& aStr, bool aEmptyUndoBuffer)
{
    // Replacing the text is itself an undoable step, so the buffer is emptied after it. The other
    // way round, undo would bring back the old text; with aEmptyUndoBuffer false that stays
    // possible.
    FEditor->SetText(aStr);
    if (aEmptyUndoBuffer)
        FEditor->EmptyUndoBuffer();
}

void TfraBaseEditor::HandleShortcut(Qt::KeyboardModifiers aShift, int aKey, bool& aCancelDispatch)
{
    aCancelDispatch = FKeys->HandleShortcut(aShift, aKey);
}

bool TfraBaseEditor::IsEditingFileOrUrl(const QString& aFileOrUrl) const
{
    const QString name = GetFileNameOrUrl();
    // A document with neither file name nor URL matches nothing, not even an empty argument.
    return !name.isEmpty() && SamePath(name, aFileOrUrl);
}

void TfraBaseEditor::ReplaceLine(int aLineNo, const QString& aLineStr)
{
    Cmd::ReplaceLine(*FEditor, aLineNo, aLineStr);
}

bool TfraBaseEditor::IsLocalFile() const
{
    return IsExistingFile(GetFileName());
}

namespace {

// Where the fly-to cue ends: 30 pixels wide around the caret, the caret line's height, on
// the screen.
QRect CaretScreenRect(const TzoCodeEditor& aEditor)
{
    const QPoint top = aEditor.GetCurrentPoint_LineTop(/*aToScreen*/ true);
    // Half of the 30 pixels go to the left: a caret at x = 200 gives a rectangle that starts at
    // 185 and covers 185 to 214.
    return QRect(top.x() - 15, top.y(), 30, aEditor.GetCurrentLinePixelHeight());
}

} // namespace

void TfraBaseEditor::AnimatedShowEditorRect(int aDuration)
{
    if (TfrmAnimated* cue = FServices.GetAnimator())
        cue->AnimatedSlideAndResizeToControlFromMousePos(FEditor, aDuration);
}

void TfraBaseEditor::AnimatedShowEditorCursorPosFromMousePos(int aDuration)
{
    if (TfrmAnimated* cue = FServices.GetAnimator())
        cue->AnimatedSlideAndResizeFromMousePos(CaretScreenRect(*FEditor), aDuration);
}

void TfraBaseEditor::AnimatedShowEditorCursorPosFromPos(const QPoint& aSrcPt, int aDuration)
{
    if (TfrmAnimated* cue = FServices.GetAnimator())
        cue->AnimatedSlideAndResize(aSrcPt, CaretScreenRect(*FEditor), aDuration);
}

bool TfraBaseEditor::CanFeedWebPreview() const
{
    return true;
}

bool TfraBaseEditor::CanRedo() const
{
    return FEditor->CanRedo();
}

bool TfraBaseEditor::CanUndo() const
{
    return FEditor->CanUndo();
}

void TfraBaseEditor::CommentSelectedLines()
{
    Cmd::CommentSelectedLines(*FEditor,
                              [this](const QString& aSel, QString& aStart, QString& aEnd) {
                                  return GetCommentDelimiterPair(aSel, aStart, aEnd);
                              });
}

void TfraBaseEditor::ConvertSelToLowerCase()
{
    FEditor->LowerCase();
}

void TfraBaseEditor::ConvertSelToUpperCase()
{
    FEditor->UpperCase();
}

void TfraBaseEditor::CopyLine()
{
    FEditor->LineCopy();
}

void TfraBaseEditor::CopySelection()
{
    FEditor->Copy();
}

void TfraBaseEditor::CutLine()
{
    FEditor->LineCut();
}

void TfraBaseEditor::CutSelection()
{
    FEditor->Cut();
}

void TfraBaseEditor::DeleteLeftWord()
{
    FEditor->DelWordLeft();
}

void TfraBaseEditor::DeleteLine()
{
    FEditor->LineDelete();
}

void TfraBaseEditor::DeleteLineToBegining()
{
    FEditor->DelLineLeft();
}

void TfraBaseEditor::DeleteLineToEnd()
{
    FEditor->DelLineRight();
}

void TfraBaseEditor::DeleteRightWord()
{
    FEditor->DelWordRight();
}

void TfraBaseEditor::DuplicateLine()
{
    FEditor->LineDuplicate();
}

void TfraBaseEditor::ToggleTextEditMode()
{
    FTextEditMode = !FTextEditMode;
    SetupCaretLineAndStyles();
}

void TfraBaseEditor::ExtendSelectionToDisplayLineEnd()
{
    FEditor->LineEndDisplayExtend();
}

void TfraBaseEditor::ExtendSelectionToDisplayLineStart()
{
    FEditor->HomeDisplayExtend();
}

void TfraBaseEditor::FoldUnfoldAll()
{
    // With the toggle action Scintilla looks at the first fold header and then folds or unfolds
    // the whole document alike, so a mixed state becomes uniform.
    FEditor->FoldAll(QsciScintillaBase::SC_FOLDACTION_TOGGLE);
}

void TfraBaseEditor::PasteSelection()
{
    FEditor->Paste();
}

void TfraBaseEditor::ForceParseSourceCode()
{
    // Languages whose model others wait for (HTML) parse on the spot here.
}

void TfraBaseEditor::FormatSourceCode()
{
    FFormatter->Format();
}

QPoint TfraBaseEditor::GetCaretPoint_LineTop(bool aToScreen) const
{
    return FEditor->GetCurrentPoint_LineTop(aToScreen);
}

int TfraBaseEditor::GetCaretPos() const
{
    return FEditor->GetCurrentPos_Char();
}

int TfraBaseEditor::GetCharAtPos(int aPos) const
{
    return FEditor->GetCharAt(aPos);
}

QPoint TfraBaseEditor::GetCurrentLineAndCol() const
{
    // x is the line and y the column, the reverse of screen habit. The control counts from 0 and
    // this from 1, so a caret at the very start gives (1, 1).
    return QPoint(FEditor->GetCurrentLineNo() + 1, FEditor->GetCurrentColumnNo() + 1);
}

QString TfraBaseEditor::GetFileNameAsUri(bool aPercentEncode) const
{
    const QString name = GetFileName();
    if (aPercentEncode)
        return PathToFileUrl(name, false);
    return IsAbsolutePath(name) ? QStringLiteral("file://") + name : name;
}

QString TfraBaseEditor::GetFileNameExt() const
{
    const QString name = GetFileNameOnly();
    const qsizetype dot = name.lastIndexOf(u'.');
    // The dot is part of the answer and only the last one counts: "page.min.css" gives ".css",
    // "Makefile" gives nothing and ".profile" gives the whole name.
    return dot < 0 ? QString() : name.mid(dot);
}

QString TfraBaseEditor::GetFileNameNoExt() const
{
    const QString name = GetFileNameOnly();
    const qsizetype dot = name.lastIndexOf(u'.');
    // The counterpart of GetFileNameExt, so the two joined give the name again: "page.min.css"
    // leaves "page.min", and ".profile" leaves nothing.
    return dot < 0 ? name : name.left(dot);
}

QString TfraBaseEditor::GetFileNameOnly() const
{
    const QString name = GetFileName();
    // Only "/" separates folders here. Without one lastIndexOf gives -1, the +1 turns that into 0,
    // and the whole name is returned.
    return name.mid(name.lastIndexOf(u'/') + 1);
}

rCharsetInfo TfraBaseEditor::GetFileOriginalEncoding() const
{
    return FFile->FileOriginalEncoding();
}

QString TfraBaseEditor::GetFolderNameOnly() const
{
    const QString name = GetFileName();
    // Keeps the trailing slash: "/site/css/a.css" gives "/site/css/", so this and GetFileNameOnly
    // join back to the full name. Without a slash the folder is empty.
    return name.left(name.lastIndexOf(u'/') + 1);
}

TZoLangType TfraBaseEditor::GetLangType() const
{
    return ltUndefined;
}

int TfraBaseEditor::GetLineCount() const
{
    return FEditor->GetLineCount();
}

QWidget* TfraBaseEditor::GetParentControl() const
{
    return parentWidget();
}

QString TfraBaseEditor::GetParsedFileNameAtCursor() const
{
    return QString();
}

QString TfraBaseEditor::GetSelectedText() const
{
    return FEditor->GetSelText();
}

int TfraBaseEditor::GetSelStart() const
{
    return FEditor->GetSelectionStart_Char();
}

const TZoToken* TfraBaseEditor::GetTokenAtCaret() const
{
    return nullptr;
}

qint64 TfraBaseEditor::GetWindowHandle() const
{
    // Page scripts name the editor by the id its text is served under.
    return FEditorId;
}

void TfraBaseEditor::GotoCurrentDisplayLineStart()
{
    FEditor->HomeDisplay();
}

void TfraBaseEditor::GotoCurrentDisplayLineEnd()
{
    FEditor->LineEndDisplay();
}

void TfraBaseEditor::GotoNavPane()
{
    FOutline->Goto();
}

void TfraBaseEditor::HandleMainWindowMove() {}

void TfraBaseEditor::Indent()
{
    FEditor->Tab();
}

bool TfraBaseEditor::IsFocused() const
{
    // Qt's focus and Scintilla's own focus flag are separate states; both must be set.
    return FEditor->hasFocus() && FEditor->GetSciFocus();
}

bool TfraBaseEditor::IsLineWrappingOn() const
{
    // Every wrap mode but none counts as on, so ToggleWordWrapping switches off a character wrap
    // too and comes back with word wrap.
    return FEditor->GetWrapMode() != QsciScintillaBase::SC_WRAP_NONE;
}

bool TfraBaseEditor::IsReferencingFile(const QString& /*aFileName*/, int& aDeepLevel) const
{
    aDeepLevel = 0;
    return false;
}

void TfraBaseEditor::LineScrollDown()
{
    FEditor->Call(QsciScintillaBase::SCI_LINESCROLLDOWN);
}

void TfraBaseEditor::LineScrollUp()
{
    FEditor->Call(QsciScintillaBase::SCI_LINESCROLLUP);
}

void TfraBaseEditor::OpenFileAtCursor()
{
    QString name = GetParsedFileNameAtCursor();
    if (name.isEmpty())
        return;
    // The name is tried as it stands first and, failing that, against the folder of the edited
    // file. Both outcomes meet in the second existence test, which alone decides between opening
    // and the tip.
    if (!IsExistingFile(name))
        name = ExpandRelativePath(name, GetFolderNameOnly());
    if (IsExistingFile(name)) {
        OpenFileInWorkspace(name);
        return;
    }
    ShowTransientTip(QStringLiteral("This command opens <b>existing local files</b> only.<br><br>"), 500,
                     300, 3000, Qt::RichText);
}

void TfraBaseEditor::Outdent()
{
    FEditor->BackTab();
}

void TfraBaseEditor::Redo()
{
    FEditor->Redo();
}

void TfraBaseEditor::SelectAllText()
{
    FEditor->SelectAll();
}

void TfraBaseEditor::SelectText(int aStartPos, int aLen, bool aCenterLineVertically, bool aBackward)
{
    Cmd::SelectText(*FEditor, aStartPos, aLen, aCenterLineVertically, aBackward);
}

bool TfraBaseEditor::ShowCodeCompletionWindow(bool aForceShow)
{
    return FCompletion->ShowWindow(aForceShow);
}

void TfraBaseEditor::ShowGotoLineDlg()
{
    QString value;
    // The prompt shows the line range, so a file of 120 lines asks for 1-120. Cancelling ends
    // here, before the caret or the focus is touched.
    if (!InputGotoLine(QStringLiteral("Input Line No:1-%1").arg(FEditor->GetLineCount()), value))
        return;
    const int line = Cmd::ParseGotoLineInput(value, FEditor->GetLineCount());
    if (line < 0)
        return;
    // A length of 0 asks for a position, not a selection, with the line centred in the view. The
    // focus is set afterwards because the prompt may have taken it.
    SelectLine(line, 1, 0, true);
    SetFocus();
}

bool TfraBaseEditor::ShowInplaceFloatingEditControl()
{
    return FInplaceEdit->Show();
}

bool TfraBaseEditor::SupportsWebPreview() const
{
    return true;
}

void TfraBaseEditor::SurroundSelectionWith(const QString& aPrefix, const QString& aPostfix,
                                           bool aAllowEmptySel)
{
    Cmd::SurroundSelectionWith(*FEditor, aPrefix, aPostfix, aAllowEmptySel);
}

bool TfraBaseEditor::IsSelectionSurroundedBy(const QString& aPrefix, const QString& aPostfix,
                                             bool aCaseSensitive) const
{
    return Cmd::IsSelectionSurroundedBy(*FEditor, aPrefix, aPostfix, aCaseSensitive);
}

void TfraBaseEditor::RemoveSurroundings(const QString& aPrefix, const QString& aPostfix,
                                        bool aCaseSensitive)
{
    Cmd::RemoveSurroundings(*FEditor, aPrefix, aPostfix, aCaseSensitive);
}

void TfraBaseEditor::ReplaceSelectedText(const QString& aStr, bool aKeepSelection)
{
    Cmd::ReplaceSelectedText(*FEditor, aStr, aKeepSelection);
}

void TfraBaseEditor::SelectWordAtCursor()
{
    Cmd::SelectWordAtCursor(*FEditor);
}

void TfraBaseEditor::SetSelectionPos(int aStart, int aEnd)
{
    FEditor->SetSel_CharPos(aStart, aEnd, true);
}

void TfraBaseEditor::ToggleCodeEditorMaximizedMode() {}

void TfraBaseEditor::ToggleLineFolding(int aLine)
{
    // A negative argument means the caret's line. Zero is not a default: lines count from 0 here,
    // so it names the first one.
    FEditor->ToggleFold(aLine < 0 ? FEditor->GetCurrentLineNo() : aLine);
}

void TfraBaseEditor::ToggleNavPane()
{
    FOutline->Toggle();
}

bool TfraBaseEditor::ToggleWordWrapping()
{
    FEditor->SetWrapMode(IsLineWrappingOn() ? QsciScintillaBase::SC_WRAP_NONE
                                            : QsciScintillaBase::SC_WRAP_WORD);
    // Reads the mode back from the control, so the caller learns the state that holds now and not
    // the one that was asked for.
    return IsLineWrappingOn();
}

void TfraBaseEditor::Undo()
{
    FEditor->Undo();
}

void TfraBaseEditor::ZoomDefault()
{
    // Scintilla's zoom is a number of points added to each style's size, so 0 restores the sizes
    // the styles define.
    FEditor->SetZoom(0);
}

void TfraBaseEditor::ZoomIn()
{
    FEditor->ZoomIn();
}

void TfraBaseEditor::ZoomOut()
{
    FEditor->ZoomOut();
}

void TfraBaseEditor::DuplicateSelection()
{
    Cmd::DuplicateSelection(*FEditor);
}

bool TfraBaseEditor::TryShowNodeEditorForCurrentToken()
{
    // The provider may be unset and may also return null; either way the answer is false and the
    // caller can do something else.
    const TNodeEditorMgr* mgr = FServices.NodeEditors ? FServices.NodeEditors() : nullptr;
    return mgr && ShowNodeEditorForCaretToken(*mgr, *this, this);
}

bool TfraBaseEditor::HasNodeEditorForCurrentToken() const
{
    const TNodeEditorMgr* mgr = FServices.NodeEditors ? FServices.NodeEditors() : nullptr;
    // The registry asks through the interface, which is not const.
    return mgr && mgr->HasNodeEditorInstanceForCurrentToken(const_cast<TfraBaseEditor*>(this));
}

void TfraBaseEditor::QueuePopupEditorUpdate()
{
    // EditorUpdateUI asks for this on caret and text changes alike, and the flag lets EnqueueOnce
    // keep requests that pile up down to one pending task.
    ProcQueue::EnqueueOnce(
        FPopupEditorUpdateQueued,
        [this] {
            // The task runs later, when the frame may already be closing, so FClosing is tested
            // then and not on queuing. The token is looked up then too, so the toolbar follows the
            // latest caret position.
            if (!FClosing)
                FToolbar->SetPopupEditorAvailable(HasNodeEditorForCurrentToken());
        },
        *this);
}

void TfraBaseEditor::SelectTextByToken(const TZoToken& aToken, bool aBackward)
{
    SelectText(aToken.PosStart, aToken.GetLen(), true, aBackward);
}
