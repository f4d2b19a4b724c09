#include "editors/CssEditorFrame.h"

#include "editors/ZoCodeEditor.h"
#include "editors/ZoCodeEditorStyles.h"
#include "foundation/VaAppEvents.h"
#include "foundation/VaEventBus.h"
#include "lang/ZoCssRuleList.h"
#include "lang/ZoParserCommon.h"
#include "lang/ZoStrUtils.h"

#include <QFileInfo>
#include <QTimer>


TfraCssEditor::TfraCssEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName)
    : TfraBaseEditor(aParent, aJsEnv, aFileName), FNotifyPreviewTimer(new QTimer(this))
{
    SetupLanguageStyling(*Editor(), TzoEditorLanguage::Css);
    FNotifyPreviewTimer->setSingleShot(true);
    FNotifyPreviewTimer->setInterval(NotifyPreviewDelayMs);
    connect(FNotifyPreviewTimer, &QTimer::timeout, this, [this] {
        TVaEventBus::Default().Post(TEventCSSEditorContentModified(this, GetFileName()));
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

void TfraCssEditor::ParserTaskExecute(TZoTask& aTask)
{
    const QString text = RawSourceText(aTask);
    auto rules = std::make_unique<TZoCssRuleList>();
    if (!rules->ParseCSSText(text.toStdString(), aTask.Token().get()) || aTask.IsCancelled())
        return;
    rules->ParsedTick = MonotonicTickMs();
    rules->SortByName();
    // The preview reads a sheet as it is written: its processed text is the text itself.
    SendParserTaskResult(aTask, std::move(rules), text);
}

bool TfraCssEditor::HandleParserThreadMessage(TParserTaskMessage& aMessage)
{
    const bool installed = TfraBaseEditor::HandleParserThreadMessage(aMessage);
    // Told only once the newest text is published, so a reload never reads an older one.
    if (installed && aMessage.Id == 2)
        FNotifyPreviewTimer->start();
    return installed;
}
