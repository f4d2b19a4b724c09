// The folder pane's file operations without the pane: new files from templates, new
// folders, imports, duplicates, renames and deletions. None of them ever replaces an
// existing file or folder, and a failed one leaves the disk as it was; each answers what
// it made or a sentence for the user. Any thread; never raises.
#pragma once

#include "lang/TessCommon.h"

#include <QByteArray>
#include <QString>

struct TFolderOpResult
{
    bool Ok = false;
    // What was made or reached (the new file, folder, copy or name).
    QString Path;
    // Why it failed, for the user; empty on success.
    QString Error;
    // Delete only: no trash could take it and nothing was changed; the caller may offer
    // DeleteForGood.
    bool NoTrash = false;

    static TFolderOpResult Success(const QString& aPath) { return {true, aPath, {}, false}; }
    static TFolderOpResult Failure(const QString& aError) { return {false, {}, aError, false}; }
};

class TFolderFileOps
{
public:
    // Empty when aName can name an entry of a folder; otherwise why not. Empty names, "."
    // and "..", and names holding "/" or a NUL would act outside the folder.
    static QString CheckNewName(const QString& aName);
    // "New html File.html", "New css File.css", "New js File.js" ("New File" + extension
    // for other languages).
    static QString NewFileName(TZoLangType aLangType);

    // Creates aPath, which must not exist, with ordinary permissions (0666 less the umask)
    // and aContent.
    static TFolderOpResult CreateFileExclusively(const QString& aPath, const QByteArray& aContent);
    // A new file in aFolder named after the language (made unique with "-002" ...) holding
    // the template's content.
    static TFolderOpResult NewFileFromTemplate(const QString& aFolder, TZoLangType aLangType,
                                               const QString& aTemplateFile);
    static TFolderOpResult NewFolder(const QString& aParentFolder, const QString& aName);
    // A copy of aSource in aTargetFolder under its own name; refused when that name is taken.
    static TFolderOpResult ImportFile(const QString& aSource, const QString& aTargetFolder);
    // A copy beside aPath, named with "-002", "-003" ...
    static TFolderOpResult Duplicate(const QString& aPath);
    // What Rename would refuse, checked without changing anything, so that the caller can
    // ask before it closes editors; a rename that changes nothing answers Ok with aOldPath.
    static TFolderOpResult CheckRename(const QString& aOldPath, const QString& aNewName);
    // Renames aOldPath within its folder to aNewName. A name that differs only in letter
    // case is a rename of its own on a file system that ignores case.
    static TFolderOpResult Rename(const QString& aOldPath, const QString& aNewName);
    // To the trash (see ZoTrash).
    static TFolderOpResult Delete(const QString& aPath);
    // A file, or an empty folder, removed for good.
    static TFolderOpResult DeleteForGood(const QString& aPath);
};
