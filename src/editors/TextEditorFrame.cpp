#include "editors/TextEditorFrame.h"

#include "lang/ZoStrUtils.h"

#include <QFileInfo>

QString TfraTextEditor::GetSupportedFiles(const QString& aSeparator)
{
    Q_UNUSED(aSeparator);
    return QStringLiteral(".txt");
}

bool TfraTextEditor::IsFileSupported(const QString& aFile)
{
    return ZoSameText(QFileInfo(aFile).suffix().toStdString(), "txt");
}
