#include "editors/HtmlEditorFrame.h"

#include "editors/CodeEditorCommands.h"
#include "editors/EditorOutline.h"
#include "editors/HtmlMainTagOutline.h"
#include "editors/HtmlPathBar.h"
#include "editors/SpareNodeList.h"
#include "editors/SourceFormatter.h"
#include "editors/ZoCodeEditor.h"
#include "editors/ZoCodeEditorStyles.h"
#include "foundation/ProcQueue.h"
#include "foundation/VaEventBus.h"
#include "foundation/ZoFileUtils.h"
#include "foundation/ZoNetUtils.h"
#include "foundation/ZoTask.h"
#include "interfaces/IAppFileMgr.h"
#include "interfaces/IEditorContentService.h"
#include "interfaces/IWorkSpace.h"
#include "lang/DIHtmlNameIds.h"
#include "lang/HtmlBodyPatch.h"
#include "lang/MyHtmlParser.h"
#include "lang/TessCommon.h"
#include "lang/ZoStrUtils.h"
#include "lang/ZoHtmlNode.h"
#include "lang/ZoHtmlNodeList.h"
#include "lang/ZoParserCommon.h"
#include "toolkit/NotificationWindowHelper.h"
#include "toolkit/ZoUiUtils.h"

#include <Qsci/qsciscintillabase.h>

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace {

const std::array<const char*, 7> SupportedExtensions = {".htm",    ".html",   ".xhtml", ".php",
                                                        ".cshtml", ".vbhtml", ".aspx"};

// The element model of aRaw, the text of aFileName, with its processed page; nullptr when
// aCancel stopped the parse. The model is read by other threads once it is installed:
// whatever its pieces build on first use is built here, before anyone else sees it.
// aPrevious, the editor's installed model, lends its ids and is what the body patch starts
// from.
std::unique_ptr<TZoHtmlNodeList> ParsePage(const std::string& aFileName, std::string_view aRaw,
                                           const std::atomic<bool>* aCancel, IFileTextSource* aFiles,
                                           const TZoHtmlNodeList* aPrevious = nullptr,
                                           TSpareNodeList* aSpare = nullptr)
{
    std::unique_ptr<TZoHtmlNodeList> list =
        aSpare ? aSpare->Take() : std::make_unique<TZoHtmlNodeList>(true);
    // The processed page of the list's last parse, emptied: the writer takes its memory
    // for the next page it writes instead of allocating and clearing megabytes again.
    std::string processed = std::move(list->ProcessedSourceCode);
    // One parser per worker thread, kept from parse to parse: its reader, writer and
    // stacks keep their storage, and a parse of a large page then allocates little.
    thread_local TMyHtmlParser parser;
    // One parse gives the model, the processed page, its body and its head: nothing of
    // the text is read twice.
    if (!parser.ParseHtml(aFileName, aRaw, processed, list.get(), nullptr, aCancel, aFiles,
                          aPrevious)) {
        // Cancelled parses are most of them while the user types: the next one fills it.
        if (aSpare)
            aSpare->GiveBack(std::move(list));
        return nullptr;
    }
    list->ParsedTick = MonotonicTickMs();
    list->ProcessedSourceCode = std::move(processed);
    if (aPrevious)
        if (std::optional<THtmlBodyPatch> patch = THtmlBodyPatch::Make(*aPrevious, *list))
            list->BodyPatch = std::make_shared<const THtmlBodyPatch>(std::move(*patch));
    return list;
}

// The processed page and body as the service keeps them. A byte-order mark the file
// starts with marks its encoding and is not served as a character of the page.
QByteArray PublishedUtf8(std::string_view aText)
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (aText.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        aText.remove_prefix(ByteOrderMark.size());
    return QByteArray(aText.data(), qsizetype(aText.size()));
}

// The parse function of the HTML editor's tasks, run on a worker.
TParseOutput ParsePageTask(const TParseTaskParams& aParams, const std::atomic<bool>& aCancel,
                           IFileTextSource* aFiles, TSpareNodeList& aSpare,
                           HtmlMainTagOutline::TPreparedMainTags& aMainTags)
{
    // The control holds UTF-8 made from QStrings only: its bytes are the text's own.
    const QByteArray& bytes = aParams.paramRawSourceCode;
    std::unique_ptr<TZoHtmlNodeList> list =
        ParsePage(aParams.paramFileName.toStdString(),
                  std::string_view(bytes.constData(), std::size_t(bytes.size())), &aCancel, aFiles,
                  dynamic_cast<const TZoHtmlNodeList*>(aParams.paramPreviousModel.get()), &aSpare);
    if (!list)
        return {};
    // Whoever lets go of the model last gives it back for the next parse.
    std::shared_ptr<TZoHtmlNodeList> model = aSpare.Share(std::move(list));
    if (aCancel)
        return {};
    TParseOutput output;
    // The bytes the parse wrote, as the service and the browser read them: not converted.
    output.ProcessedUtf8 = PublishedUtf8(model->ProcessedSourceCode);
    output.ProcessedBody = PublishedUtf8(model->ProcessedBodyInnerHtml);
    if (aMainTags.IsWanted())
        aMainTags.Put(model, HtmlMainTagOutline::MainTags(*model));
    output.Model = std::move(model);
    return output;
}

// What the preview that follows the editor takes from a parse: the body, and the patch that
// spares it most of the body when the page shows the one before; null without a body.
std::shared_ptr<const TVaBodyUpdate> BodyUpdateOf(const TZoHtmlNodeList& aModel,
                                                  const QByteArray& aBody)
{
    if (aBody.isEmpty())
        return nullptr;
    auto update = std::make_shared<TVaBodyUpdate>();
    update->Serial = aModel.BodySerial;
    update->Body = aBody;
    if (const THtmlBodyPatch* patch = aModel.BodyPatch.get()) {
        update->PatchBaseSerial = patch->BaseSerial;
        update->PatchElementId = patch->ElementId;
        update->PatchTagName = QByteArray::fromStdString(patch->TagName);
        update->PatchInnerHtml = QByteArray::fromStdString(patch->InnerHtml);
    }
    return update;
}

// A model position (1-based, PosEnd one past the piece) as a 0-based editor position.
int EditorPos(int aModelPos)
{
    return aModelPos - 1;
}

} // namespace

