#include "editors/TextEditorFrame.h"

#include "editors/ZoCodeEditor.h"
#include "editors/EditorOutline.h"
#include "editors/ZoCodeEditorStyles.h"
#include "lang/ZoParserCommon.h"
#include "lang/ZoStrUtils.h"

#include <QFileInfo>

namespace {

// Plain text has no model to make: each edit's parse only publishes the text, so that the
// preview and other readers never see the text as it was loaded after it was edited or saved.
TParseOutput PublishAsWritten(const TParseTaskParams& aParams, const std::atomic<bool>& aCancel)
{
    if (aCancel)
        return {};
    TParseOutput output;
    output.Model = std::make_unique<TZoTokenList>();
    output.ProcessedUtf8 = aParams.paramRawSourceCode;
    return output;
}

} // namespace

TfraTextEditor::TfraTextEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName,
                               TEditorServices aServices)
    : TfraBaseEditor(aParent, aJsEnv, aFileName, std::move(aServices))
{
    // Scintilla's own default is the proportional user-interface font; JSON and XML have
    // their colours from the language processors already.
    if (!IsLangProcApplied())
        ResetAllStyles(*Editor(), Qt::black);
    Outline().HidePane();
    SetParseStrategy({.Parse = &PublishAsWritten});
}

QString TfraTextEditor::GetSupportedFiles(const QString& aSeparator)
{
    Q_UNUSED(aSeparator);
    return QStringLiteral(".txt");
}

bool TfraTextEditor::IsFileSupported(const QString& aFile)
{
    return ZoSameText(QFileInfo(aFile).suffix().toStdString(), "txt");
}
