// A folder on disk read into an in-memory tree of file-system objects, with skipping rules
// and name masks, and the sorts of such trees. The folder pane and the node editors' file
// chooser build on it. No user interface; a tree is built by one thread and handed over
// whole, never shared while it grows.
//
// Skipped when loading: "." and "..", hidden names (a leading dot), and symlinks to folders
// (a link cycle cannot trap the walk; symlinks to files are listed). Files must match one
// of the masks when masks are given; folders are always kept. Masks ignore letter case.
//
// A node keeps its own name only, as the bytes the file system gave (UTF-8); full paths are
// built from the parents, so a tree of a hundred thousand entries costs well under 200
// bytes per entry. Names whose bytes are not valid UTF-8 cannot be spelled as a QString:
// such a node is marked (faBadName) and its QString path, and the paths below it, must not
// be used to reach the disk.
#pragma once

#include "foundation/FileSysEnum.h"
#include "foundation/ZoTask.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The name's bytes are not valid UTF-8: its QString spells another file.
constexpr quint32 faBadName = 0x00010000;
// A flat list's node: its name is a path relative to the root ("sub/a.css").
constexpr quint32 faRelativeName = 0x00020000;

enum TFileSortKind
{
    fskSortByFileName = 0,
    fskSortByFullName = 1,
    fskSortByModTime = 2
};

class TFileSysObj;
using TFileSysObjVisitor = std::function<void(TFileSysObj& aObj)>;

// An owning list of nodes: freeing it frees them and their subtrees.
class TFileSysObjList
{
public:
    int Count() const { return int(FItems.size()); }
    TFileSysObj* operator[](int aIndex) const { return FItems[std::size_t(aIndex)].get(); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    void Add(std::unique_ptr<TFileSysObj> aObj);
    void Insert(int aIndex, std::unique_ptr<TFileSysObj> aObj);
    // Takes aObj out of the list; empty when it is not in it.
    std::unique_ptr<TFileSysObj> Extract(const TFileSysObj* aObj);
    int IndexOf(const TFileSysObj* aObj) const;
    void Reserve(int aCount) { FItems.reserve(std::size_t(aCount)); }

    // Raises std::invalid_argument "Unsupported aSortKind!" for any other kind.
    void SortList(TFileSortKind aSortKind, bool aRecursive);
    void SortByFileName(bool aRecursive);
    void SortByFullName(bool aRecursive);
    void SortByModificationTme(bool aRecursive);
    // The order SortList(aSortKind) gives, for placing one more node among sorted ones.
    static bool SortsBefore(TFileSortKind aSortKind, const TFileSysObj& aA, const TFileSysObj& aB);
    // aLess must be a strict weak order.
    void SortList(const std::function<bool(const TFileSysObj&, const TFileSysObj&)>& aLess,
                  bool aRecursive);

private:
    std::vector<std::unique_ptr<TFileSysObj>> FItems;
};

class TFileSysObj
{
public:
    TFileSysObj() = default;
    TFileSysObj(const TFileSysObj&) = delete;
    TFileSysObj& operator=(const TFileSysObj&) = delete;

    // Created on first request.
    TFileSysObjList& Children();
    const TFileSysObjList* ChildList() const { return FChildren.get(); }
    TFileSysObj* Parent() const { return FParent; }
    void SetParent(TFileSysObj* aParent) { FParent = aParent; }

    // The entry as the enumeration gives it: FName relative to the root ("sub/a.html"),
    // FFullPath absolute; a root's FName is its folder's name and its FFullPath ends in "/".
    // The size is read from the disk when asked for: a tree of a hundred thousand entries
    // would carry it for nothing.
    TFileSystemEntry Props() const;
    bool IsFolder() const { return (FAttr & faDirectory) != 0; }
    quint32 Attr() const { return FAttr; }
    // Milliseconds since the epoch as the load read them; 0 when not read or unreadable.
    qint64 ModTime() const { return FModTime; }
    // This node's own name as stored, in bytes (for a root, the folder path ending in "/").
    const QByteArray& RawName() const { return FName; }

    // An existing folder for a folder node, an existing file otherwise.
    bool Exists() const;
    // For a folder, the last part of its path; otherwise the file name.
    QString GetName() const;

    // The full path; a root's ends in "/", no other node's does.
    QString GetFullPath() const;
    // The folder part of the full path, up to and including the last "/".
    QString GetPath() const;
    int GetChildrenCount() const { return FChildren ? FChildren->Count() : 0; }
    bool HasChildren() const { return GetChildrenCount() > 0; }
    // Whether this node's name or an ancestor's is not valid UTF-8.
    bool HasBadPath() const;

    // Depth first, each node before its own children.
    void VisitChildren(const TFileSysObjVisitor& aVisitor, bool aRecursive);
    // The direct child of that exact name; nullptr for none.
    TFileSysObj* FindChild(QStringView aName) const;
    TFileSysObj* FindRawChild(const QByteArray& aRawName) const;
    // The node of aPath (exact comparison) in this root's tree; nullptr when it is not
    // in the tree. Walks down by name, so it costs the depth, not the tree's size.
    TFileSysObj* FindByPath(const QString& aPath);
    // Whether the full path contains aText, ignoring letter case.
    bool ContainsText(const QString& aText) const;

    // Makes this node the root of aFolder (its name and attributes, no children).
    void InitAsRoot(const QString& aFolder);
    void SetName(const QString& aName) { FName = aName.toUtf8(); }
    void SetEntry(const QString& aName, quint32 aAttr, qint64 aModTime);
    void SetRawEntry(const QByteArray& aRawName, quint32 aAttr, qint64 aModTime);

private:
    QByteArray FName;
    TFileSysObj* FParent = nullptr;
    std::unique_ptr<TFileSysObjList> FChildren;
    qint64 FModTime = 0;
    quint32 FAttr = 0;

public:
    // For the pane: the tree node that shows this object, 0 for none. Kept here, so that
    // finding an object's row costs nothing.
    std::uint32_t ViewNode = 0;
};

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
