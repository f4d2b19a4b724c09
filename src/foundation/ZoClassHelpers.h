// Small additions to Qt and standard-library classes that several areas share.
#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <iterator>

class TZoStringListHelper
{
public:
    // With aCaseless, an item counts when it differs from aStr only in the case of the ASCII
    // letters A-Z (accented and other non-ASCII letters must match exactly); otherwise it
    // must match exactly.
    static bool Contains(const QStringList& aList, const QString& aStr, bool aCaseless);

    // Index of the first item equal to aStr ignoring the case of A-Z, -1 when there is none.
    static qsizetype IndexOfCaseless(const QStringList& aList, const QString& aStr);
};

// Whether aList holds aItem (a pointer, smart pointer or anything equality-comparable).
template <typename TList, typename TItem>
bool InterfaceListContains(const TList& aList, const TItem& aItem)
{
    return std::find(std::begin(aList), std::end(aList), aItem) != std::end(aList);
}
