/*
 * Covers two helpers for controls: setting a button's pressed look without its handlers running,
 * and an edit field that keeps its embedded button centred at any tested height. Signal spies show
 * that the first stays silent, and widget geometry settles the second.
 */
#include "toolkit/ZoStyleControlsUtil.h"

#include "toolkit/ZoButtonedEdit.h"

#include <QAction>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(ZoStyleControlsUtil, SetDownWithoutCallingClickChangesTheLookOnly)
{
    for (bool checkable : {true, false}) {
        QToolButton button;
        button.setCheckable(checkable);
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QSignalSpy toggled(&button, &QAbstractButton::toggled);
        QSignalSpy pressed(&button, &QAbstractButton::pressed);
        TZoStyleControlsUtil::SetDownWithoutCallingClick(&button, true);
        // A checkable button shows the state by being checked, any other by being down.
        EXPECT_TRUE(checkable ? button.isChecked() : button.isDown());
        TZoStyleControlsUtil::SetDownWithoutCallingClick(&button, false);
        EXPECT_FALSE(button.isChecked() || button.isDown());
        EXPECT_EQ(clicked.count() + toggled.count() + pressed.count(), 0) << checkable;
        // Blocking left switched on would silence the button's later real clicks.
        EXPECT_FALSE(button.signalsBlocked()) << "handlers are attached again";
    }
}

TEST(ZoButtonedEdit, ButtonsStayVerticallyCentredWhateverTheHeight)
{
    TZoButtonedEdit edit;
    QPixmap glyph(16, 16);
    glyph.fill(Qt::red);
    QAction* clear =
        edit.AddButton(QIcon(glyph), QStringLiteral("Clear"), QLineEdit::TrailingPosition);
    EXPECT_EQ(clear->toolTip(), QStringLiteral("Clear"));
    edit.show();
    for (int height : {24, 40, 70}) {
        edit.resize(200, height);
        const auto buttons = edit.findChildren<QToolButton*>();
        ASSERT_EQ(buttons.size(), 1);
        // Centres are whole pixels, so an odd and an even height can differ by one through
        // rounding.
        EXPECT_NEAR(buttons.first()->geometry().center().y(), edit.rect().center().y(), 1)
            << height;
    }
}

} // namespace
