/*
 * Builds a code editor tab around one text control and routes work between the objects that each
 * do one job for it. The constructor hands these objects callbacks into the frame, so they reach
 * the file name, the parse cycle and the services through it and not through each other. File
 * operations are forwards to FFile, which calls back for naming, parsing, publishing and closing.
 * FFileName drives the styling, the watched file and the address, while FPublished and
 * FPublishedFileName record what has to be unregistered later. Closing sets FClosing first, then
 * stops parsing, and only then lets the rest go.
 */
#include "editors/BaseEditorFrame.h"

#include "editors/CodeEditorSetup.h"
#include "editors/EditorCompletion.h"
#include "editors/EditorContextMenu.h"
#include "editors/EditorFile.h"
#include "editors/EditorInplaceEdit.h"
#include "editors/EditorKeys.h"
#include "editors/EditorOutline.h"
#include "editors/EditorToolbar.h"
#include "editors/EditorTypeOver.h"
#include "editors/LangProcMgr.h"
#include "editors/SourceFormatter.h"
#include "editors/ZoCodeEditor.h"
#include "editors/ZoCodeEditorStyles.h"
#include "foundation/EditorIdCounter.h"
#include "foundation/VaAppEvents.h"
#include "foundation/ZoFileUtils.h"
#include "interfaces/IEditorContentService.h"
#include "interfaces/IMainForm.h"
#include "interfaces/IWorkSpace.h"
#include "lang/ZoParserCommon.h"
#include "lang/ZoStrUtils.h"
#include "toolkit/ZoTransientTip.h"
#include "toolkit/ZoUiUtils.h"

#include <QSplitter>
#include <QVBoxLayout>

