// An owning list of file-system objects and the sorts it knows. The list and its nodes
// (FileSysObj.h) form one tree: a list frees its nodes and their subtrees.
#pragma once

#include <functional>
#include <memory>
#include <vector>

enum TFileSortKind
{
    fskSortByFileName = 0,
    fskSortByFullName = 1,
    fskSortByModTime = 2
};

class QString;
class TFileSysObj;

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
    // Compares two nodes by the keys made for them (their names or their full paths).
    using TKeyedLess = bool (*)(const TFileSysObj& aA, const QString& aKeyA, const TFileSysObj& aB,
                                const QString& aKeyB);
    // Sorts by a key made once per node; aRecursive sorts every subtree the same way.
    void SortTree(TKeyedLess aLess, bool aFullPath, bool aRecursive);

    std::vector<std::unique_ptr<TFileSysObj>> FItems;
};
