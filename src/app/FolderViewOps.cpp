/*
 * Runs the file commands of the folder pane on its focused object. The commands that change the
 * disk first refuse a missing object or root and an unusable name, ask the user where needed, let
 * TFolderFileOps do the work, and then bring the tree up to date through the pane or its watch.
 * Delete and rename also close the affected editors before touching the disk, and stop if one
 * stays open. A failure comes back in a TFolderOpResult and is told through the Notify service, if
 * there is one.
 */
#include "app/FolderViewOps.h"

#include "app/FolderFileOps.h"
#include "app/FolderTreeWatch.h"
#include "app/FolderViewFrame.h"
#include "foundation/ZoFileUtils.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/IWorkSpace.h"
#include "toolkit/NotificationWindowHelper.h"

TFolderViewOps::TFolderViewOps(TfraFolderView& aPane, IWorkSpace* aWorkSpace,
                               const TFolderViewServices& aServices)
    : FPane(aPane), FWorkSpace(aWorkSpace), FServices(aServices)
{}

void TFolderViewOps::Tell(const QString& aText, int aType) const
{
    if (FServices.Notify)
        FServices.Notify(aText, aType);
}

void TFolderViewOps::OpenFocused()
{
    const TFileSysObj* obj = FPane.FocusedObj();
    if (!obj || obj->IsFolder() || !FWorkSpace || RefuseBadPath(obj))
        return;
    FWorkSpace->OpenFile(obj->GetFullPath(), /*aReadOnly*/ false,
                         /*aStartParserThreadAndWait*/ false);
}

QString TFolderViewOps::TargetFolder() const
{
    // New items go into the focused folder, or beside the focused file; with no focus they go into
    // the root folder, and without a root the result is empty.
    const TFileSysObj* obj = FPane.FocusedObj();
    if (!obj)
        return FPane.Root() ? MakePathKey(FPane.Root()->GetFullPath()) : QString();
    return MakePathKey(obj->IsFolder() ? obj->GetFullPath() : obj->GetPath());
}

bool TFolderViewOps::RefuseBadPath(const TFileSysObj* aObj)
{
    // No object counts as acceptable, so creating and importing still work in the root folder when
    // nothing is focused.
    if (!aObj || !aObj->HasBadPath())
        return false;
    Tell(QStringLiteral("\"%1\" has a name that is not valid UTF-8; rename it with another "
                        "program first.")
             .arg(aObj->GetName()),
         ntError);
    return true;
}

bool TFolderViewOps::CloseEditorsAtOrBelow(const QString& aPath)
{
    if (!FWorkSpace)
        return true;
    const QString key = MakePathKey(aPath);
    QList<ICodeEditor*> editors;
    FWorkSpace->GetAllCodeEditors(editors);
    QStringList files{key};
    for (ICodeEditor* editor : editors) {
        const QString file = MakePathKey(editor->GetFileName());
        // The added slash keeps siblings out: for /w/ab, the files of /w/abc do not match. Paths
        // are gathered before the first close, so no editor pointer is used once editors start to
        // go away.
        if (file.startsWith(key + u'/'))
            files.append(file);
    }
    // The first editor that does not close ends the loop and the caller's operation; those closed
    // before it stay closed.
    for (const QString& file : files)
        if (!FWorkSpace->CloseEditorByFileName(file))
            return false;
    return true;
}

void TFolderViewOps::NewFileFromTemplate(TZoLangType aLangType)
{
    if (!FPane.Root() || RefuseBadPath(FPane.FocusedObj()))
        return;
    const QString tpl =
        FServices.DefaultTemplateFile ? FServices.DefaultTemplateFile(aLangType) : QString();
    if (tpl.isEmpty())
        return;
    const TFolderOpResult made =
        TFolderFileOps::NewFileFromTemplate(TargetFolder(), aLangType, tpl);
    if (!made.Ok) {
        Tell(made.Error, ntError);
        return;
    }
    // The new node must be selected first, because StartRename edits whichever node is focused.
    FPane.Applied(made.Path, /*aSelect*/ true);
    FPane.StartRename();
}

