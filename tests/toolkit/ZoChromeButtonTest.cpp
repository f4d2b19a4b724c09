/*
 * Tests a button that can end its dialog with a result, and a panel that draws frame lines on
 * chosen sides. The button tests use real dialogs: one runs modally and is clicked from inside its
 * own event loop, the other gets key and mouse input while the focus is watched. The panel test
 * paints into an image and reads single pixels.
 */
#include "toolkit/ZoChromeButton.h"

#include "toolkit/ZoChromePanel.h"

#include "support/EventLoopTestHelpers.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(ZoChromeButton, ModalResultEndsItsDialogBeforeTheClickHandlersRun)
{
    QDialog dialog;
    auto* ok = new TzoChromeButton(&dialog);
    ok->SetModalResult(QDialog::Accepted);
    auto* plain = new TzoChromeButton(&dialog);
    // Neither Rejected (0) nor Accepted (1), so a handler that did not run cannot pass the check.
    int resultSeenByHandler = -1;
    QObject::connect(ok, &QAbstractButton::clicked, &dialog,
                     [&] { resultSeenByHandler = dialog.result(); });
    int plainClicks = 0;
    QObject::connect(plain, &QAbstractButton::clicked, &dialog, [&] { ++plainClicks; });

    // exec() blocks, so the clicks wait in a zero timer until the dialog's loop runs. The plain
    // button goes first because the other one ends the dialog.
    QTimer::singleShot(0, &dialog, [&] {
        plain->click();
        EXPECT_TRUE(dialog.isVisible()) << "no ModalResult: only the handlers run";
        ok->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(resultSeenByHandler, QDialog::Accepted);
    EXPECT_EQ(plainClicks, 1);
}

TEST(ZoChromeButton, NeverTakesTheFocusAndADisabledOneIgnoresItsAccelerator)
{
    for (bool enabled : {true, false}) {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* edit = new QLineEdit(&dialog);
        auto* button = new TzoChromeButton(&dialog);
        layout->addWidget(edit);
        layout->addWidget(button);
        button->setText(QStringLiteral("&Save"));
        button->setEnabled(enabled);
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        dialog.show();
        dialog.activateWindow();
        // Shortcuts and hasFocus() need an active window, so the test stops here without one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        EXPECT_GE(button->sizeHint().height(), 50);

        QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
        // Qt holds a button down briefly when its accelerator is used, so the wait also lasts
        // until it is up again before the mouse click. For the disabled button the expected count
        // is 0.
        EXPECT_TRUE(
            WaitUntil([&] { return clicks.count() == (enabled ? 1 : 0) && !button->isDown(); }));
        if (enabled) {
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(clicks.count(), 2);
        }
        EXPECT_TRUE(edit->hasFocus()) << "the click left the focus where it was";
        EXPECT_EQ(clicks.count(), enabled ? 2 : 0) << enabled;
    }
}

TEST(ZoChromePanel, FrameLinesOnlyOnTheChosenSides)
{
    TzoChromePanel panel;
    panel.resize(40, 20);
    // With both colours white, a black pixel can come only from the frame.
    panel.SetColors(Qt::white, Qt::white);
    panel.SetFrameColor(Qt::black);
    const struct
    {
        Qt::Edges Sides;
        bool Top, Bottom, Left, Right;
    } cases[] = {
        {Qt::BottomEdge, false, true, false, false},
        {Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge, true, true, true, true},
        {Qt::Edges(), false, false, false, false},
    };
    for (const auto& c : cases) {
        panel.SetFrameSides(c.Sides);
        const QImage image = panel.grab().toImage();
        // At 40 by 20 the last column is 39 and the last row 19. Each side is sampled near its
        // middle, away from corners that two lines share.
        EXPECT_EQ(image.pixelColor(20, 0) == Qt::black, c.Top);
        EXPECT_EQ(image.pixelColor(20, 19) == Qt::black, c.Bottom);
        EXPECT_EQ(image.pixelColor(0, 10) == Qt::black, c.Left);
        EXPECT_EQ(image.pixelColor(39, 10) == Qt::black, c.Right);
        EXPECT_EQ(image.pixelColor(20, 10), QColor(Qt::white));
    }
}

} // namespace
