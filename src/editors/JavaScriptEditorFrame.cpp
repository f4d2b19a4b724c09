#include "editors/JavaScriptEditorFrame.h"

#include "editors/EditorOutline.h"
#include "editors/SourceFormatter.h"
#include "editors/ZoCodeEditor.h"
#include "editors/ZoCodeEditorStyles.h"
#include "foundation/JsStringLiteral.h"
#include "foundation/ZoFileEncodingUtils.h"
#include "interfaces/IBrowserJsEngine.h"
#include "lang/ZoJsParser.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

constexpr int FlyToDurationMs = 600;
// Enough of a file to tell text from a binary stream.
constexpr qint64 TextSniffBytes = 64 * 1024;

// The parse task's body, on a worker: the outline script's JSON to tokens.
TParseOutput ConvertOutline(const TParseTaskParams& aParams, const std::atomic<bool>& aCancel)
{
    if (aParams.paramAstInJson.isEmpty() || aCancel)
        return {};
    const QByteArray& text = aParams.paramRawSourceCode;
    auto list = JsAstJsonToTokens(std::string_view(aParams.paramAstInJson.constData(),
                                                   std::size_t(aParams.paramAstInJson.size())),
                                  std::string_view(text.constData(), std::size_t(text.size())));
    if (!list || aCancel)
        return {};
    list->ParsedTick = MonotonicTickMs();
    TParseOutput output;
    // The text went out when the outline was asked for.
    output.Model = std::move(list);
    return output;
}

} // namespace

TfraJavaScriptEditor::TfraJavaScriptEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv,
                                           const QString& aFileName, TEditorServices aServices)
    : TfraBaseEditor(aParent, aJsEnv, aFileName, std::move(aServices))
{
    SetParseStrategy({.Parse = &ConvertOutline,
                      .Params =
                          [this](TParseTaskParams& aParams) {
                              aParams.paramAstInJson = std::exchange(FAstInJson, QByteArray());
                              return true;
                          },
                      // The reply was for the current text and the task followed at once; an
                      // edit in the few milliseconds between would leave these positions
                      // slightly off until the outline it asked for arrives.
                      .Installed =
                          [this](const TParseResult& aResult, const TParseResult*) {
                              FFollow.Install(aResult.Model.get(), *Editor());
                          },
                      // The positions refer to the tokens that went.
                      .Cleared = [this] { FFollow.Install(nullptr, *Editor()); }});
    SetupLanguageStyling(*Editor(), TzoEditorLanguage::JavaScript);
    Outline().SetLanguage({QStringLiteral(" Objects/Functions"), [this] { return TokenAtCaret(); },
                           [this](const TZoToken& aToken) { return PickToken(aToken); }});
}

QString TfraJavaScriptEditor::GetSupportedFiles(const QString& aSeparator)
{
    return QStringLiteral(".js") + aSeparator + QStringLiteral(".ts");
}

bool TfraJavaScriptEditor::IsFileSupported(const QString& aFile)
{
    const QString suffix = QFileInfo(aFile).suffix().toLower();
    if (suffix == QLatin1String("js"))
        return true;
    if (suffix != QLatin1String("ts"))
        return false;
    QFile file(aFile);
    // A new file's name alone says script.
    if (!file.exists())
        return true;
    return file.open(QIODevice::ReadOnly) && IsTextBytes(file.read(TextSniffBytes));
}

QString TfraJavaScriptEditor::OutlineScript(const QString& aText, const QString& aValueId)
{
    return QStringLiteral("var ast = myJsParser.parseObjectsAndFuncs(") + JsStringLiteral(aText) +
           QStringLiteral(");\ntessApp.SendStringValueToHostApp(") + JsStringLiteral(aValueId) +
           QStringLiteral(", JSON.stringify(ast));");
}

void TfraJavaScriptEditor::TryStartParserThread(int aWaitMs)
{
    if (IsClosing())
        return;
    // A browser runs a script as it is written, whether or not its outline can be made (a
    // syntax error, a text too large): pages that load it get the text as it stands.
    PublishUnprocessedContentUtf8(Editor()->GetTextBytes());
    if (FOutlineInFlight) {
        FOutlineOwed = true;
        return;
    }
    IBrowserJsEngine* engine = JsEnv();
    if (!engine || !CheckSourceSize(Editor()->GetLength()))
        return;
    const QString text = Editor()->GetText();
    if (text.trimmed().isEmpty()) {
        // Nothing to outline: the base clears the result.
        TfraBaseEditor::TryStartParserThread(aWaitMs);
        return;
    }
    FOutlineOwed = false;
    FOutlineInFlight = true;
    const QString valueId = engine->GenerateUniqueString();
    const qint64 revision = TextRevision();
    QPointer<TfraJavaScriptEditor> self(this);
    engine->ExecJsAndHandleReturnValue(
        OutlineScript(text, valueId), valueId,
        [self, revision, aWaitMs](const QString& aJson) {
            if (self)
                self->OutlineReplied(aJson, revision, aWaitMs);
        },
        [self](const QString&) {
            if (self)
                self->OutlineFailed();
        });
}

void TfraJavaScriptEditor::OutlineReplied(const QString& aAstInJson, qint64 aRevision, int aWaitMs)
{
    FOutlineInFlight = false;
    if (IsClosing())
        return;
    if (aRevision != TextRevision() || FOutlineOwed) {
        // The text moved on: only an outline of the current text is worth a task.
        TryStartParserThread(0);
        return;
    }
    FAstInJson = aAstInJson.toUtf8();
    TfraBaseEditor::TryStartParserThread(aWaitMs);
}

void TfraJavaScriptEditor::OutlineFailed()
{
    FOutlineInFlight = false;
    // The text does not parse (or the engine failed): the last outline stays. Edits made
    // meanwhile may parse.
    if (FOutlineOwed && !IsClosing())
        TryStartParserThread(0);
}

void TfraJavaScriptEditor::EditorModified(int aModificationType, int aPosition, int aLength)
{
    const bool inserted = aModificationType & QsciScintillaBase::SC_MOD_INSERTTEXT;
    const bool deleted = aModificationType & QsciScintillaBase::SC_MOD_DELETETEXT;
    if (inserted || deleted)
        FFollow.Edit(inserted, aPosition, aLength);
    TfraBaseEditor::EditorModified(aModificationType, aPosition, aLength);
}

const TZoToken* TfraJavaScriptEditor::TokenAtCaret() const
{
    return FFollow.TokenAt(Editor()->GetCurrentPos());
}

bool TfraJavaScriptEditor::PickToken(const TZoToken& aToken)
{
    const TJsOutlineFollow::TSpan* span = FFollow.SpanOf(static_cast<const TZoJsToken*>(&aToken));
    if (!span)
        return false;
    Editor()->SetSel(span->Start, span->NameEnd);
    const int line = Editor()->LineFromPosition(span->Start);
    Editor()->EnsureVisible(line);
    Editor()->SetFirstVisibleLine(std::max(0, line - 2));
    AnimatedShowEditorCursorPosFromMousePos(FlyToDurationMs);
    return true;
}