void TFolderViewOps::NewFolder()
{
    if (!FPane.Root() || RefuseBadPath(FPane.FocusedObj()) || !FServices.InputText)
        return;
    QString name;
    if (!FServices.InputText(name, QStringLiteral("New Folder"),
                             QStringLiteral("Input new folder name")) ||
        name.isEmpty())
        return;
    const TFolderOpResult made = TFolderFileOps::NewFolder(TargetFolder(), name);
    if (!made.Ok) {
        Tell(made.Error, ntError);
        return;
    }
    FPane.Applied(made.Path, /*aSelect*/ true);
}

void TFolderViewOps::ImportFiles()
{
    if (!FPane.Root() || RefuseBadPath(FPane.FocusedObj()) || !FServices.PickFilesToImport)
        return;
    QStringList files;
    if (!FServices.PickFilesToImport(files))
        return;
    // The target is fixed before the loop, so all files land in one folder even if Applied changes
    // the tree in between. A file that fails is reported and the rest still go on.
    const QString folder = TargetFolder();
    for (const QString& file : files) {
        const TFolderOpResult copied = TFolderFileOps::ImportFile(file, folder);
        if (copied.Ok)
            FPane.Applied(copied.Path, /*aSelect*/ false);
        else
            Tell(copied.Error, ntError);
    }
}

void TFolderViewOps::DeleteFocused()
{
    TFileSysObj* obj = FPane.FocusedObj();
    if (!obj || RefuseBadPath(obj))
        return;
    // The path is copied out up front, and after the first question only this copy is used, so
    // nothing depends on the node surviving until the delete.
    const QString path = MakePathKey(obj->GetFullPath());
    if (FServices.Confirm && !FServices.Confirm(QStringLiteral("Delete %1 ?").arg(obj->GetName())))
        return;
    if (!CloseEditorsAtOrBelow(path))
        return;
    TFolderOpResult deleted = TFolderFileOps::Delete(path);
    // Deleting for good takes both a missing trash and a second yes; without a Confirm service it
    // is not attempted.
    if (deleted.NoTrash && FServices.Confirm &&
        FServices.Confirm(QStringLiteral("%1\n\nDelete %2 for good? It cannot be restored.")
                              .arg(deleted.Error, ExtractLastPathPart(path))))
        deleted = TFolderFileOps::DeleteForGood(path);
    if (!deleted.Ok) {
        // When the user declines the permanent delete, NoTrash is still set; the question already
        // showed the error, so it is not told again.
        if (!deleted.NoTrash)
            Tell(deleted.Error, ntError);
        return;
    }
    FPane.Applied(path, /*aSelect*/ false);
}

void TFolderViewOps::DuplicateFocused()
{
    TFileSysObj* obj = FPane.FocusedObj();
    if (!obj || RefuseBadPath(obj))
        return;
    const TFolderOpResult copied = TFolderFileOps::Duplicate(obj->GetFullPath());
    if (!copied.Ok) {
        Tell(copied.Error, ntError);
        return;
    }
    FPane.Applied(copied.Path, /*aSelect*/ true);
}

bool TFolderViewOps::RenameFocused(const QString& aEditedText)
{
    TFileSysObj* obj = FPane.FocusedObj();
    if (!obj || RefuseBadPath(obj) || !obj->Exists())
        return false;
    if (const QString why = TFolderFileOps::CheckNewName(aEditedText); !why.isEmpty()) {
        Tell(why, ntError);
        return false;
    }
    const QString oldPath = MakePathKey(obj->GetFullPath());
    const QString oldName = obj->GetName();
    const QString newName =
        obj->IsFolder() ? aEditedText : aEditedText + oldName.mid(RemoveFileExt(oldName).size());
    // A clash or a bad name is refused before any editor is asked to close.
    const TFolderOpResult checked = TFolderFileOps::CheckRename(oldPath, newName);
    if (!checked.Ok) {
        Tell(checked.Error, ntError);
        return false;
    }
    // An unchanged name ends here without a message and before any editor is closed.
    if (checked.Path == oldPath || !CloseEditorsAtOrBelow(oldPath))
        return false;
    // The result is tested again although CheckRename passed, as the disk may have changed while
    // editors were closing.
    const TFolderOpResult renamed = TFolderFileOps::Rename(oldPath, newName);
    if (!renamed.Ok) {
        Tell(renamed.Error, ntError);
        return false;
    }
    // The watch gets old and new path together, as one rename. Selecting comes after it, since the
    // node can be found by its new path only once the tree knows it.
    FPane.Watch().ApplyRename(oldPath, renamed.Path);
    FPane.SelectNodeByPath(renamed.Path);
    return true;
}
