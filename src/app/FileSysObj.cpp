/*
 * Implements a tree node that stores its own name as bytes and works out everything else by
 * walking parent links up or child lists down. GetFullPath is the base for Props, Exists, GetPath
 * and ContainsText, so each of these costs a walk to the root. The root holds the whole folder
 * path with a trailing "/", on which both the joining of paths and the cutting of relative names
 * depend.
 */
#include "app/FileSysObj.h"

#include "foundation/ZoFileUtils.h"

#include <QFile>

#include <sys/stat.h>

#include <vector>

TFileSysObjList& TFileSysObj::Children()
{
    if (!FChildren)
        FChildren = std::make_unique<TFileSysObjList>();
    return *FChildren;
}

TFileSystemEntry TFileSysObj::Props() const
{
    TFileSystemEntry entry;
    entry.FFullPath = GetFullPath();
    if (FParent) {
        const TFileSysObj* root = this;
        while (root->FParent)
            root = root->FParent;
        // The root's length is taken after decoding, because FFullPath is counted in UTF-16 units:
        // "é" is two bytes in FName but one unit here.
        entry.FName = entry.FFullPath.mid(QString::fromUtf8(root->FName).size());
    } else {
        entry.FName = GetName();
    }
    struct stat st;
    // When stat fails, the entry keeps its default size. Folders are not asked at all.
    if (!IsFolder() && ::stat(QFile::encodeName(entry.FFullPath).constData(), &st) == 0)
        entry.FSize = qint64(st.st_size);
    // The two marker bits are internal to the tree and are not passed on as file attributes.
    entry.FAttr = FAttr & ~(faBadName | faRelativeName);
    return entry;
}

bool TFileSysObj::Exists() const
{
    const QString path = GetFullPath();
    return IsFolder() ? IsExistingDirectory(path) : IsExistingFile(path);
}

QString TFileSysObj::GetName() const
{
    // Below a root a name is a single path part already; a root's name and a flat list's name hold
    // slashes and need the last part cut out.
    if (FParent && !(FAttr & faRelativeName))
        return QString::fromUtf8(FName);
    return ExtractLastPathPart(QString::fromUtf8(FName));
}

QString TFileSysObj::GetFullPath() const
{
    if (!FParent)
        return QString::fromUtf8(FName);
    std::vector<const TFileSysObj*> chain;
    qsizetype length = 0;
    for (const TFileSysObj* obj = this; obj; obj = obj->FParent) {
        chain.push_back(obj);
        // The extra byte leaves room for a separator, so the path is built without growing the
        // buffer.
        length += obj->FName.size() + 1;
    }
    QByteArray path;
    path.reserve(length);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // A root already ends in "/", so "/work/", "sub" and "a.css" join to "/work/sub/a.css"
        // without a doubled slash.
        if (!path.isEmpty() && !path.endsWith('/'))
            path += '/';
        path += (*it)->FName;
    }
    return QString::fromUtf8(path);
}

QString TFileSysObj::GetPath() const
{
    const QString path = GetFullPath();
    return path.left(path.lastIndexOf(u'/') + 1);
}

bool TFileSysObj::HasBadPath() const
{
    for (const TFileSysObj* obj = this; obj; obj = obj->FParent)
        if (obj->FAttr & faBadName)
            return true;
    return false;
}

void TFileSysObj::VisitChildren(const TFileSysObjVisitor& aVisitor, bool aRecursive)
{
    if (!FChildren)
        return;
    // The visitor must not add or remove nodes in the list being walked, as that would invalidate
    // the loop's iterators.
    for (const auto& child : *FChildren) {
        aVisitor(*child);
        if (aRecursive)
            child->VisitChildren(aVisitor, true);
    }
}

TFileSysObj* TFileSysObj::FindChild(QStringView aName) const
{
    return FindRawChild(aName.toUtf8());
}

TFileSysObj* TFileSysObj::FindRawChild(const QByteArray& aRawName) const
{
    if (!FChildren)
        return nullptr;
    for (const auto& child : *FChildren)
        if (child->FName == aRawName)
            return child.get();
    return nullptr;
}

TFileSysObj* TFileSysObj::FindByPath(const QString& aPath)
{
    const QString key = MakePathKey(aPath);
    const QString rootKey = MakePathKey(QString::fromUtf8(FName));
    if (key.isEmpty() || rootKey.isEmpty())
        return nullptr;
    if (key == rootKey)
        return this;
    // The closing slash makes the match stop at a folder boundary: root "/work" must not accept
    // "/workshop/a.css".
    const QString prefix = rootKey.endsWith(u'/') ? rootKey : rootKey + u'/';
    if (!key.startsWith(prefix))
        return nullptr;
    TFileSysObj* obj = this;
    // The parts are views into key, which outlives the loop.
    for (const QStringView part : QStringView(key).mid(prefix.size()).split(u'/')) {
        obj = obj->FindChild(part);
        if (!obj)
            return nullptr;
    }
    return obj;
}

bool TFileSysObj::ContainsText(const QString& aText) const
{
    return GetFullPath().contains(aText, Qt::CaseInsensitive);
}

void TFileSysObj::InitAsRoot(const QString& aFolder)
{
    const QString key = MakePathKey(aFolder);
    // The "/" is added only when missing, so the file system root stays "/" and does not become
    // "//".
    FName = (key.endsWith(u'/') ? key : key + u'/').toUtf8();
    FAttr = faDirectory;
}

void TFileSysObj::SetEntry(const QString& aName, quint32 aAttr, qint64 aModTime)
{
    SetRawEntry(aName.toUtf8(), aAttr, aModTime);
}

void TFileSysObj::SetRawEntry(const QByteArray& aRawName, quint32 aAttr, qint64 aModTime)
{
    // Replaces name, attributes and time together; the parent link and the children stay as they
    // are.
    FName = aRawName;
    FAttr = aAttr;
    FModTime = aModTime;
}

// A node is one allocation of 64 bytes with glibc's header; a field more and every entry of
// a large tree costs 16 bytes more.
static_assert(sizeof(TFileSysObj) <= 56);
