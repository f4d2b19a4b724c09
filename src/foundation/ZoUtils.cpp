/*
 * Compares rectangles by their edges, tests them for area and formats random GUIDs through QUuid.
 */
#include "foundation/ZoUtils.h"

#include <QUuid>

bool SameRect(const QRect& aA, const QRect& aB)
{
    return aA.left() == aB.left() && aA.top() == aB.top() && aA.right() == aB.right()
           && aA.bottom() == aB.bottom();
}

bool IsEmptyRect(const QRect& aRect)
{
    // A default QRect has width 0, so it counts as empty.
    return aRect.width() < 1 || aRect.height() < 1;
}

QString CreateGuidString(bool aNoBraces)
{
    return QUuid::createUuid().toString(aNoBraces ? QUuid::WithoutBraces : QUuid::WithBraces);
}