TfraHtmlEditor::TfraHtmlEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv,
                               const QString& aFileName, TEditorServices aServices)
    : TfraBaseEditor(aParent, aJsEnv, aFileName, std::move(aServices)),
      FPathBar(new THtmlPathBar(
          THtmlPathBar::THandlers{
              .CurrentStartTag = [this] { return GetCurrentHtmlStartTag(QString()); },
              .NodeByUid =
                  [this](qint64 aUid) -> const TZoHtmlNode* {
                      const TZoHtmlNodeList* model = ParsedHtml();
                      return model ? model->FindNodeByUID(aUid) : nullptr;
                  },
              .Locate =
                  [this](const TZoHtmlNode& aNode) {
                      LocateHtmlTagInCodeEditor(&aNode, /*aCenterVertically*/ false,
                                                /*aAnimatedShowCaretPos*/ true, -1, 0,
                                                /*aTryDetectDblClick*/ false);
                  },
              .Select =
                  [this](int aAnchor, int aCaret) {
                      Editor()->SetSel_CharPos(aAnchor, aCaret, /*aEnsureLineVisible*/ true);
                  }},
          this)),
      FAppFileMgr(Services().MakeAppFileMgr()),
      FSpareNodes(std::make_shared<TSpareNodeList>()),
      FMainTags(std::make_shared<HtmlMainTagOutline::TPreparedMainTags>())
{
    if (auto* column = qobject_cast<QBoxLayout*>(layout()))
        column->insertWidget(0, FPathBar);
    SetParseFunction([files = FAppFileMgr, spare = FSpareNodes,
                      mainTags = FMainTags](const TParseTaskParams& aParams,
                                            const std::atomic<bool>& aCancel) {
        return ParsePageTask(aParams, aCancel, files.get(), *spare, *mainTags);
    });
    SetupLanguageStyling(*Editor(), TzoEditorLanguage::Html);
    HtmlMainTagOutline::Install(*this, FMainTags);
    Subscribe(&TfraHtmlEditor::OnUserWantToLocateHtmlInCodeEditor);
    Subscribe(&TfraHtmlEditor::OnHtmlEditorContentParsed);
    Subscribe(&TfraHtmlEditor::OnCodeEditorModified);
    Subscribe(&TfraHtmlEditor::OnCodeEditorClosedUnsaved);
    Subscribe(&TfraHtmlEditor::OnNeedLocateCSS);
}