// The callbacks capture this and look members up when they run, so one may name an object that is
// created further down. In return, none of them may be run before the member it uses exists.
// FEditorId and FHashCode each take their own number from the same counter.
TfraBaseEditor::TfraBaseEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName,
                               TEditorServices aServices)
    : TfraGenericEditor(aParent, aJsEnv, aFileName), FServices(std::move(aServices)),
      FEditor(new TzoCodeEditor(this)), FEditorId(NewEditorId()), FHashCode(NewEditorId())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* editorSide = new QWidget(this);
    editorSide->setObjectName(QStringLiteral("pnlCodeEditor"));
    auto* editorColumn = new QVBoxLayout(editorSide);
    editorColumn->setContentsMargins(0, 0, 0, 0);
    editorColumn->setSpacing(0);
    editorColumn->addWidget(FEditor, 1);
    // The outline is given editorSide here and supplies the splitter that is added to the frame's
    // layout below, so the text column must exist first.
    FOutline = new TEditorOutline(
        this, editorSide,
        TEditorOutline::THandlers{
            .Model = [this]() -> std::shared_ptr<const TZoTokenList> {
                // The result is null before the first parse and after a blank text, and the
                // outline then gets no model. Otherwise it gets a shared pointer, so the tokens it
                // holds stay alive when a newer result replaces this one. FParseCycle is
                // dereferenced here, so this must not run before the constructor has set it.
                return ParseResult() ? ParseResult()->Model : nullptr;
            },
            .FocusEditor = [this] { FocusEditor(); }});
    FOutline->SetLanguage({QString(), {}, [this](const TZoToken& aToken) {
                               if (!LocateTokenInCodeEditor(&aToken, /*aCenterLineVertically*/ true))
                                   return false;
                               // The animation ends at the caret, so it runs only after the token
                               // has been selected; a token that could not be located returns
                               // false and leaves the view without it.
                               AnimatedShowEditorCursorPosFromMousePos(600);
                               return true;
                           }});
    layout->addWidget(FOutline->Splitter());
    FFormatter = new TSourceFormatter(
        *FEditor,
        TSourceFormatter::THandlers{
            .JsEngine = [this] { return JsEnv(); },
            .LangType = [this] { return GetLangType(); },
            .TextRevision = [this] { return TextRevision(); },
            .ShowTip =
                [](const QString& aText) {
                    ShowTransientTip(aText, TSourceFormatter::TipWidth, TSourceFormatter::TipHeight,
                                     TSourceFormatter::TipShowMs);
                },
            .ShowError =
                [this](const QString& aText) {
                    // The service may be left empty; the program's own message box then shows the
                    // error.
                    if (FServices.ShowError)
                        FServices.ShowError(aText);
                    else
                        ShowErrorMsg(aText);
                }},
        this);

    FFile = std::make_unique<TEditorFile>(
        *this, *FEditor, FServices,
        TEditorFile::THandlers{
            .FileName = [this] { return FFileName; },
            .SetFileName = [this](const QString& aFile) { SetFileName(aFile); },
            .RemoteUrl = [this] { return GetRemoteUrl(); },
            .Focus = [this] { SetFocus(); },
            .Publish = [this](const QString& aText) { PublishEditorContent(aText, QString()); },
            .Parse =
                [this](bool aWait) {
                    // A waiting load passes -1, which blocks without limit until the parse has
                    // ended and its result is handled. Otherwise the text is only marked, and the
                    // parse starts on the next turn of the event loop.
                    if (aWait)
                        TryStartParserThread(-1);
                    else
                        SetNeedsParse(true);
                },
            .Adopted = [this](const QString& aText) { FileNameAdopted(aText); },
            .Closing = [this] { BeginClosing(); },
            .ChangedOutside = [this](bool aDeleted) { NoticeOutsideChange(aDeleted); },
            .AskSaveAsUtf8 = [this](const QString& aQuestion) { return AskSaveAsUtf8(aQuestion); },
            .ShowSaveRefused = [this](const QString& aMessage) { ShowSaveRefused(aMessage); },
            .OfferSaveAs = [this](const QString& aMessage) { return OfferSaveAs(aMessage); },
            .ShowReloadNotice = [this] { FFile->ShowReloadNotice(); },
            .Reloaded = [this] { EventBus().Post(TEventCodeEditorModified(this, FFileName)); }});
    FContextMenu = std::make_unique<TEditorContextMenu>(
        *FEditor,
        TEditorContextMenu::THandlers{
            .ShowSearchableMenu =
                [this] {
                    if (IMainForm* mainForm = FServices.GetMainForm())
                        mainForm->ShowSearchableMenuAtCaret();
                },
            .MaximizeEditor =
                [this] {
                    if (IWorkSpace* workSpace = FServices.GetWorkspace())
                        workSpace->FloatAndMaximizetPanelByInnerCodeEditor(this);
                },
            .OpenFileAtCursor = [this] { OpenFileAtCursor(); },
            .ParsedFileNameAtCursor = [this] { return GetParsedFileNameAtCursor(); },
            .ShowPopupEditor = [this] { TryShowNodeEditorForCurrentToken(); },
            .RunCommand = [this](const QString& aId) { return ExecMenuItemByCommandId(aId); }});
    // The toolbar shares the context menu's popup-editor action, so the menu must be created
    // before it.
    FToolbar = new TEditorToolbar(FContextMenu->ShowPopupEditorAction(), editorSide);
    // The text control already sits in this column; index 0 puts the bar above it.
    editorColumn->insertWidget(0, FToolbar);
    FTypeOver = std::make_unique<TEditorTypeOver>(*FEditor);
    FKeys = std::make_unique<TEditorKeys>(
        *FEditor,
        TEditorKeys::THandlers{
            .IsActiveAndFocused = [this] { return IsEditorActiveAndFocused(); },
            .ShowInplaceEditor = [this] { ShowInplaceFloatingEditControl(); },
            .EnterTypedOver = [this] { return FTypeOver->KeyTyped(QStringLiteral("\r")); }});
    FCompletion = new TEditorCompletion(
        *FEditor,
        TEditorCompletion::THooks{
            .ContextAtCaret =
                [this](TCodeCompContext& aToken) { return GetCodeCompleteContextAtCursor(aToken); },
            .ItemAccepted =
                [this](const TCodeCompItem& aItem, const TCodeCompContext& aContext) {
                    CodeCompleteItemAccepted(aItem, aContext);
                },
            .List = [this] { return FServices.CompletionList ? FServices.CompletionList() : nullptr; },
            .IsFormActive = [this] { return window()->isActiveWindow(); },
            .Revision = [this] { return TextRevision(); },
            .Items = FServices.CodeComp},
        this);
    CodeEditorSetup::Initialize(*FEditor);
    FInplaceEdit = new TEditorInplaceEdit(*FEditor, this);
    // The text revision and the parse state live in the cycle, so it must exist before the frame
    // is asked for either.
    FParseCycle = NewParseCycle();
    // This goes through the virtual FileNameChanged, but during construction the version of this
    // class runs, not a descendant's override. FFile must already exist, as the new name is
    // watched at once. An empty name equals the initial FFileName, so nothing is watched and no
    // address is set.
    SetFileName(aFileName);
    FEditor->SetWrapMode(QsciScintillaBase::SC_WRAP_WORD);
    ConnectEditor();
}

// Close clears FPublished, so after a normal close the text is not unregistered a second time
// here.
TfraBaseEditor::~TfraBaseEditor()
{
    // The parse cycle waits for its own bodies; nothing of the frame is left to wait for.
    FParseCycle.reset();
    FFile->StopWatching();
    // A frame freed without Close must not leave its text served under its id.
    if (FPublished && ContentService())
        ContentService()->UnregisterEditorContent(FEditorId, FPublishedFileName);
}

