#include "editors/CssEditorFrame.h"

#include "editors/CodeEditorCommands.h"
#include "editors/EditorOutline.h"
#include "editors/EditorTypeOver.h"
#include "editors/LanguageParse.h"
#include "editors/SourceFormatter.h"
#include "editors/ZoCodeEditor.h"
#include "editors/ZoCodeEditorStyles.h"
#include "foundation/VaAppEvents.h"
#include "foundation/ZoFileUtils.h"
#include "foundation/ZoNetUtils.h"
#include "interfaces/IWorkSpace.h"
#include "lang/HclCSSTokenList.h"
#include "lang/ZoCssRuleList.h"
#include "lang/ZoParserCommon.h"
#include "lang/ZoStrUtils.h"

#include <QFileInfo>
#include <QTimer>

#include <string_view>

namespace Cmd = CodeEditorCommands;

namespace {

using TCssParse = TLanguageParse<TZoCssRuleList>;

// The parse function of the style sheet editor's tasks, run on a worker: the tokens for
// completion, then the rules.
TCssParse::TOutput ParseSheet(const TParseTaskParams& aParams, const TZoCssRuleList* /*aPrevious*/,
                              const std::atomic<bool>& aCancel)
{
    const std::string_view bytes(aParams.paramRawSourceCode.constData(),
                                 std::size_t(aParams.paramRawSourceCode.size()));
    std::shared_ptr<const THclCSSTokenList> tokens =
        TokenizeCss(bytes, aParams.paramRevision, &aCancel);
    if (!tokens)
        return {};
    auto rules = std::make_unique<TZoCssRuleList>();
    if (!rules->ParseCSSText(bytes, &aCancel) || aCancel)
        return {};
    rules->ParsedTick = MonotonicTickMs();
    rules->SortByName();
    TCssParse::TOutput output;
    output.Model = std::move(rules);
    output.CssTokens = std::move(tokens);
    // The preview reads a sheet as it is written: its processed text is the text itself.
    output.ProcessedUtf8 = aParams.paramRawSourceCode;
    return output;
}

constexpr int FlyToDurationMs = 600;

} // namespace

TfraCssEditor::TfraCssEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName,
                             TEditorServices aServices)
    : TfraBaseEditor(aParent, aJsEnv, aFileName, std::move(aServices)),
      FNotifyPreviewTimer(new QTimer(this))
{
    SetParseStrategy(TCssParse{
        .Parse = &ParseSheet,
        .Installed = [this](const TZoCssRuleList& aRules, const TParseResult& aResult,
                            const TZoCssRuleList*) { SheetInstalled(aRules, aResult); },
        .Cleared =
            [this] {
                SetOutlineLanguage(0); // before the outline rebuilds
                FCssTokens.reset();
            }}.Strategy());
    // Also the lexer's folding of rules ("fold.css").
    SetupLanguageStyling(*Editor(), TzoEditorLanguage::Css);
    FNotifyPreviewTimer->setObjectName(QStringLiteral("timerNotifyWebPrv"));
    FNotifyPreviewTimer->setSingleShot(true);
    FNotifyPreviewTimer->setInterval(NotifyPreviewDelayMs);
    connect(FNotifyPreviewTimer, &QTimer::timeout, this,
            [this] { EventBus().Post(TEventCSSEditorContentModified(this, GetFileName())); });
    Subscribe(&TfraCssEditor::OnNeedLocateCSS);
    SetOutlineLanguage(0);
}

void TfraCssEditor::SetOutlineLanguage(int aRuleCount)
{
    Outline().SetLanguage({OutlineCaption(aRuleCount), [this] { return RuleAtCaret(); },
                           [this](const TZoToken& aToken) {
                               // The outline's rows are this editor's rules.
                               SelectRuleSelector(static_cast<const TZoCssRule&>(aToken));
                               AnimatedShowEditorCursorPosFromMousePos(FlyToDurationMs);
                               return true;
                           }});
}

QString TfraCssEditor::GetBeautifierFunctionName() const
{
    return BeautifierFunctionName(ltCss);
}

TfraCssEditor::~TfraCssEditor() = default;

bool TfraCssEditor::IsParseIdle() const
{
    return TfraBaseEditor::IsParseIdle() && !FNotifyPreviewTimer->isActive();
}

QString TfraCssEditor::GetSupportedFiles(const QString& aSeparator)
{
    Q_UNUSED(aSeparator);
    return QStringLiteral(".css");
}

bool TfraCssEditor::IsFileSupported(const QString& aFile)
{
    return ZoSameText(QFileInfo(aFile).suffix().toStdString(), "css");
}

const TZoCssRuleList* TfraCssEditor::CssRules() const
{
    return TCssParse::ModelOf(ParseResult().get());
}

bool TfraCssEditor::CssTokensAreCurrent() const
{
    return FCssTokens && FCssTokens->Revision == TextRevision();
}

bool TfraCssEditor::ContainsStyle(const QString& aSelector, const QString& aAttrName,
                                  const QString& aAttrValue, const QString& aMedia) const
{
    const TZoCssRuleList* rules = CssRules();
    return rules && rules->FindCssRule(aMedia.toStdString(), aSelector.toStdString(),
                                       aAttrName.toStdString(), aAttrValue.toStdString());
}

