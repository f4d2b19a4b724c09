#include "editors/HtmlEditorFrame.h"

#include "editors/CodeEditorCommands.h"
#include "editors/EditorOutline.h"
#include "editors/HtmlIncludes.h"
#include "editors/HtmlMainTagOutline.h"
#include "editors/HtmlPathBar.h"
#include "editors/HtmlPreviewLink.h"
#include "editors/HtmlTypingAids.h"
#include "editors/LanguageParse.h"
#include "editors/SourceFormatter.h"
#include "editors/SpareNodeList.h"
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
#include "lang/ZoHtmlNode.h"
#include "lang/ZoHtmlNodeList.h"
#include "lang/ZoParserCommon.h"
#include "lang/ZoStrUtils.h"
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

using THtmlParse = TLanguageParse<TZoHtmlNodeList>;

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
THtmlParse::TOutput ParsePageTask(const TParseTaskParams& aParams, const TZoHtmlNodeList* aPrevious,
                                  const std::atomic<bool>& aCancel, IFileTextSource* aFiles,
                                  TSpareNodeList& aSpare,
                                  HtmlMainTagOutline::TPreparedMainTags& aMainTags)
{
    // The control holds UTF-8 made from QStrings only: its bytes are the text's own.
    const QByteArray& bytes = aParams.paramRawSourceCode;
    std::unique_ptr<TZoHtmlNodeList> list =
        ParsePage(aParams.paramFileName.toStdString(),
                  std::string_view(bytes.constData(), std::size_t(bytes.size())), &aCancel, aFiles,
                  aPrevious, &aSpare);
    if (!list)
        return {};
    // Whoever lets go of the model last gives it back for the next parse.
    std::shared_ptr<TZoHtmlNodeList> model = aSpare.Share(std::move(list));
    if (aCancel)
        return {};
    THtmlParse::TOutput output;
    // The bytes the parse wrote, as the service and the browser read them: not converted.
    output.ProcessedUtf8 = PublishedUtf8(model->ProcessedSourceCode);
    output.ProcessedBody = PublishedUtf8(model->ProcessedBodyInnerHtml);
    if (aMainTags.IsWanted())
        aMainTags.Put(model, HtmlMainTagOutline::MainTags(*model));
    output.Model = std::move(model);
    return output;
}

// What the preview that follows the editor takes from a parse: the body (an empty one is a
// body too), and the patch that spares it most of the body when the page shows the one
// before.
std::shared_ptr<const TVaBodyUpdate> BodyUpdateOf(const TZoHtmlNodeList& aModel,
                                                  const QByteArray& aBody)
{
    auto update = std::make_shared<TVaBodyUpdate>();
    update->Serial = aModel.BodySerial;
    update->HasBody = aModel.BodyFound;
    update->Body = aBody;
    if (const THtmlBodyPatch* patch = aModel.BodyPatch.get())
        update->SetPatch(*patch);
    return update;
}

// A model position (1-based, PosEnd one past the piece) as a 0-based editor position.
int EditorPos(int aModelPos)
{
    return aModelPos - 1;
}

} // namespace

