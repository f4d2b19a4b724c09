#include "editors/BaseEditorFrame.h"

#include "editors/CodeEditorSetup.h"
#include "editors/EditorCompletion.h"
#include "editors/EditorContextMenu.h"
#include "editors/EditorInplaceEdit.h"
#include "editors/EditorFile.h"
#include "editors/EditorKeys.h"
#include "editors/EditorOutline.h"
#include "editors/EditorToolbar.h"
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
    FOutline = new TEditorOutline(
        this, editorSide,
        TEditorOutline::THandlers{
            [this]() -> std::shared_ptr<const TZoTokenList> {
                return FParseResult ? FParseResult->Model : nullptr;
            },
            [this] { FocusEditor(); }});
    FOutline->SetLanguage({QString(), {}, [this](const TZoToken& aToken) {
                               if (!LocateTokenInCodeEditor(&aToken, /*aCenterLineVertically*/ true))
                                   return false;
                               AnimatedShowEditorCursorPosFromMousePos(600);
                               return true;
                           }});
    layout->addWidget(FOutline->Splitter());
    FFormatter = new TSourceFormatter(
        *FEditor,
        TSourceFormatter::THandlers{
            [this] { return JsEnv(); }, [this] { return GetLangType(); },
            [this] { return FRevision; },
            [](const QString& aText) {
                ShowTransientTip(aText, TSourceFormatter::TipWidth, TSourceFormatter::TipHeight,
                                 TSourceFormatter::TipShowMs);
            },
            [this](const QString& aText) {
                if (FServices.ShowError)
                    FServices.ShowError(aText);
                else
                    ShowErrorMsg(aText);
            }},
        this);

    FFile = std::make_unique<TEditorFile>(
        *this, *FEditor, FServices,
        TEditorFile::THandlers{
            [this] { return FFileName; }, [this](const QString& aFile) { SetFileName(aFile); },
            [this] { return GetRemoteUrl(); }, [this] { SetFocus(); },
            [this](const QString& aText) { PublishEditorContent(aText, QString()); },
            [this](bool aWait) {
                if (aWait)
                    TryStartParserThread(-1);
                else
                    SetNeedsParse(true);
            },
            [this](const QString& aText) { FileNameAdopted(aText); }, [this] { BeginClosing(); },
            [this](bool aDeleted) { NoticeOutsideChange(aDeleted); },
            [this](const QString& aQuestion) { return AskSaveAsUtf8(aQuestion); },
            [this](const QString& aMessage) { ShowSaveRefused(aMessage); },
            [this](const QString& aMessage) { return OfferSaveAs(aMessage); },
            [this] { ShowReloadNotice(); },
            [this] { EventBus().Post(TEventCodeEditorModified(this, FFileName)); }});
    FContextMenu = std::make_unique<TEditorContextMenu>(
        *FEditor, TEditorContextMenu::THandlers{
                      [this] {
                          if (IMainForm* mainForm = FServices.GetMainForm())
                              mainForm->ShowSearchableMenuAtCaret();
                      },
                      [this] {
                          if (IWorkSpace* workSpace = FServices.GetWorkspace())
                              workSpace->FloatAndMaximizetPanelByInnerCodeEditor(this);
                      },
                      [this] { OpenFileAtCursor(); },
                      [this] { return GetParsedFileNameAtCursor(); },
                      [this] { TryShowNodeEditorForCurrentToken(); },
                      [this](const QString& aId) { return ExecMenuItemByCommandId(aId); }});
    FToolbar = new TEditorToolbar(FContextMenu->ShowPopupEditorAction(), editorSide);
    editorColumn->insertWidget(0, FToolbar);
    FKeys = std::make_unique<TEditorKeys>(
        *FEditor, TEditorKeys::THandlers{[this] { return IsEditorActiveAndFocused(); },
                                         [this] { ShowInplaceFloatingEditControl(); }});
    FCompletion = new TEditorCompletion(
        *FEditor,
        TEditorCompletion::THooks{
            [this](TCodeCompContext& aToken) { return GetCodeCompleteContextAtCursor(aToken); },
            [this](const TCodeCompItem& aItem, const TCodeCompContext& aContext) {
                CodeCompleteItemAccepted(aItem, aContext);
            },
            [this] { return FServices.CompletionList ? FServices.CompletionList() : nullptr; },
            [this] { return window()->isActiveWindow(); }, [this] { return FRevision; }},
        this);
    CodeEditorSetup::Initialize(*FEditor);
    FInplaceEdit = new TEditorInplaceEdit(*FEditor, this);
    FParseCycle = NewParseCycle({});
    SetFileName(aFileName);
    FEditor->SetWrapMode(QsciScintillaBase::SC_WRAP_WORD);
    ConnectEditor();
}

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
    FFileName = aValue;
    FileNameChanged();
}

void TfraBaseEditor::FileNameChanged()
{
    // A file type that no frame of its own covers takes a language processor's colours;
    // renamed to a type none takes, the control returns to the frame's own.
    if (TLangProcMgr::Inst().ProcessEditor(*FEditor, GetFileNameExt()))
        FLangProcApplied = true;
    else if (std::exchange(FLangProcApplied, false))
        RestoreOwnStyling();
    FFile->Watch(FFileName);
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
    LoadFromFile(aFileName, true, false, false);
}

void TfraBaseEditor::PublishEditorContent(const QString& aRawContent,
                                          const QString& aProcessedContent)
{
    if (!ContentService())
        return;
    ContentService()->RegisterEditorContent(FEditorId, aRawContent, FFileName, aProcessedContent);
    FPublished = true;
    FPublishedFileName = FFileName;
}

void TfraBaseEditor::PublishEditorContentUtf8(const QByteArray& aRawContent,
                                              const QByteArray& aProcessedContent)
{
    if (!ContentService())
        return;
    ContentService()->RegisterEditorContentUtf8(FEditorId, aRawContent, FFileName,
                                                aProcessedContent);
    FPublished = true;
    FPublishedFileName = FFileName;
}

bool TfraBaseEditor::AskSaveAsUtf8(const QString& aQuestion)
{
    return AskYesNo(aQuestion);
}

void TfraBaseEditor::ShowSaveRefused(const QString& aMessage)
{
    ShowErrorMsg(aMessage);
}

bool TfraBaseEditor::OfferSaveAs(const QString& aMessage)
{
    return ShowErrorOfferingAction(aMessage, QStringLiteral("Save As..."));
}

bool TfraBaseEditor::SaveToFile(const QString& aFile)
{
    return FFile->SaveToFile(aFile);
}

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
    FClosing = true;
    StopParsing();
    EventBus().Post(TEventCodeEditorBeforeClose(this, FFileName));
}

bool TfraBaseEditor::Close()
{
    FClosing = true;
    StopParsing();
    FFile->StopWatching();
    const bool discarded = FPublished && GetIsModified();
    if (FPublished && ContentService())
        ContentService()->UnregisterEditorContent(FEditorId, FPublishedFileName);
    FPublished = false;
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

void TfraBaseEditor::ShowReloadNotice()
{
    FFile->ShowReloadNotice();
}

bool TfraBaseEditor::IsReloadNoticeShowing() const
{
    return FFile->IsReloadNoticeShowing();
}

void TfraBaseEditor::ReloadFromDisk()
{
    FFile->ReloadFromDisk();
}

IEditorContentService* TfraBaseEditor::ContentService() const
{
    // Asked each time: the program's service stops before the last editors go.
    return FServices.GetContentService();
}