void TfraCssEditor::SetClonedPendingCssStyleToLocate(const TCSSInfoItem* aValue)
{
    if (aValue)
        FPendingCssStyle = *aValue;
    else
        FPendingCssStyle.reset();
}

void TfraCssEditor::EditorModified(int aModificationType, int aPosition, int aLength)
{
    const qint64 before = TextRevision();
    TfraBaseEditor::EditorModified(aModificationType, aPosition, aLength);
    if (TextRevision() != before && (!IsLoadingFile() || FPublishedOnce))
        FPreviewOwed = true;
}

void TfraCssEditor::SheetInstalled(const TZoCssRuleList& aRules, const TParseResult& aResult)
{
    FCssTokens = aResult.CssTokens;
    // Before the outline rebuilds from the new rules, which happens on a later turn.
    SetOutlineLanguage(aRules.Count());
    // Told only once the newest text is published, so a reload never reads an older one.
    FPublishedOnce = true;
    if (FPreviewOwed) {
        FPreviewOwed = false;
        FNotifyPreviewTimer->start();
    }
    // The rule an editor was opened for is looked for once, found or not.
    if (FPendingCssStyle) {
        const TCSSInfoItem pending = std::move(*FPendingCssStyle);
        FPendingCssStyle.reset();
        LocateCssStyle(pending);
    }
}

bool TfraCssEditor::IsSheetOf(const TCSSInfoItem& aItem) const
{
    const QString& link = aItem.CssFileLink;
    if (link.isEmpty())
        return false;
    if (!aItem.IsLocalCssFile())
        return GetRemoteUrl() == link;
    try {
        const QString path = FileUrlToPath(link);
        return SamePath(path, GetFileName());
    } catch (const EZoUrlDecodeError&) {
        return false;
    }
}

void TfraCssEditor::OnNeedLocateCSS(const TEventNeedLocateCSS& aEvent)
{
    // Other sheets may hold a rule of the same selector; only the row's own sheet answers.
    const TCSSInfoItem& item = aEvent.CssInfo();
    if (IsClosing() || !IsSheetOf(item))
        return;
    // Located now: whoever asked to have it located after the next parse is answered too.
    if (LocateCssStyle(item) && FPendingCssStyle == item)
        FPendingCssStyle.reset();
}

bool TfraCssEditor::LocateCssStyle(const TCSSInfoItem& aItem)
{
    const TZoCssRuleList* rules = CssRules();
    if (!rules || (aItem.ItemType != itSelector && aItem.ItemType != itCssProp))
        return false;
    const bool declaration = aItem.ItemType == itCssProp;
    int start = 0;
    int end = 0;
    if (!rules->FindCssPropPositions(start, end, aItem.Media.toStdString(),
                                     aItem.Selector.toStdString(),
                                     declaration ? aItem.AttrName.toStdString() : std::string(),
                                     declaration ? aItem.AttrValue.toStdString() : std::string()))
        return false;
    Cmd::SelectText(*Editor(), start, end - start, /*aCenterLineVertically*/ true,
                    /*aBackward*/ false);
    FocusEditor();
    if (IWorkSpace* workspace = Services().GetWorkspace())
        workspace->ActivateEditor(this, true);
    if (IsEditorActiveAndFocused())
        AnimatedShowEditorCursorPosFromMousePos(FlyToDurationMs);
    return true;
}

void TfraCssEditor::HandleCharAdded(int aChar)
{
    TfraBaseEditor::HandleCharAdded(aChar);
    if (aChar != '{' || (FCssTokens && !FCssTokens->BracesBalance()))
        return;
    // The block's empty, indented line and its closing brace, in the file's own line end.
    const QString eol = Cmd::LineBreak(*Editor());
    const QByteArray insert = (eol + QLatin1Char('\t') + eol + QLatin1Char('}')).toUtf8();
    const long caret = Editor()->Call(QsciScintillaBase::SCI_GETCURRENTPOS);
    Editor()->CallWithText(QsciScintillaBase::SCI_INSERTTEXT, caret, insert);
    Editor()->Call(QsciScintillaBase::SCI_GOTOPOS, caret + eol.toUtf8().size() + 1);
    // Enter typed next, as after a "{" in most editors, is the line break already made.
    TypeOver().AidWrote(eol + QLatin1Char('\t'), QString());
}

void TfraCssEditor::TryAutoShowCodeCompletion()
{
    // Completion reads the tokens around the caret: tokens of an older text would place it
    // wrongly.
    if (CssTokensAreCurrent())
        TfraBaseEditor::TryAutoShowCodeCompletion();
}

QString TfraCssEditor::OutlineCaption(int aRuleCount)
{
    return QStringLiteral(" Selectors (%1)").arg(aRuleCount);
}

const TZoCssRule* TfraCssEditor::RuleAtCaret() const
{
    const TZoCssRuleList* rules = CssRules();
    return rules ? rules->FindRuleByPos(GetCaretPos() + 1) : nullptr;
}

void TfraCssEditor::SelectRuleSelector(const TZoCssRule& aRule)
{
    Cmd::SelectText(*Editor(), aRule.PosStart, aRule.SelectorEndPos() - aRule.PosStart,
                    /*aCenterLineVertically*/ true, /*aBackward*/ false);
}