TfraHtmlEditor::TfraHtmlEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName,
                               TEditorServices aServices)
    : TfraBaseEditor(aParent, aJsEnv, aFileName, std::move(aServices)),
      FPathBar(new THtmlPathBar(
          THtmlPathBar::THandlers{
              .CurrentStartTag = [this] { return GetCurrentHtmlStartTag(QString()); },
              .NodeByUid = [this](qint64 aUid) -> const TZoHtmlNode* {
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
          this))
{
    if (auto* column = qobject_cast<QBoxLayout*>(layout()))
        column->insertWidget(0, FPathBar);
    // The outline's main tags, found by the parse tasks while the outline is shown.
    auto mainTags = std::make_shared<HtmlMainTagOutline::TPreparedMainTags>();
    SetParseStrategy(THtmlParse{
        // The parse's own: each running task holds them, so a task may outlive the frame.
        .Parse =
            [files = std::shared_ptr<IAppFileMgr>(Services().MakeAppFileMgr()),
             spare = std::make_shared<TSpareNodeList>(),
             mainTags](const TParseTaskParams& aParams, const TZoHtmlNodeList* aPrevious,
                       const std::atomic<bool>& aCancel) {
                return ParsePageTask(aParams, aPrevious, aCancel, files.get(), *spare, *mainTags);
            },
        .Params =
            [this, mainTags](TParseTaskParams&) {
                mainTags->SetWanted(Outline().IsShown());
                return true;
            },
        // The new parse keeps the element ids where the text did not change.
        .PassesPrevious = true,
        .Installed =
            [this](const TZoHtmlNodeList& aModel, const TParseResult& aResult,
                   const TZoHtmlNodeList* aReplaced) { PageInstalled(aModel, aResult, aReplaced); },
        // A blank text publishes no page.
        .Cleared = [this] { FPublishedBodySerial = 0; }}
                         .Strategy());
    SetupLanguageStyling(*Editor(), TzoEditorLanguage::Html);
    HtmlMainTagOutline::Install(
        Outline(), *this,
        [this](const TZoHtmlNode& aTag) {
            return LocateHtmlTagInCodeEditor(&aTag, /*aCenterVertically*/ true,
                                             /*aAnimatedShowCaretPos*/ true, -1, 0,
                                             /*aTryDetectDblClick*/ false);
        },
        std::move(mainTags));
    const auto model = [this] { return ParsedHtml(); };
    FTypingAids = std::make_unique<THtmlTypingAids>(
        *Editor(), TypeOver(),
        THtmlTypingAids::THandlers{
            .Model = model,
            .ModelRevision = [this] { return ParseResult() ? ParseResult()->Revision : -1; },
            .TextRevision = [this] { return TextRevision(); },
            .FileName = [this] { return GetFileName(); },
            .Notice = [this](const QString& aText) { Notify(aText); }});
    FPreviewLink = std::make_unique<THtmlPreviewLink>(
        *this, EventBus(),
        THtmlPreviewLink::THandlers{
            .Model = model,
            .ParsedFileName =
                [this] { return ParseResult() ? ParseResult()->FileName : QString(); },
            .Locate =
                [this](const TZoHtmlNode& aNode, int aTextElementIndex, int aCharIndex) {
                    LocateHtmlTagInCodeEditor(&aNode, /*aCenterVertically*/ true,
                                              /*aAnimatedShowCaretPos*/ true, aTextElementIndex,
                                              aCharIndex, /*aTryDetectDblClick*/ true);
                },
            .Workspace = [this] { return Services().GetWorkspace(); },
            .PostJumpedToNode =
                [this](qint64 aNodeId) {
                    EventBus().Post(TEventHtmlCodeEditorJumpedToNewNode(this, aNodeId));
                },
            .PostContentParsed =
                [this](qint64 aBodyId, std::shared_ptr<const TVaBodyUpdate> aUpdate) {
                    EventBus().Post(TEventHtmlEditorContentParsed(this, GetFileNameOrUrl(), aBodyId,
                                                                  std::move(aUpdate)));
                }});
    FIncludes = std::make_unique<THtmlIncludes>(
        *this, *this, EventBus(),
        THtmlIncludes::THandlers{.Model = model, .Reparse = [this] { SetNeedsParse(true); }});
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
    return THtmlParse::ModelOf(ParseResult().get());
}

// ---- The parse task -----------------------------------------------------------------------

void TfraHtmlEditor::PageInstalled(const TZoHtmlNodeList& aModel, const TParseResult& aResult,
                                   const TZoHtmlNodeList* aReplaced)
{
    // The page shown was loaded from, or took its body from, the replaced parse: anything
    // changed before the body's content needs a load.
    const bool headChanged = aReplaced && aModel.BeforeBodyChangedFrom(*aReplaced);
    // Published with the page by the parse cycle: a load of the page shows this body.
    FPublishedBodySerial = aModel.BodySerial;
    // The page swaps its body by reading it from the service under this id; an emptied body
    // replaces the one before it there too.
    if (const QByteArray& body = aResult.ProcessedBody; aModel.BodyFound)
        if (IEditorContentService* service = ContentService()) {
            QByteArray previous = ParseCycle().KeepPublishedBody(body);
            service->RegisterEditorContentUtf8(HashCode(), body, QString(), QByteArray());
            FreeInBackground(std::move(previous));
        }
    FPathBar->Refresh();
    FPreviewLink->ContentParsed(headChanged ? -1 : HashCode(),
                                BodyUpdateOf(aModel, aResult.ProcessedBody));
}

bool TfraHtmlEditor::IsParseIdle() const
{
    return TfraBaseEditor::IsParseIdle() && FPreviewLink->IsIdle() && FTypingAids->IsIdle();
}

void TfraHtmlEditor::ForceParseSourceCode()
{
    // The parse of a task, waited for: its ids are the ones the preview is sent, so that a
    // click in the page finds the element the caller is about to work on.
    TryStartParserThread(-1);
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

bool TfraHtmlEditor::IsReferencingFile(const QString& aExternalFile, int& aDeepLevel) const
{
    return FIncludes->IsReferencingFile(aExternalFile, aDeepLevel);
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
            FPreviewLink->AnnounceElementAtCaret();
        },
        this);
}

void TfraHtmlEditor::EditorMouseUp()
{
    TfraBaseEditor::EditorMouseUp();
    FPreviewLink->AnnounceElementAtCaret();
}

// ---- Typing ----------------------------------------------------------------------------

void TfraHtmlEditor::EditorModified(int aModificationType, int aPosition, int aLength)
{
    const qint64 before = TextRevision();
    TfraBaseEditor::EditorModified(aModificationType, aPosition, aLength);
    if (TextRevision() != before)
        FTypingAids->TextModified(before, aModificationType, aPosition, aLength);
}

void TfraHtmlEditor::HandleCharAdded(int aChar)
{
    TfraBaseEditor::HandleCharAdded(aChar);
    FTypingAids->CharAdded(aChar);
}

bool TfraHtmlEditor::EditorKeyDown(QKeyEvent* aEvent)
{
    return FTypingAids->KeyDown(*aEvent) || TfraBaseEditor::EditorKeyDown(aEvent);
}

bool TfraHtmlEditor::GetCommentDelimiterPair(const QString& aSelText, QString& aStart,
                                             QString& aEnd)
{
    return FTypingAids->CommentDelimiterPair(aSelText, aStart, aEnd);
}

void TfraHtmlEditor::Notify(const QString& aText) const
{
    if (FNotice)
        FNotice(aText);
    else
        ShowNotificationMsg(aText, ntWarning, 5000, /*aStacked*/ true);
}

bool TfraHtmlEditor::LocateHtmlTagInCodeEditor(qint64 aHtmlNodeUid, bool aCenterVertically,
                                               bool aAnimatedShowCaretPos, int aInnerTextElemIdx,
                                               int aCharIdxOfInnerTextElem, bool aTryDetectDblClick)
{
    const TZoHtmlNodeList* model = ParsedHtml();
    if (!model) {
        Notify(
            NotParsedYetMessage().replace(QLatin1Char('%'), QFileInfo(GetFileName()).fileName()));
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
