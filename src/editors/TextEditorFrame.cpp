#include "editors/TextEditorFrame.h"

#include "editors/ZoCodeEditor.h"
#include "editors/ZoCodeEditorStyles.h"
#include "lang/ZoStrUtils.h"

#include <QFileInfo>

TfraTextEditor::TfraTextEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName,
                               TEditorServices aServices)
    : TfraBaseEditor(aParent, aJsEnv, aFileName, std::move(aServices))
{
    // Scintilla's own default is the proportional user-interface font.
    ResetAllStyles(*Editor(), Qt::black);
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
