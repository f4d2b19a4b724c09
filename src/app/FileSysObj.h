// One node of a folder tree read from disk (TFolderMgr builds such trees).
//
// A node keeps its own name only, as the bytes the file system gave (UTF-8); full paths are
// built from the parents, so a tree of a hundred thousand entries costs well under 200
// bytes per entry. Names whose bytes are not valid UTF-8 cannot be spelled as a QString:
// such a node is marked (faBadName) and its QString path, and the paths below it, must not
// be used to reach the disk.
#pragma once

#include "app/FileSysObjList.h"
#include "foundation/FileSysEnum.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// The name's bytes are not valid UTF-8: its QString spells another file.
constexpr quint32 faBadName = 0x00010000;
// A flat list's node: its name is a path relative to the root ("sub/a.css").
constexpr quint32 faRelativeName = 0x00020000;

using TFileSysObjVisitor = std::function<void(TFileSysObj& aObj)>;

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
