#include "editors/BaseEditorFrame.h"

#include "editors/CodeEditorSetup.h"
#include "editors/EditorCompletion.h"
#include "editors/EditorContextMenu.h"
#include "editors/EditorInplaceEdit.h"
#include "editors/EditorFileSaver.h"
#include "editors/EditorKeys.h"
#include "editors/EditorOutline.h"
#include "editors/EditorOutsideChanges.h"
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
#include "toolkit/MsgPaneFrame.h"
#include "toolkit/ZoTransientTip.h"
#include "toolkit/ZoUiUtils.h"

#include <QFileInfo>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <string_view>

TfraBaseEditor::TfraBaseEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName,
                               TEditorServices aServices)
    : TfraGenericEditor(aParent, aJsEnv, aFileName), FServices(std::move(aServices)),
      FEditor(new TzoCodeEditor(this)), FEditorId(NewEditorId()), FHashCode(NewEditorId()),
      FFileOriginalEncoding(Utf8CharsetInfo())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FOutline = new TEditorOutline(
        this, FEditor,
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

    FOutsideChanges = std::make_unique<TEditorOutsideChanges>(TEditorOutsideChanges::THandlers{
        [this] { FileModifiedOutside(); },
        // The editor goes on with the file under its new name.
        [this](const QString& aNewName) { AdoptFileName(aNewName, FEditor->GetText()); },
        [this] { FileDeletedOutside(); }});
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
    FOutsideChanges->Stop();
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
    FOutsideChanges->Watch(FFileName);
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
    return FEditor->GetModify() || FDeletedOutside;
}

bool TfraBaseEditor::IsUnsavedNewFile() const
{
    return !IsAbsolutePath(FFileName);
}

bool TfraBaseEditor::CanSaveFile() const
{
    return GetIsModified() || IsUnsavedNewFile();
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
    if (!IsExistingFile(aFile))
        return false;
    return LoadBytes(aFile, ReadFileToBytes(aFile), aIsTemplateFile, aReadOnly,
                     aStartParserThreadAndWait);
}

bool TfraBaseEditor::LoadFromFileBytes(const QString& aFile, const QByteArray& aBytes,
                                       bool aReadOnly, bool aStartParserThreadAndWait)
{
    if (!IsExistingFile(aFile))
        return false;
    return LoadBytes(aFile, aBytes, false, aReadOnly, aStartParserThreadAndWait);
}

