// Opening the file a page links or includes at the cursor.
#include "editors/HtmlEditorFrame.h"

#include "foundation/ZoFileUtils.h"
#include "interfaces/IWorkSpace.h"

#include <QDir>
#include <QFileInfo>

void TfraHtmlEditor::OpenFileAtCursor()
{
    const QString name = GetParsedFileNameAtCursor();
    if (name.isEmpty() || QDir::isAbsolutePath(name) || GetFileName().isEmpty())
        return TfraBaseEditor::OpenFileAtCursor();
    const QString path = QDir::cleanPath(ExpandRelativePath(name, GetFolderNameOnly()));
    if (!QFileInfo(path).isFile())
        return TfraBaseEditor::OpenFileAtCursor();
    IWorkSpace* workspace = Services().GetWorkspace();
    if (!workspace)
        return;
    if (workspace->OpenFile(path, false, false))
        return;
    // Already open under another spelling of its name: that tab comes forward.
    if (IGenericEditor* open = workspace->GetCodeEditorByFileNameOrUrl(path))
        workspace->ActivateEditor(open, true);
}
