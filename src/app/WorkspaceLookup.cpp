/*
 * Finds panels and editors by walking the list the caller passes in, keeping no state between
 * calls. The single-result lookups stop at the first match and return nullptr when there is none,
 * except TopParentPage, which must look at every panel before it can name the deepest. File
 * lookups compare through SamePath or IsPathAtOrBelow, and URL lookups through SameRemoteUrl,
 * which turns local URLs into paths first.
 */
#include "app/WorkspaceLookup.h"

#include "app/ZoDockPanel.h"
#include "foundation/ZoFileUtils.h"
#include "foundation/ZoNetUtils.h"
#include "interfaces/ICodeEditor.h"

namespace {

// The local path a remote URL stands for, or empty when it names no local file.
QString LocalPathOf(const QString& aUrl)
{
    if (IsLocalPath(aUrl))
        return aUrl;
    if (!IsFileUrl(aUrl))
        return QString();
    // A file URL that can't be decoded counts as naming no local file, so SameRemoteUrl can still
    // compare two such URLs as text.
    try {
        return FileUrlToPath(aUrl);
    } catch (const EZoUrlDecodeError&) {
        return QString();
    }
}

} // namespace

TZoDockPanel* TWorkspaceLookup::PanelByInnerCtrl(const QList<TZoDockPanel*>& aPanels,
                                                 const QWidget* aCtrl)
{
    if (!aCtrl)
        return nullptr;
    for (TZoDockPanel* panel : aPanels)
        if (panel->InnerCtrl() == aCtrl)
            return panel;
    return nullptr;
}

TZoDockPanel* TWorkspaceLookup::PanelByEditor(const QList<TZoDockPanel*>& aPanels,
                                              const IGenericEditor* aEditor)
{
    if (!aEditor)
        return nullptr;
    for (TZoDockPanel* panel : aPanels)
        if (panel->InnerCtrl() && panel->Editor() == aEditor)
            return panel;
    return nullptr;
}

TZoDockPanel* TWorkspaceLookup::PanelByFileName(const QList<TZoDockPanel*>& aPanels,
                                                const QString& aFileName)
{
    if (aFileName.isEmpty())
        return nullptr;
    for (TZoDockPanel* panel : aPanels)
        if (IGenericEditor* editor = panel->Editor();
            editor && SamePath(editor->GetFileName(), aFileName))
            return panel;
    return nullptr;
}

QList<TZoDockPanel*> TWorkspaceLookup::PanelsAtOrBelow(const QList<TZoDockPanel*>& aPanels,
                                                       const QString& aPath)
{
    QList<TZoDockPanel*> result;
    for (TZoDockPanel* panel : aPanels)
        if (IGenericEditor* editor = panel->Editor();
            editor && IsPathAtOrBelow(editor->GetFileName(), aPath))
            result.append(panel);
    return result;
}

ICodeEditor* TWorkspaceLookup::CodeEditorById(const QList<TZoDockPanel*>& aPanels, qint64 aId)
{
    for (TZoDockPanel* panel : aPanels)
        if (ICodeEditor* editor = panel->CodeEditor(); editor && editor->GetEditorId() == aId)
            return editor;
    return nullptr;
}

ICodeEditor* TWorkspaceLookup::CodeEditorByRemoteUrl(const QList<TZoDockPanel*>& aPanels,
                                                     const QString& aUrl)
{
    if (aUrl.isEmpty())
        return nullptr;
    for (TZoDockPanel* panel : aPanels)
        if (ICodeEditor* editor = panel->CodeEditor();
            editor && SameRemoteUrl(editor->GetRemoteUrl(), aUrl))
            return editor;
    return nullptr;
}

ICodeEditor* TWorkspaceLookup::TopParentPage(const QList<TZoDockPanel*>& aPanels,
                                             const QString& aFileName)
{
    ICodeEditor* best = nullptr;
    int bestDepth = 0;
    for (TZoDockPanel* panel : aPanels) {
        ICodeEditor* editor = panel->CodeEditor();
        int depth = 0;
        // The first reference found is taken whatever its depth, even 0; after that a strictly
        // larger depth is needed. With depths 1, 3 and 3 the second editor wins and the third
        // doesn't replace it.
        if (editor && editor->IsReferencingFile(aFileName, depth) && (!best || depth > bestDepth)) {
            best = editor;
            bestDepth = depth;
        }
    }
    return best;
}

bool TWorkspaceLookup::SameRemoteUrl(const QString& aA, const QString& aB)
{
    if (aA.isEmpty() || aB.isEmpty())
        return false;
    const QString localA = LocalPathOf(aA);
    const QString localB = LocalPathOf(aB);
    // One local side is enough to compare as paths. If the other side isn't local its path is
    // empty, and the pair never reaches the text comparison below.
    if (!localA.isEmpty() || !localB.isEmpty())
        return SamePath(localA, localB);
    return aA.compare(aB, Qt::CaseInsensitive) == 0;
}

bool TWorkspaceLookup::IsPathAtOrBelow(const QString& aPath, const QString& aFolderOrFile)
{
    const QString path = MakePathKey(aPath);
    const QString top = MakePathKey(aFolderOrFile);
    // An empty top would otherwise give the prefix "/" and match every key that starts with a
    // slash.
    if (path.isEmpty() || top.isEmpty())
        return false;
    if (path == top)
        return true;
    const QString prefix = top.endsWith(QLatin1Char('/')) ? top : top + QLatin1Char('/');
    return path.startsWith(prefix);
}