TfraHtmlEditor::~TfraHtmlEditor() = default;

QString TfraHtmlEditor::GetSupportedFiles(const QString& aSeparator)
{
    QStringList extensions;
    for (const char* extension : SupportedExtensions)
        extensions.append(QString::fromLatin1(extension));
    return extensions.join(aSeparator);
}

bool TfraHtmlEditor::IsFileSupported(const QString& aFile)
{
    const QString suffix = QFileInfo(aFile).suffix();
    if (suffix.isEmpty())
        return false;
    const QString extension = QLatin1Char('.') + suffix;
    for (const char* supported : SupportedExtensions)
        if (ZoSameText(extension.toStdString(), supported))
            return true;
    return false;
}

QString TfraHtmlEditor::GetBeautifierFunctionName() const
{
    return BeautifierFunctionName(ltHtml);
}

void TfraHtmlEditor::SetupCaretLineAndStyles()
{
    TfraBaseEditor::SetupCaretLineAndStyles();
    // A file type a language processor colours (an HTML tab saved as .json) keeps its colours.
    if (IsLangProcApplied())
        return;
    if (TextEditMode())
        ApplyDimmedHtmlColors(*Editor());
    else
        ApplyHtmlSyntaxColors(*Editor());
}

void TfraHtmlEditor::FileNameChanged()
{
    TfraBaseEditor::FileNameChanged();
    if (TextEditMode())
        SetupCaretLineAndStyles();
}

QString TfraHtmlEditor::NotParsedYetMessage()
{
    return QString::fromStdString(
        GetLangString("lngHtmlNotParsedYet", "% is still being parsed, click again."));
}

const TZoHtmlNodeList* TfraHtmlEditor::ParsedHtml() const
{
    return dynamic_cast<const TZoHtmlNodeList*>(GetParsedAST());
}

// ---- The parse task -----------------------------------------------------------------------

bool TfraHtmlEditor::SetParserTaskParams(TParseTaskParams& aParams)
{
    if (!TfraBaseEditor::SetParserTaskParams(aParams))
        return false;
    FMainTags->SetWanted(Outline().IsShown());
    if (ParseResult())
        aParams.paramPreviousModel = ParseResult()->Model;
    return true;
}

bool TfraHtmlEditor::HandleParseResult(const TParseResultPtr& aResult)
{
    const auto* incoming = aResult ? dynamic_cast<const TZoHtmlNodeList*>(aResult->Model.get()) : nullptr;
    if (!incoming)
        return TfraBaseEditor::HandleParseResult(aResult);

    const TZoHtmlNodeList* installed = ParsedHtml();
    const bool headChanged = installed && incoming->HeadChangedFrom(*installed);
    if (!TfraBaseEditor::HandleParseResult(aResult))
        return false;

    // The page swaps its body by reading it from the service under this id.
    if (const QByteArray& body = aResult->ProcessedBody; !body.isEmpty())
        if (IEditorContentService* service = ContentService()) {
            QByteArray previous = ParseCycle().KeepPublishedBody(body);
            service->RegisterEditorContentUtf8(HashCode(), body, QString(), QByteArray());
            FreeInBackground(std::move(previous));
        }
    FPathBar->Refresh();
    const qint64 bodyId = headChanged ? -1 : HashCode();
    std::shared_ptr<const TVaBodyUpdate> update = BodyUpdateOf(*incoming, aResult->ProcessedBody);
    ++FPendingParsedEvents;
    QTimer::singleShot(ContentParsedDelayMs, this, [this, bodyId, update = std::move(update)] {
        --FPendingParsedEvents;
        EventBus().Post(TEventHtmlEditorContentParsed(this, GetFileNameOrUrl(), bodyId, update));
    });
    return true;
}

bool TfraHtmlEditor::IsParseIdle() const
{
    return TfraBaseEditor::IsParseIdle() && FPendingParsedEvents == 0 && FCloseTagTasks == 0;
}

