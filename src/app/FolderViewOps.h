// The folder pane's file operations on its focused node: new files from templates, new
// folder, import, delete to the trash, duplicate, rename, open. The disk work is
// TFolderFileOps'; this unit asks the user through the pane's services, closes the editors
// a change would leave on a gone path, tells what failed, and hands the pane what changed.
// A file is never replaced or lost. UI thread only.
#pragma once

#include "lang/TessCommon.h"

#include <QString>

class IWorkSpace;
class TFileSysObj;
class TfraFolderView;
struct TFolderViewServices;

class TFolderViewOps final
{
public:
    // aPane, aWorkSpace (may be null) and aServices outlive this object.
    TFolderViewOps(TfraFolderView& aPane, IWorkSpace* aWorkSpace,
                   const TFolderViewServices& aServices);

    void NewFileFromTemplate(TZoLangType aLangType);
    void NewFolder();
    void ImportFiles();
    void DeleteFocused();
    void DuplicateFocused();
    // aEditedText is the name without its extension.
    bool RenameFocused(const QString& aEditedText);
    void OpenFocused();
    // Refuses (and says why) operations on names that are not UTF-8.
    bool RefuseBadPath(const TFileSysObj* aObj);

private:
    // The folder an operation on the focused node works in.
    QString TargetFolder() const;
    // Asks every editor of aPath, or of a file below it, to close; false on a refusal.
    bool CloseEditorsAtOrBelow(const QString& aPath);
    void Tell(const QString& aText, int aType) const;

    TfraFolderView& FPane;
    IWorkSpace* FWorkSpace;
    const TFolderViewServices& FServices;
};
