/*
 * Tests whether a widget or native window belongs to a widget tree, places widgets by screen
 * position and trims edit text. The functions share no state, and null widgets are tolerated.
 */
#include "toolkit/ZoWidgetHelpers.h"

#include <QLineEdit>
#include <QWidget>

#include <algorithm>

bool ComponentTreeHasHandle(const QWidget* aRoot, const QWidget* aWidget)
{
    if (!aRoot)
        return false;
    for (const QWidget* widget = aWidget; widget; widget = widget->parentWidget()) {
        if (widget == aRoot)
            return true;
    }
    return false;
}

bool ComponentTreeHasHandle(const QWidget* aRoot, WId aWindowId)
{
    // internalWinId is 0 for a widget without a native window, so a zero id would otherwise match
    // such widgets.
    if (!aRoot || aWindowId == 0)
        return false;
    if (aRoot->internalWinId() == aWindowId)
        return true;
    const QList<QWidget*> descendants = aRoot->findChildren<QWidget*>();
    return std::any_of(descendants.cbegin(), descendants.cend(),
                       [aWindowId](const QWidget* aW) { return aW->internalWinId() == aWindowId; });
}

void SetScreenPosition(QWidget* aWidget, const QPoint& aScreenPos)
{
    if (!aWidget)
        return;
    const QWidget* parent = aWidget->parentWidget();
    // A window can have a parent too, yet its position is still in screen coordinates.
    aWidget->move(parent && !aWidget->isWindow() ? parent->mapFromGlobal(aScreenPos) : aScreenPos);
}

static bool IsTrimmed(QChar aCh)
{
    // isSpace misses control characters such as NUL, hence the category test.
    return aCh.isSpace() || aCh.category() == QChar::Other_Control;
}

QString GetTrimmedText(const QLineEdit* aEdit)
{
    if (!aEdit)
        return QString();
    const QString text = aEdit->text();
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsTrimmed(text.at(begin)))
        ++begin;
    while (end > begin && IsTrimmed(text.at(end - 1)))
        --end;
    // For "  a\t" begin is 2 and end 3, leaving "a"; all-blank text gives an empty string.
    return text.mid(begin, end - begin);
}