void TfraHtmlEditor::ForceParseSourceCode()
{
    // Included files are read on this thread, from the open editors.
    const std::unique_ptr<IAppFileMgr> files = Services().MakeAppFileMgr();
    if (std::unique_ptr<TZoHtmlNodeList> list = ParsePage(
            GetFileName().toStdString(), GetEditorText(false).toStdString(), nullptr, files.get()))
        InstallParseResult(std::move(list));
}

// ---- Elements at positions ----------------------------------------------------------------

const TZoHtmlNode* TfraHtmlEditor::GetHtmlNodeAt(int aCaretPos) const
{
    const TZoHtmlNodeList* model = ParsedHtml();
    return model ? model->FindNodeByPos(aCaretPos + 1, {}) : nullptr;
}

const TZoHtmlNode* TfraHtmlEditor::GetHtmlNodeAtCaret(const QString& aFileName) const
{
    const TZoHtmlNodeList* model = ParsedHtml();
    return model ? model->FindNodeByPos(GetCaretPos() + 1, aFileName.toStdString()) : nullptr;
}

const TZoHtmlNode* TfraHtmlEditor::GetCurrentHtmlStartTag(const QString& aFileName) const
{
    const TZoHtmlNode* node = GetHtmlNodeAtCaret(aFileName);
    if (!node)
        return nullptr;
    if (node->IsHtmlTag() && !node->IsStartTag() && node->StartNode())
        return node->StartNode();
    if ((node->IsText() || node->IsStyle() || node->IsScript() || node->IsComment()) &&
        node->Parent())
        return node->Parent();
    return node;
}

const TZoToken* TfraHtmlEditor::GetTokenAtCaret() const
{
    return GetHtmlNodeAtCaret(QString());
}

// ---- Files this page uses -----------------------------------------------------------------

std::string TfraHtmlEditor::RelativeToPageFolder(const QString& aFile) const
{
    const QString fileName = GetFileName();
    const QString folder = QFileInfo(fileName).absolutePath();
    if (fileName.isEmpty())
        return {};
    std::string relative = MakeRelativePath(aFile, folder).toStdString();
    if (relative.empty())
        return {};
    TZoSymbolInfo::NormalizeHtmlFilePath(relative);
    return relative;
}

bool TfraHtmlEditor::IncludesFile(const QString& aFile) const
{
    const TZoHtmlNodeList* model = ParsedHtml();
    const std::string relative = RelativeToPageFolder(aFile);
    return model && !relative.empty() && model->FindNodeByPhpIncludedFileName(relative);
}

bool TfraHtmlEditor::IsReferencingFile(const QString& aExternalFile, int& aDeepLevel) const
{
    aDeepLevel = -1;
    const TZoHtmlNodeList* model = ParsedHtml();
    if (!model)
        return false;
    const std::string relative = RelativeToPageFolder(aExternalFile);
    if (relative.empty())
        return false;
    const TZoHtmlNode* node = model->FindNodeByAttrValue("link", "href", relative);
    if (!node)
        node = model->FindNodeByAttrValue("script", "src", relative);
    if (!node)
        node = model->FindNodeByPhpIncludedFileName(relative);
    if (!node)
        return false;
    aDeepLevel = node->DeepLevel();
    return true;
}