void TfraBaseEditor::SetFileName(const QString& aValue)
{
    if (aValue == FFileName)
        return;
    // The new name is stored before the address is touched and before FileNameChanged runs, since
    // both steps below depend on it. For example, when a.html becomes b.html and the address was
    // a.html, the address is cleared here and FileNameChanged sets it to b.html. An address that
    // differs from the old name is left alone.
    const QString previous = std::exchange(FFileName, aValue);
    // An address that was only the file's own name follows a Save As: the preview, the
    // inspector and the tab lookups find the page by it. A page downloaded from the web
    // keeps the address it came from.
    if (!previous.isEmpty() && GetRemoteUrl() == previous)
        SetRemoteUrl(QString());
    FileNameChanged();
}

// FLangProcApplied remembers whether a language processor styled the control for the previous
// name. The exchange clears it and tells whether it was set, so the frame's own styling is
// restored only when there is a processor's styling to replace. A frame that no processor has
// touched keeps the look it has.
void TfraBaseEditor::FileNameChanged()
{
    // A file type that no frame of its own covers takes a language processor's colours;
    // renamed to a type none takes, the control returns to the frame's own.
    if (FServices.LangProcs && FServices.LangProcs->ProcessEditor(*FEditor, GetFileNameExt()))
        FLangProcApplied = true;
    else if (std::exchange(FLangProcApplied, false))
        RestoreOwnStyling();
    FFile->Watch(FFileName);
    // An address that is still set belongs to a page from elsewhere and must not be overwritten by
    // the local name.
    if (GetRemoteUrl().isEmpty())
        SetRemoteUrl(FFileName);
}

void TfraBaseEditor::RestoreOwnStyling()
{
    switch (GetLangType()) {
    case ltHtml:
        SetupLanguageStyling(*FEditor, TzoEditorLanguage::Html);
        break;
    case ltCss:
        SetupLanguageStyling(*FEditor, TzoEditorLanguage::Css);
        break;
    case ltJs:
        SetupLanguageStyling(*FEditor, TzoEditorLanguage::JavaScript);
        break;
    default:
        // With no lexer, the text would keep the style numbers the previous one gave it. The
        // styles are therefore reset first and the text is then coloured again from 0 to -1, which
        // means its end.
        FEditor->SetLexer(QsciScintillaBase::SCLEX_NULL);
        ResetAllStyles(*FEditor, Qt::black);
        FEditor->Colourise(0, -1);
        break;
    }
}

bool TfraBaseEditor::GetIsModified() const
{
    return FFile->IsModified();
}

bool TfraBaseEditor::IsUnsavedNewFile() const
{
    return FFile->IsUnsavedNewFile();
}

bool TfraBaseEditor::CanSaveFile() const
{
    return FFile->CanSaveFile();
}

// The processed text comes from the last installed parse, so it can lag behind the control while a
// newer parse is due. Without a model, or with an empty processed text, a preview gets the
// control's text.
QString TfraBaseEditor::GetEditorText(bool aForPreview) const
{
    if (const TZoTokenList* model = GetParsedAST();
        aForPreview && model && !model->ProcessedSourceCode.empty())
        return QString::fromStdString(model->ProcessedSourceCode);
    return FEditor->GetText();
}

QString TfraBaseEditor::GetProcessedSourceCode() const
{
    return GetEditorText(true);
}

// A hidden or disabled frame leaves the focus where it is. When only the inner control cannot take
// it, the frame itself does, so that the focus still ends up in this tab.
void TfraBaseEditor::SetFocus()
{
    if (!isEnabled() || !isVisible())
        return;
    if (FEditor->isEnabled() && FEditor->isVisible())
        FEditor->SetFocus(true);
    else
        setFocus();
}

bool TfraBaseEditor::LoadFromFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly,
                                  bool aStartParserThreadAndWait)
{
    return FFile->LoadFromFile(aFile, aIsTemplateFile, aReadOnly, aStartParserThreadAndWait);
}

bool TfraBaseEditor::LoadFromFileBytes(const QString& aFile, const QByteArray& aBytes,
                                       bool aReadOnly, bool aStartParserThreadAndWait)
{
    return FFile->LoadFromFileBytes(aFile, aBytes, aReadOnly, aStartParserThreadAndWait);
}

void TfraBaseEditor::LoadTemplateContent(const QString& aFileName)
{
    // The template is opened as editable text, and the call does not wait for its parse.
    LoadFromFile(aFileName, true, false, false);
}

void TfraBaseEditor::PublishEditorContent(const QString& aRawContent,
                                          const QString& aProcessedContent)
{
    if (!ContentService())
        return;
    ContentService()->RegisterEditorContent(FEditorId, aRawContent, FFileName, aProcessedContent);
    FPublished = true;
    // The name is kept apart from FFileName because the file can be renamed while its text is
    // published; unregistering must use the name it was registered under.
    FPublishedFileName = FFileName;
}

