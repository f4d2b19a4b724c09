/*
 * Tests a short-lived message shown over the active window. The fixture shortens animation time,
 * opens a window and waits until it is active, because the tip takes that window as its parent and
 * centres on it. Each tip is held through a QPointer, which turns null once the tip has deleted
 * itself.
 */
#include "toolkit/ZoTransientTip.h"

#include "toolkit/ZoAnimationUtils.h"

#include "support/EventLoopTestHelpers.h"
#include "support/ScopedQtMessageFilter.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

class ZoTransientTipTest : public ::testing::Test
{
protected:
    ZoTransientTipTest()
    {
        TZoAnimationUtils::SetTimeScale(0.01);
        FWindow.setGeometry(100, 100, 800, 600);
        FWindow.show();
        FWindow.activateWindow();
        EXPECT_TRUE(WaitUntil([&] { return FWindow.isActiveWindow(); }));
    }
    // The time scale is shared by the whole process, so it must be put back for later tests.
    ~ZoTransientTipTest() override { TZoAnimationUtils::SetTimeScale(1.0); }

    // Declared before the window, so the filter is in place when the window is created and is
    // removed after it.
    TScopedQtMessageFilter FQuiet{OffscreenWindowNotes()};
    QWidget FWindow;
};

TEST_F(ZoTransientTipTest, ShowsOverTheActiveWindowAndFreesItselfAfterItsTime)
{
    QPointer<TZoTransientTip> tip =
        ShowTransientTip(QStringLiteral("Source code's beautified."), 500, 200, 3000);
    ASSERT_FALSE(tip.isNull());
    EXPECT_EQ(tip->parentWidget(), &FWindow);
    EXPECT_EQ(tip->size(), QSize(500, 200));
    EXPECT_EQ(tip->geometry().center(), FWindow.frameGeometry().center());
    EXPECT_TRUE(tip->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(WaitUntil([&] { return tip.isNull(); }));
}

// A plain message (a file name above all) shows as it is; markup only when asked for.
TEST_F(ZoTransientTipTest, PlainMessagesArePlainText)
{
    const struct
    {
        Qt::TextFormat Format;
        QString Text;
    } cases[] = {
        {Qt::PlainText, QStringLiteral("a<b>c.html")},
        {Qt::RichText,
         QStringLiteral("This command opens <b>existing local files</b> only.<br><br>")},
    };
    for (const auto& c : cases) {
        QPointer<TZoTransientTip> tip = ShowTransientTip(c.Text, 500, 300, 3000, c.Format);
        EXPECT_EQ(tip->TextLabel()->textFormat(), c.Format);
        EXPECT_EQ(tip->TextLabel()->text(), c.Text);
        EXPECT_EQ(tip->TextLabel()->textInteractionFlags(), Qt::NoTextInteraction)
            << "a link opens nothing";
        // Waits for this tip to go before the next case opens its own, so that two never overlap.
        EXPECT_TRUE(WaitUntil([&] { return tip.isNull(); }));
    }
}

} // namespace
