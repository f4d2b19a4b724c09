/*
 * Checks that a widget counts as part of an ancestor's tree even across window borders, whether
 * asked by pointer or by native id, that widgets are placed by screen position, and that a line
 * edit's text is trimmed at its ends.
 */
#include "toolkit/ZoWidgetHelpers.h"

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

TEST(ZoWidgetHelpers, ComponentTreeHasHandleFollowsParentsAcrossWindows)
{
    QWidget root;
    auto* child = new QWidget(&root);
    auto* grandChild = new QWidget(child);
    // A pop-up is a window of its own, but still part of the editor that made it.
    auto* popup = new QWidget(grandChild, Qt::Popup);
    QWidget unrelated;

    EXPECT_TRUE(ComponentTreeHasHandle(&root, &root));
    EXPECT_TRUE(ComponentTreeHasHandle(&root, grandChild));
    EXPECT_TRUE(ComponentTreeHasHandle(&root, popup));
    EXPECT_FALSE(ComponentTreeHasHandle(child, &root));
    EXPECT_FALSE(ComponentTreeHasHandle(&root, &unrelated));
    // A null widget belongs to no tree, and a null root contains nothing.
    EXPECT_FALSE(ComponentTreeHasHandle(&root, static_cast<const QWidget*>(nullptr)));
    EXPECT_FALSE(ComponentTreeHasHandle(nullptr, &root));
}

TEST(ZoWidgetHelpers, ComponentTreeHasHandleByWindowId)
{
    QWidget root;
    auto* popup = new QWidget(&root, Qt::Popup);
    QWidget unrelated;

    EXPECT_FALSE(ComponentTreeHasHandle(&root, WId(0)));
    // Asking must not create native windows.
    EXPECT_EQ(root.internalWinId(), WId(0));

    // winId creates the native window, so these calls have to come after the check that none
    // existed.
    const WId popupId = popup->winId();
    const WId unrelatedId = unrelated.winId();
    ASSERT_NE(popupId, WId(0));
    EXPECT_TRUE(ComponentTreeHasHandle(&root, popupId));
    EXPECT_FALSE(ComponentTreeHasHandle(&root, unrelatedId));
    EXPECT_TRUE(ComponentTreeHasHandle(&root, root.winId()));
}

TEST(ZoWidgetHelpers, SetScreenPositionPlacesChildrenInParentCoordinates)
{
    QWidget window;
    window.setGeometry(100, 50, 400, 300);
    auto* child = new QWidget(&window);
    child->resize(40, 20);

    // The target is a screen position, the window's origin plus (30, 70), and has to be converted
    // back into the parent's coordinates.
    SetScreenPosition(child, window.mapToGlobal(QPoint(30, 70)));
    EXPECT_EQ(child->pos(), QPoint(30, 70));
    EXPECT_EQ(child->size(), QSize(40, 20));

    QWidget topLevel;
    topLevel.resize(10, 10);
    SetScreenPosition(&topLevel, QPoint(210, 220));
    EXPECT_EQ(topLevel.pos(), QPoint(210, 220));
}

TEST(ZoWidgetHelpers, GetTrimmedTextDropsBlanksAndControlCharacters)
{
    QLineEdit edit;
    edit.setText(QString::fromUtf8("\t\x01 é€😀  x \x7f\n\u00a0"));
    // Only the ends are trimmed, so the two blanks before the x stay.
    EXPECT_EQ(GetTrimmedText(&edit), QString::fromUtf8("é€😀  x"));
    edit.setText(" \t ");
    EXPECT_EQ(GetTrimmedText(&edit), "");
}
