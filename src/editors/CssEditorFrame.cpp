#include "editors/CssEditorFrame.h"

#include "editors/ZoCodeEditor.h"
#include "editors/ZoCodeEditorStyles.h"
#include "foundation/VaAppEvents.h"
#include "lang/ZoCssRuleList.h"
#include "lang/ZoParserCommon.h"
#include "lang/ZoStrUtils.h"

#include <QFileInfo>
#include <QTimer>

namespace {

// The parse function of the style sheet editor's tasks, run on a worker.
TParseOutput ParseSheet(const TParseTaskParams& aParams, const std::atomic<bool>& aCancel)
{
    const QString text = aParams.RawSourceText();
    auto rules = std::make_unique<TZoCssRuleList>();
    if (!rules->ParseCSSText(text.toStdString(), &aCancel) || aCancel)
        return {};
    rules->ParsedTick = MonotonicTickMs();
    rules->SortByName();
    TParseOutput output;
    output.Model = std::move(rules);
    // The preview reads a sheet as it is written: its processed text is the text itself.
    output.ProcessedContent = text;
    return output;
}

} // namespace

TfraCssEditor::TfraCssEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName,
                             TEditorServices aServices)
    : TfraBaseEditor(aParent, aJsEnv, aFileName, std::move(aServices)),
      FNotifyPreviewTimer(new QTimer(this))
{
    SetParseFunction(&ParseSheet);
    SetupLanguageStyling(*Editor(), TzoEditorLanguage::Css);
    FNotifyPreviewTimer->setSingleShot(true);
    FNotifyPreviewTimer->setInterval(NotifyPreviewDelayMs);
    connect(FNotifyPreviewTimer, &QTimer::timeout, this, [this] {
        EventBus().Post(TEventCSSEditorContentModified(this, GetFileName()));
    });
}

TfraCssEditor::~TfraCssEditor() = default;

QString TfraCssEditor::GetSupportedFiles(const QString& aSeparator)
{
    Q_UNUSED(aSeparator);
    return QStringLiteral(".css");
}

bool TfraCssEditor::IsFileSupported(const QString& aFile)
{
    return ZoSameText(QFileInfo(aFile).suffix().toStdString(), "css");
}

bool TfraCssEditor::HandleParseResult(const TParseResultPtr& aResult)
{
    const bool installed = TfraBaseEditor::HandleParseResult(aResult);
    // Told only once the newest text is published, so a reload never reads an older one.
    if (installed)
        FNotifyPreviewTimer->start();
    return installed;
}