bool TfraBaseEditor::LoadBytes(const QString& aFile, const QByteArray& aBytes,
                               bool aIsTemplateFile, bool aReadOnly,
                               bool aStartParserThreadAndWait)
{
    FLoading = true;
    struct TLoadingGuard
    {
        bool& Flag;
        ~TLoadingGuard() { Flag = false; }
    } guard{FLoading};

    FEditor->SetReadOnly(false);
    if (aBytes.isEmpty()) {
        // Nothing to detect: an empty file (one emptied by another program included) reads
        // as empty and keeps the encoding we had, so the editor never claims to hold a text
        // that is no longer on disk. Unsaved edits were confirmed away by the caller.
        FEditor->SetText(QString());
    } else {
        TZoDecodedText decoded = DecodeText(aBytes);
        FFileOriginalEncoding =
            decoded.Charset.IsRecognised() ? decoded.Charset : Utf8CharsetInfo();
        FEditor->SetText(decoded.Text);
        // Line breaks the program inserts later must match the file's own.
        FEditor->UseDominantLineEnd();
    }
    FEditor->SetReadOnly(aReadOnly);
    FEditor->EmptyUndoBuffer();
    if (!aIsTemplateFile) {
        SetFileName(aFile);
        FOutsideChanges->RememberDiskState();
    }
    // Readers of the service see the file's text at once, also while a parse is under way
    // whose processed text follows.
    PublishEditorContent(FEditor->GetText(), QString());
    guard.Flag = false;
    if (!aBytes.isEmpty()) {
        if (aStartParserThreadAndWait)
            TryStartParserThread(-1);
        else
            SetNeedsParse(true);
    }
    return true;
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

bool TfraBaseEditor::AskSaveAsUtf8(const QString& aQuestion)
{
    return AskYesNo(aQuestion);
}

void TfraBaseEditor::ShowSaveRefused(const QString& aMessage)
{
    ShowErrorMsg(aMessage);
}

bool TfraBaseEditor::SaveToFile(const QString& aFile)
{
    const bool isOtherFile = !SamePath(aFile, FFileName);
    if (isOtherFile && ContentService() && ContentService()->IsFileLoadedInEditor(aFile)) {
        // Two tabs on one file would overwrite each other's saves without either knowing.
        ShowSaveRefused(QStringLiteral("Cannot save as \"%1\": that file is open in another tab. "
                                       "Close that tab first or choose another name.")
                            .arg(aFile));
        return false;
    }

    const QString text = FEditor->GetText();
    const std::optional<TEditorFileSaver::TEncoded> encoded = TEditorFileSaver::Encode(
        text, FFileOriginalEncoding, [this](const QString& aQuestion) { return AskSaveAsUtf8(aQuestion); });
    if (!encoded)
        return false;
    // Throws on failure before anything of the editor's state has changed.
    TEditorFileSaver::WriteAtomically(aFile, encoded->Bytes);

    FFileOriginalEncoding = encoded->Charset;
    FDeletedOutside = false;
    // A downloaded page saved to disk: opening its address again finds this file.
    const QString url = GetRemoteUrl();
    // A local file's address is its path, and a new file's its generated name: neither has
    // a scheme.
    if (url.contains(QLatin1String("://")) && !url.startsWith(QLatin1String("file:///")))
        if (FServices.RememberUrlFile)
            FServices.RememberUrlFile(url, aFile);
    AdoptFileName(aFile, text);
    FEditor->EmptyUndoBuffer();
    return true;
}

void TfraBaseEditor::AdoptFileName(const QString& aFile, const QString& aText)
{
    SetFileName(aFile);
    FOutsideChanges->RememberDiskState();
    if (FPublished && ContentService() && !SamePath(FPublishedFileName, FFileName))
        PublishEditorContent(aText, QString());
    // The tab, the file history and the preview follow the new name.
    EventBus().Post(TEventCodeEditorSavedToFile(this, FFileName));
}

bool TfraBaseEditor::Save(bool aForceSave)
{
    if (!aForceSave && !CanSaveFile())
        return false;
    if (IsUnsavedNewFile())
        return SaveAsUsingDlg();
    return SaveToFile(FFileName);
}

bool TfraBaseEditor::SaveAsUsingDlg()
{
    QString fileName = FFileName;
    if (!ExecSaveFileDialog(fileName, QString(), QString()))
        return false;
    if (SamePath(fileName, FFileName))
        return false;
    if (!SaveToFile(fileName))
        return false;
    SetFocus();
    return true;
}

bool TfraBaseEditor::QueryClose()
{
    bool result = true;
    if (GetIsModified()) {
        QString question = QStringLiteral("Filename: ") + FFileName +
                           QStringLiteral("\r\n\r\nFile is modified, do you want to save it?");
        if (IsUnsavedNewFile()) {
            const QString url = GetRemoteUrl();
            question += QStringLiteral("\r\n\r\n");
            // A tab never given an address carries its own generated name as one.
            if (url.isEmpty() || url.startsWith(QLatin1String("file:///")) || url == FFileName)
                question += QStringLiteral("NOTE: This is a new, unsaved file!");
            else
                question += QStringLiteral("NOTE: This file's downloaded from:\r\n") + url;
        }
        switch (AskYesNoCancel(question)) {
        case arYes:
            try {
                result = Save(false);
            } catch (const EZoFileError& error) {
                ShowErrorMsg(error.Message());
                result = false;
            }
            break;
        case arNo:
            result = true;
            break;
        case arCancel:
            result = false;
            break;
        }
    }
    if (!result)
        return false;
    FClosing = true;
    StopParsing();
    FOutsideChanges->Stop();
    EventBus().Post(TEventCodeEditorBeforeClose(this, FFileName));
    if (FServices.RememberClosedFile)
        FServices.RememberClosedFile(FFileName);
    return true;
}

bool TfraBaseEditor::Close()
{
    FClosing = true;
    StopParsing();
    FOutsideChanges->Stop();
    if (FPublished && ContentService())
        ContentService()->UnregisterEditorContent(FEditorId, FPublishedFileName);
    FPublished = false;
    return true;
}

void TfraBaseEditor::FileModifiedOutside()
{
    emit FileChangedOutside();
    if (!FMsgPane)
        ShowReloadNotice();
}

void TfraBaseEditor::FileDeletedOutside()
{
    // The text in the editor is all that is left of the file, so it counts as unsaved
    // until it is saved again.
    FDeletedOutside = true;
    emit FileChangedOutside();
    EventBus().Post(TEventCodeEditorModified(this, FFileName));
}

void TfraBaseEditor::ShowReloadNotice()
{
    FMsgPane = ShowMsgPane(
        QStringLiteral("    File has been changed outside of Vantle, click here to reload it."), this,
        /*aAnimate*/ true, [this] { FMsgPane = nullptr; }, [this] { ReloadFromDisk(); }, 0, 0);
}

void TfraBaseEditor::HideReloadNotice()
{
    if (!FMsgPane)
        return;
    FMsgPane->CloseMsgPane();
    FMsgPane = nullptr;
}

void TfraBaseEditor::ReloadFromDisk()
{
    if (GetIsModified() &&
        !ConfirmWarning(QStringLiteral("Warning! You have unsaved changes and it'll be abandoned!"
                                       "\r\n\r\nStill reload file content?")))
        return;
    // The click that asked for it is still being handled by the pane.
    QTimer::singleShot(0, this, [this] {
        const int firstLine = FEditor->GetFirstVisibleLine();
        LoadFromFile(FFileName, false, FEditor->GetReadOnly(), false);
        FEditor->SetFirstVisibleLine(firstLine);
        HideReloadNotice();
    });
}

IEditorContentService* TfraBaseEditor::ContentService() const
{
    // Asked each time: the program's service stops before the last editors go.
    return FServices.GetContentService();
}
