// A folder on disk read into an in-memory tree of file-system objects, with skipping rules
// and name masks, and the sorts of such trees. The folder pane and the node editors' file
// chooser build on it. No user interface; a tree is built by one thread and handed over
// whole, never shared while it grows.
//
// Skipped when loading: "." and "..", hidden names (a leading dot), and symlinks to folders
// (a link cycle cannot trap the walk; symlinks to files are listed). Files must match one
// of the masks when masks are given; folders are always kept. Masks ignore letter case.
//
// The nodes and their lists live in FileSysObj.h and FileSysObjList.h.
#pragma once

#include "app/FileSysObj.h"
#include "foundation/FileSysEnum.h"
#include "foundation/ZoTask.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// What a load is asked to do beside the rules above.
struct TFolderLoadOptions
{
    // Only files matching one of these ("*.css"); none means every file.
    QStringList Masks;
    // Read modification times (one stat per file); off, only the directory listing's types
    // are used.
    bool ReadStat = false;
    // Stops the walk when set; what was read so far stays.
    TZoCancelToken Cancel;
    // The walk stops after this many entries (0: no limit).
    qint64 MaxEntries = 0;
};

struct TFolderLoadResult
{
    qint64 Entries = 0;
    bool Truncated = false; // MaxEntries was reached
    bool Cancelled = false;
};

class TFolderMgr
{
public:
    // Whether a listed entry stays out of the tree (see the rules at the top); aEntry's
    // FName is the entry's own name here.
    static bool FileSysObjShouldBeSkipped(const TFileSystemEntry& aEntry,
                                          const QStringList& aMaskList);
    // aMasks separated by ";" ("*.css;*.js"); empty for none.
    static QStringList SplitMasks(const QString& aMasks);
    // Whether aFileName matches the wildcard mask ("*", "?"), ignoring letter case.
    static bool MatchesMask(QStringView aFileName, QStringView aMask);

    // Adds aPath's contents below aRoot as a tree; an empty aRoot becomes aPath's root
    // node first. Nothing is added when aPath is not a readable folder.
    static TFolderLoadResult LoadFolderAsTree(const QString& aPath, TFileSysObj& aRoot,
                                              const TFolderLoadOptions& aOptions = {});
    static TFolderLoadResult LoadFolderAsTree(const QString& aPath, TFileSysObj& aRoot,
                                              const QStringList& aMaskList);
    static TFolderLoadResult LoadFolderAsTree(const QString& aPath, TFileSysObj& aRoot,
                                              const QString& aMaskList);
    // Every file of the folder and its subfolders as a direct child of aRoot; folders too
    // when aIncludeDir.
    static TFolderLoadResult LoadFolderAsFlatList(const QString& aPath, TFileSysObj& aRoot,
                                                  bool aIncludeDir, const QString& aMaskList);
    static TFolderLoadResult LoadFolderAsFlatList(const QString& aPath, TFileSysObj& aRoot,
                                                  bool aIncludeDir, const QStringList& aMaskList);

    // The entries directly in aFolder that a load would add, unsorted; ReadStat and Masks
    // of aOptions apply. Used to bring one folder of a tree up to date.
    static std::vector<std::unique_ptr<TFileSysObj>> ListFolder(const QString& aFolder,
                                                                const TFolderLoadOptions& aOptions);
};