QString TfraHtmlEditor::GetParsedFileNameAtCursor() const
{
    const TZoHtmlNode* node = GetCurrentHtmlStartTag(QString());
    if (!node)
        return {};
    QString name = QString::fromStdString(node->GetLinkedFileName(false));
    if (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name;
}

void TfraHtmlEditor::OnCodeEditorModified(const TEventCodeEditorModified& aEvent)
{
    const ICodeEditor* other = aEvent.Editor();
    if (!other || other == static_cast<ICodeEditor*>(this) || !ParsedHtml())
        return;
    // An include is pasted into this page's text: its unsaved edits show in the preview.
    if (IncludesFile(aEvent.FilePath()))
        SetNeedsParse(true);
}

void TfraHtmlEditor::OnCodeEditorClosedUnsaved(const TEventCodeEditorClosedUnsaved& aEvent)
{
    // The included text this page was parsed with is gone: the file is read from disk now.
    if (aEvent.Sender() != this && ParsedHtml() && IncludesFile(aEvent.FilePath()))
        SetNeedsParse(true);
}

void TfraHtmlEditor::OnHtmlEditorContentParsed(const TEventHtmlEditorContentParsed& aEvent)
{
    const ICodeEditor* other = aEvent.Editor();
    if (!other || other == static_cast<ICodeEditor*>(this))
        return;
    int deepLevel = -1;
    const TZoTokenList* theirs = other->GetParsedAST();
    if (!IsReferencingFile(aEvent.FilePath(), deepLevel) || !theirs)
        return;
    if (const auto* otherPage = dynamic_cast<const IHtmlEditor*>(other)) {
        // Only a text of theirs that this page has not parsed again for is a reason. Their
        // parse may end after ours began (ours then read their text before they published
        // it), so finishing times cannot tell; and pages that include each other would
        // answer each other's parses forever.
        const qint64 theirRevision = otherPage->GetTextRevision();
        const auto seen = FRevisionsParsedAfter.find(other->GetEditorId());
        if (seen != FRevisionsParsedAfter.end() && seen->second == theirRevision)
            return;
        FRevisionsParsedAfter[other->GetEditorId()] = theirRevision;
    } else if (const TZoTokenList* mine = GetParsedAST();
               mine && theirs->ParsedTick <= mine->ParsedTick) {
        return;
    }
    // Never cleared here: a parse this page already owes stays owed.
    SetNeedsParse(true);
}

// ---- The caret and the preview's selection ---------------------------------------------

void TfraHtmlEditor::EditorUpdateUI(int aUpdated)
{
    TfraBaseEditor::EditorUpdateUI(aUpdated);
    if (!isVisible() ||
        !(aUpdated & (QsciScintillaBase::SC_UPDATE_CONTENT | QsciScintillaBase::SC_UPDATE_SELECTION)))
        return;
    ProcQueue::Enqueue(
        [this] {
            FPathBar->Refresh();
            // A selection being dragged is announced once, when the button is released.
            if (QGuiApplication::mouseButtons() &
                (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))
                return;
            AnnounceElementAtCaret();
        },
        this);
}

void TfraHtmlEditor::EditorMouseUp()
{
    TfraBaseEditor::EditorMouseUp();
    AnnounceElementAtCaret();
}

void TfraHtmlEditor::AnnounceElementAtCaret()
{
    const TZoHtmlNode* node = GetCurrentHtmlStartTag(QString());
    if (!node || !node->IsVisibleHtmlTag() || node->UID == FLastJumpNodeId)
        return;
    FLastJumpNodeId = node->UID;
    EventBus().Post(TEventHtmlCodeEditorJumpedToNewNode(this, node->UID));
}

void TfraHtmlEditor::OnUserWantToLocateHtmlInCodeEditor(
    const TEventUserWantToLocateHtmlInCodeEditor& aEvent)
{
    const QString& url = aEvent.Url();
    // A request without an address names no page; it must not reach every editor.
    if (url.isEmpty())
        return;
    const bool forMe = url.compare(GetRemoteUrl(), Qt::CaseInsensitive) == 0 ||
                       SamePath(FileUrlToPath(url), GetFileName());
    if (!forMe || aEvent.HtmlNodeId() < 0)
        return;
    const qint64 nodeId = aEvent.HtmlNodeId();
    const int textIndex = aEvent.TextElementIndex();
    const int charIndex = aEvent.CharIndex();
    ProcQueue::Enqueue([this, nodeId, textIndex, charIndex] {
        LocateFromPreview(nodeId, textIndex, charIndex);
    }, this);
}

void TfraHtmlEditor::LocateFromPreview(qint64 aNodeId, int aTextElementIndex, int aCharIndex)
{
    const TZoHtmlNodeList* model = ParsedHtml();
    const TZoHtmlNode* node = model ? model->FindNodeByUID(aNodeId) : nullptr;
    if (!node)
        return;
    // The caret move that follows must not be announced back to the preview.
    FLastJumpNodeId = node->UID;
    // The page's own pieces carry the name it was parsed under, which a Save As since then
    // has replaced.
    const QString nodeFile = QString::fromStdString(node->FileName);
    if (SamePath(nodeFile, GetFileName()) || (ParseResult() && nodeFile == ParseResult()->FileName)) {
        LocateHtmlTagInCodeEditor(node, true, true, aTextElementIndex, aCharIndex, true);
        return;
    }
    // The element comes from an included file: locate it in that file's own editor, while
    // the preview keeps showing this page.
    IWorkSpace* workspace = Services().GetWorkspace();
    if (!workspace)
        return;
    const qint64 uid = node->UID;
    IGenericEditor* editor = workspace->GetEditorByFileName(nodeFile);
    if (!editor)
        editor = workspace->OpenFile(nodeFile, false, true);
    if (!editor)
        editor = workspace->GetCodeEditorByFileNameOrUrl(nodeFile);
    if (auto* included = dynamic_cast<IHtmlEditor*>(editor))
        included->LocateHtmlTagInCodeEditor(uid, true, true, aTextElementIndex, aCharIndex, true);
    workspace->ActivateWebPreviewForCodeEditor(false, this);
}

bool TfraHtmlEditor::LocateHtmlTagInCodeEditor(qint64 aHtmlNodeUid, bool aCenterVertically,
                                               bool aAnimatedShowCaretPos, int aInnerTextElemIdx,
                                               int aCharIdxOfInnerTextElem, bool aTryDetectDblClick)
{
    const TZoHtmlNodeList* model = ParsedHtml();
    if (!model) {
        const QString text =
            NotParsedYetMessage().replace(QLatin1Char('%'), QFileInfo(GetFileName()).fileName());
        if (FNotice)
            FNotice(text);
        else
            ShowNotificationMsg(text, ntWarning, 5000, /*aStacked*/ true);
        return false;
    }
    return LocateHtmlTagInCodeEditor(model->FindNodeByUID(aHtmlNodeUid), aCenterVertically,
                                     aAnimatedShowCaretPos, aInnerTextElemIdx,
                                     aCharIdxOfInnerTextElem, aTryDetectDblClick);
}

bool TfraHtmlEditor::LocateHtmlTagInCodeEditor(const TZoHtmlNode* aHtmlNode, bool aCenterVertically,
                                               bool aAnimatedShowCaretPos, int aInnerTextElemIdx,
                                               int aCharIdxOfInnerTextElem, bool aTryDetectDblClick)
{
    if (!aHtmlNode)
        return false;
    if (aTryDetectDblClick) {
        const qint64 now = MonotonicTickMs();
        const bool second = FLastLocateTick != 0 &&
                            now - FLastLocateTick <= QApplication::doubleClickInterval();
        FLastLocateTick = now;
        if (second && TryShowNodeEditorForCurrentToken())
            return true;
    }

    TzoCodeEditor& editor = *Editor();
    const int line = editor.LineFromCharPosition(EditorPos(aHtmlNode->PosStart));
    editor.SendScintilla(QsciScintillaBase::SCI_ENSUREVISIBLEENFORCEPOLICY, line);
    editor.SendScintilla(QsciScintillaBase::SCI_BRACEHIGHLIGHT, -1L, -1L);

    const TZoHtmlNode* text = aHtmlNode->GetChildTextElementsByIdx(aInnerTextElemIdx);
    if (aCharIdxOfInnerTextElem >= 0 && text)
        editor.Goto_CharPos(text->PosStart + aCharIdxOfInnerTextElem);
    else if (aHtmlNode->EndNode())
        editor.SetSel_CharPos(EditorPos(aHtmlNode->PosStart), EditorPos(aHtmlNode->PosEnd), true);
    else
        editor.Goto_CharPos(EditorPos(aHtmlNode->PosStart));

    if (ZoSameText(aHtmlNode->GetTagName(true), "body"))
        editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, line);
    else if (aCenterVertically)
        CodeEditorCommands::CenterLine(editor, line);

    if (aAnimatedShowCaretPos) {
        if (IWorkSpace* workspace = Services().GetWorkspace())
            workspace->ActivateEditor(this, true);
        FocusEditor();
        AnimatedShowEditorCursorPosFromMousePos(500);
    }
    return true;
}
