/*
 * These tests drive a shown label with hand-made mouse events and check hover state, link clicks,
 * background colour and height. The fixture shows a 300 by 40 label and runs the event loop once
 * before each test, so later coordinates refer to a laid-out widget. Links are checked against a
 * replacement URL handler, which counts any attempt to open one.
 */
#include "toolkit/ZoHtmlLabel.h"
#include "toolkit/ZoUiUtils.h"

#include <QApplication>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TUrlOpenCounter : public QObject
{
    Q_OBJECT
public:
    int FCount = 0;
public slots:
    void Open(const QUrl&) { ++FCount; }
};

class ZoHtmlLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FLabel.resize(300, 40);
        FLabel.show();
        QApplication::processEvents();
    }

    TZoHtmlLabel FLabel;
};

TEST_F(ZoHtmlLabelTest, HotFollowsTheMouseBeforeItsSignals)
{
    std::vector<std::pair<std::string, bool>> seen;
    QObject::connect(&FLabel, &TZoHtmlLabel::mouseEnter, [&](TZoHtmlLabel* aSender) {
        EXPECT_EQ(aSender, &FLabel);
        seen.emplace_back("enter", aSender->Hot());
    });
    QObject::connect(&FLabel, &TZoHtmlLabel::mouseLeave,
                     [&](TZoHtmlLabel* aSender) { seen.emplace_back("leave", aSender->Hot()); });
    // Both events are sent directly, so the result does not depend on where the real pointer is.
    // The handlers read Hot() inside the signal, which is what pins down the order: the state must
    // already have changed.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), FLabel.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&FLabel, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&FLabel, &leave);
    const std::vector<std::pair<std::string, bool>> expected{{"enter", true}, {"leave", false}};
    EXPECT_EQ(seen, expected);
}

TEST_F(ZoHtmlLabelTest, HotBackgroundOnlyWithAColour)
{
    const QColor hot(0xF2, 0xF2, 0xFF);
    EXPECT_EQ(FLabel.HotColor(), hot);
    FLabel.SetHot(true);
    EXPECT_EQ(FLabel.grab().toImage().pixelColor(1, 1), hot);
    FLabel.SetHotColor(QColor());
    EXPECT_NE(FLabel.grab().toImage().pixelColor(1, 1), hot);
    FLabel.SetHotColor(hot);
    FLabel.SetHot(false);
    EXPECT_NE(FLabel.grab().toImage().pixelColor(1, 1), hot);
}

TEST_F(ZoHtmlLabelTest, LinkIsReportedNeverOpened)
{
    TUrlOpenCounter opener;
    // The slot is found by its name as a string, so renaming Open breaks this only at run time.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &opener, "Open");
    FLabel.setText(
        QStringLiteral("<a href=\"http://example.com/\">link link link</a> and text after it"));
    QApplication::processEvents();
    QSignalSpy links(&FLabel, &QLabel::linkActivated);
    QSignalSpy clicks(&FLabel, &TZoHtmlLabel::clicked);
    const int y = FLabel.height() / 2;
    // Half the width of one "link" lands inside the first of the three link words.
    const QPoint onLink(FLabel.fontMetrics().horizontalAdvance(QStringLiteral("link")) / 2 +
                            FLabel.margin() + 1,
                        y);
    QTest::mouseMove(&FLabel, onLink);
    QTest::mouseClick(&FLabel, Qt::LeftButton, {}, onLink);
    EXPECT_EQ(links.count(), 1);
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseMove(&FLabel, QPoint(FLabel.width() - 2, y));
    QTest::mouseClick(&FLabel, Qt::LeftButton, {}, QPoint(FLabel.width() - 2, y));
    EXPECT_EQ(links.count(), 1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(opener.FCount, 0);
    // The handler table is global and opener lives on the stack, so the entry must go before the
    // test returns.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

TEST_F(ZoHtmlLabelTest, HeightFollowsWidthAndPaintingResizesNothing)
{
    FLabel.setText(EscapeHtml(QStringLiteral("a<b>c.html ")).repeated(20));
    EXPECT_TRUE(FLabel.hasHeightForWidth());
    EXPECT_GT(FLabel.heightForWidth(80), FLabel.heightForWidth(800));
    const QSize before = FLabel.size();
    FLabel.grab();
    EXPECT_EQ(FLabel.size(), before);
}

} // namespace

#include "ZoHtmlLabelTest.moc"
