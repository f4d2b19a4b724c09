// Small routines on flags, rectangles and GUID texts.
#pragma once

#include <QRect>
#include <QString>

// A base for objects that implement interfaces but whose lifetime belongs to their owner
// alone, whatever interface pointers exist (the folder pane's file-system nodes).
class TNonRefCountingObj
{
public:
    TNonRefCountingObj() = default;
    virtual ~TNonRefCountingObj() = default;
    TNonRefCountingObj(const TNonRefCountingObj&) = delete;
    TNonRefCountingObj& operator=(const TNonRefCountingObj&) = delete;
};

// Whether aA and aB share a set bit.
constexpr bool HasFlag(long long aA, long long aB)
{
    return (aA & aB) != 0;
}

bool SameRect(const QRect& aA, const QRect& aB);
// Width or height below 1.
bool IsEmptyRect(const QRect& aRect);

// A new random GUID as "{8-4-4-4-12}" in lower-case hexadecimal digits, or without the
// braces (36 characters) when aNoBraces.
QString CreateGuidString(bool aNoBraces);