void TfraBaseEditor::PublishEditorContentUtf8(const QByteArray& aRawContent,
                                              const QByteArray& aProcessedContent)
{
    // With no service both fields stay as they were, so a later close does not try to unregister
    // something that was not registered here.
    if (!ContentService())
        return;
    ContentService()->RegisterEditorContentUtf8(FEditorId, aRawContent, FFileName,
                                                aProcessedContent);
    FPublished = true;
    FPublishedFileName = FFileName;
}

void TfraBaseEditor::PublishUnprocessedContentUtf8(const QByteArray& aRawContent)
{
    if (!ContentService())
        return;
    ContentService()->RegisterUnprocessedContentUtf8(FEditorId, aRawContent, FFileName);
    FPublished = true;
    FPublishedFileName = FFileName;
}

bool TfraBaseEditor::AskSaveAsUtf8(const QString& aQuestion)
{
    const auto& ask = FServices.Dialogs.AskSaveAsUtf8;
    return ask ? ask(aQuestion) : AskYesNo(aQuestion);
}

void TfraBaseEditor::ShowSaveRefused(const QString& aMessage)
{
    if (const auto& show = FServices.Dialogs.ShowSaveRefused)
        show(aMessage);
    else
        ShowErrorMsg(aMessage);
}

bool TfraBaseEditor::OfferSaveAs(const QString& aMessage)
{
    const auto& offer = FServices.Dialogs.OfferSaveAs;
    return offer ? offer(aMessage)
                 : ShowErrorOfferingAction(aMessage, QStringLiteral("Save As..."));
}

bool TfraBaseEditor::SaveToFile(const QString& aFile)
{
    return FFile->SaveToFile(aFile);
}

// A text already published under another path is registered again under the new one; saving to the
// same path skips this. The empty processed text keeps the one registered before. The event is
// posted in either case.
void TfraBaseEditor::FileNameAdopted(const QString& aText)
{
    if (FPublished && ContentService() && !SamePath(FPublishedFileName, FFileName))
        PublishEditorContent(aText, QString());
    // The tab, the file history and the preview follow the new name.
    EventBus().Post(TEventCodeEditorSavedToFile(this, FFileName));
}

bool TfraBaseEditor::Save(bool aForceSave)
{
    return FFile->Save(aForceSave);
}

bool TfraBaseEditor::SaveAsUsingDlg()
{
    return FFile->SaveAsUsingDlg();
}

bool TfraBaseEditor::QueryClose()
{
    return FFile->QueryClose();
}

void TfraBaseEditor::BeginClosing()
{
    // The flag goes up before parsing stops, so a result that is still on its way finds the frame
    // closing and is dropped. The text stays published until Close.
    FClosing = true;
    StopParsing();
    EventBus().Post(TEventCodeEditorBeforeClose(this, FFileName));
}

// Asks nothing, as the question belongs to QueryClose, and sets the closing state itself so that
// it also works without that call. A second call finds FPublished false and neither unregisters
// nor posts again.
bool TfraBaseEditor::Close()
{
    FClosing = true;
    StopParsing();
    FFile->StopWatching();
    // Taken before FPublished is cleared below, since the event about lost edits concerns only a
    // text that others could read through the service.
    const bool discarded = FPublished && GetIsModified();
    if (FPublished && ContentService())
        ContentService()->UnregisterEditorContent(FEditorId, FPublishedFileName);
    FPublished = false;
    // Posted after the text is unregistered, so a listener that goes back to the service no longer
    // finds the discarded edits. FPublishedFileName is not cleared and still names the text.
    if (discarded)
        EventBus().Post(TEventCodeEditorClosedUnsaved(this, FPublishedFileName));
    return true;
}

void TfraBaseEditor::NoticeOutsideChange(bool aDeleted)
{
    emit FileChangedOutside();
    // A deleted file leaves the text unsaved: the tab shows it as modified.
    if (aDeleted)
        EventBus().Post(TEventCodeEditorModified(this, FFileName));
}

bool TfraBaseEditor::IsReloadNoticeShowing() const
{
    return FFile->IsReloadNoticeShowing();
}

bool TfraBaseEditor::OutsideChangesSettled() const
{
    return FFile->OutsideChangesSettled();
}

void TfraBaseEditor::ReloadFromDisk()
{
    FFile->ReloadFromDisk();
}

// Callers test the result for null at each use and do not keep the pointer, because it can become
// null during the frame's life.
IEditorContentService* TfraBaseEditor::ContentService() const
{
    // Asked each time: the program's service stops before the last editors go.
    return FServices.GetContentService();
}
