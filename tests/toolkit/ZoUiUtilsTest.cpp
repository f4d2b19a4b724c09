/*
 * Checks helpers for marked-up paths, escaping, placeholders, rectangles, dates, message boxes and
 * a small HTML drawer. A message box blocks its caller, so a timer set beforehand answers it from
 * inside its event loop. Drawing is judged in two ways: by the x position the drawer returns,
 * compared with font metrics, and by the pixels it leaves on a white image.
 */
#include "toolkit/GrayOut.h"
#include "toolkit/ZoUiUtils.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ZoUiUtils, FormatPathAsHtmlEscapesBothParts)
{
    // Ok is false when no file name can be split off: "a/b/" ends in the separator and "c.css" has
    // none, and both come back unchanged. The path is rewritten in place, so each row works on its
    // own copy.
    const struct
    {
        const char* Path;
        bool Grey, Bold;
        bool Ok;
        const char* Expected;
    } cases[] = {
        {"a/b/c.css", false, true, true, "a/b/<b>c.css</b>"},
        {"a/b/c.css", true, false, true, "<font color=#808080>a/b/</font>c.css"},
        {"a/b/", false, true, false, "a/b/"},
        {"c.css", false, true, false, "c.css"},
        // Data never becomes markup.
        {"x<i>/<script>&.css", false, true, true, "x&lt;i&gt;/<b>&lt;script&gt;&amp;.css</b>"},
    };
    for (const auto& c : cases) {
        QString path = QString::fromUtf8(c.Path);
        EXPECT_EQ(FormatPathAsHtml(path, c.Grey, c.Bold, QLatin1Char('/')), c.Ok) << c.Path;
        EXPECT_EQ(path, QString::fromUtf8(c.Expected)) << c.Path;
    }
}

TEST(ZoUiUtils, EscapeHtmlLeavesNoMarkupCharacter)
{
    EXPECT_EQ(EscapeHtml(QStringLiteral("<a href='x'>\"&\"</a>")),
              QStringLiteral("&lt;a href=&#39;x&#39;&gt;&quot;&amp;&quot;&lt;/a&gt;"));
}

TEST(ZoUiUtils, FormatPercentSTakesArgumentsInOrder)
{
    // The "%s" that was inserted as an argument is not scanned again, and with too few arguments
    // the leftover placeholder stays.
    EXPECT_EQ(FormatPercentS(QStringLiteral("a%sb%sc"), {QStringLiteral("1"), QStringLiteral("%s")}),
              QStringLiteral("a1b%sc"));
    EXPECT_EQ(FormatPercentS(QStringLiteral("%s %s"), {QStringLiteral("x")}), QStringLiteral("x %s"));
}

TEST(ZoUiUtils, RectangleHelpers)
{
    const QRect bounds(0, 0, 100, 50);
    // The right edge would be at 90 + 30 = 120, so x moves back by 20 to 70, and y likewise from
    // 40 to 20. The next rectangle is wider than the bounds, so its width is cut to 100 while its
    // height stays.
    EXPECT_EQ(FitRectIntoRect(QRect(90, 40, 30, 30), bounds), QRect(70, 20, 30, 30));
    EXPECT_EQ(FitRectIntoRect(QRect(-10, -5, 300, 10), bounds), QRect(0, 0, 100, 10));
    EXPECT_EQ(MoveRectTo(QRect(5, 5, 10, 20), QRect(40, 30, 1, 1)), QRect(40, 30, 10, 20));

    QWidget panel;
    panel.resize(400, 100);
    auto* a = new QPushButton(&panel);
    auto* b = new QPushButton(&panel);
    a->setGeometry(0, 10, 80, 30);
    b->setGeometry(100, 10, 80, 30);
    // The pair spans 180 pixels including its gap of 20, so it starts at (400 - 180) / 2 = 110,
    // and the second button stays 100 further right.
    CenterControlsHorizontally({a, b});
    EXPECT_EQ(a->x(), 110);
    EXPECT_EQ(b->x(), 210);
}

TEST(ZoUiUtils, FormatDayAndTimeNamesTodayAndYesterday)
{
    const QTime time(13, 5);
    const QString shortTime = QLocale().toString(time, QLocale::ShortFormat);
    EXPECT_EQ(FormatDayAndTime(QDateTime(QDate::currentDate(), time)), QStringLiteral("Today ") + shortTime);
    EXPECT_EQ(FormatDayAndTime(QDateTime(QDate::currentDate().addDays(-1), time)),
              QStringLiteral("Yesterday ") + shortTime);
    const QDate older = QDate::currentDate().addDays(-9);
    EXPECT_EQ(FormatDayAndTime(QDateTime(older, time)),
              QLocale().toString(older, QLocale::ShortFormat) + QLatin1Char(' ') + shortTime);
}

// Answers the next modal box from inside its event loop.
template <typename TAction>
void WhenBoxShows(TAction aAction)
{
    // The timer has to be armed before the call that opens the box, because that call does not
    // return until the box closes. The action is copied into the lambda, which runs after this
    // function has returned.
    QTimer::singleShot(0, [aAction] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        aAction(box);
    });
}

TEST(ZoUiUtils, AskYesNoCancelClosedByTheWindowAnswersCancel)
{
    WhenBoxShows([](QMessageBox* aBox) { aBox->close(); });
    EXPECT_EQ(AskYesNoCancel(QStringLiteral("Save?")), arCancel);

    WhenBoxShows([](QMessageBox* aBox) { aBox->button(QMessageBox::No)->click(); });
    EXPECT_EQ(AskYesNoCancel(QStringLiteral("Save?")), arNo);
}

TEST(ZoUiUtils, BoxDimsTheProgramWhileItShowsAndShowsDataAsPlainText)
{
    QWidget mainForm;
    mainForm.resize(300, 200);
    mainForm.show();
    SetMessageBoxMainForm(&mainForm);

    bool dimmedWhileShown = false;
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    // The box's properties are recorded here, before the click that closes it, because the caller
    // gets back only the answer.
    WhenBoxShows([&](QMessageBox* aBox) {
        dimmedWhileShown = TGrayOut::IsActive()
                           && mainForm.findChild<QWidget*>(QStringLiteral("grayOutOverlay")) != nullptr;
        format = aBox->textFormat();
        text = aBox->text();
        aBox->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(AskYesNo(QStringLiteral("<b>not bold</b>")));
    // The form is a local, so the pointer registered above has to be withdrawn before it goes out
    // of scope.
    SetMessageBoxMainForm(nullptr);

    EXPECT_TRUE(dimmedWhileShown);
    EXPECT_FALSE(TGrayOut::IsActive());
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(text, QStringLiteral("<b>not bold</b>"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // freed on the next turn
    EXPECT_EQ(mainForm.findChild<QWidget*>(QStringLiteral("grayOutOverlay")), nullptr);
}

TEST(ZoUiUtils, BoxFromAWorkerThreadRaisesInsteadOfShowing)
{
    bool raised = false;
    // An exception leaving a thread's function would end the process, so it is caught inside. The
    // join comes before raised is read, so the flag needs no lock.
    std::thread([&] {
        try {
            ShowErrorMsg(QStringLiteral("from a worker"));
        } catch (const std::logic_error&) {
            raised = true;
        }
    }).join();
    EXPECT_TRUE(raised);
}

class DrawSimpleHtmlTextTest : public ::testing::Test
{
protected:
    QImage FImage{400, 100, QImage::Format_ARGB32};

    // Each call starts from a white image and a new painter, so pixels of an earlier call cannot
    // satisfy a later check. The result is the x position where the last line ended.
    int Draw(const QString& aText, const QRect& aRect, bool aVCenter = false)
    {
        FImage.fill(Qt::white);
        QPainter painter(&FImage);
        painter.setPen(Qt::black);
        return DrawSimpleHtmlText(painter, aRect, aText, aVCenter);
    }

    bool HasPixel(const std::function<bool(QColor)>& aTest) const
    {
        for (int y = 0; y < FImage.height(); ++y)
            for (int x = 0; x < FImage.width(); ++x)
                if (aTest(FImage.pixelColor(x, y)))
                    return true;
        return false;
    }

    int Width(const QString& aText) const { return QFontMetrics(QFont()).horizontalAdvance(aText); }
};

TEST_F(DrawSimpleHtmlTextTest, LineBreakAndWrapStartAtTheLeftEdge)
{
    const QRect rect(10, 0, 380, 100);
    EXPECT_EQ(Draw(QStringLiteral("x<BR>y"), rect), 10 + Width(QStringLiteral("y")));
    // A narrow rectangle wraps before the character that does not fit and drops the
    // blank that would start the next line.
    const int w = Width(QStringLiteral("ab"));
    // The rectangle holds "ab" with one pixel to spare. Had the blank been kept, the result would
    // be larger than the width of "c" alone.
    EXPECT_EQ(Draw(QStringLiteral("ab c"), QRect(0, 0, w + 1, 100)), Width(QStringLiteral("c")));
}

TEST_F(DrawSimpleHtmlTextTest, ColourTagAppliesOnlyInsideItself)
{
    Draw(QStringLiteral("p<FONT COLOR=#FF0000>rrr</FONT COLOR>q"), QRect(0, 0, 400, 100));
    // Grey edge pixels have equal channels and cannot pass this test, so a hit means red ink from
    // inside the tag.
    EXPECT_TRUE(HasPixel([](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }));
    Draw(QStringLiteral("p<FONT COLOR=#FF0000></FONT COLOR>q"), QRect(0, 0, 400, 100));
    EXPECT_FALSE(HasPixel([](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }));
}

TEST_F(DrawSimpleHtmlTextTest, BoldTagWidensOnlyItsOwnText)
{
    const int plain = Draw(QStringLiteral("abc"), QRect(0, 0, 400, 100));
    QFont bold;
    bold.setBold(true);
    const int expected = Width(QStringLiteral("a")) + QFontMetrics(bold).horizontalAdvance(QLatin1Char('b'))
                         + Width(QStringLiteral("c"));
    EXPECT_EQ(Draw(QStringLiteral("a<B>b</B>c"), QRect(0, 0, 400, 100)), expected);
    // The unknown tag and the bold tag with an attribute draw nothing and leave the font alone, so
    // the width is that of plain "abc".
    EXPECT_EQ(Draw(QStringLiteral("a<unknown>b<B attr>c"), QRect(0, 0, 400, 100)), plain);
}

TEST_F(DrawSimpleHtmlTextTest, EscapedDataDrawsAsThePlainTextWould)
{
    // References decode, and emoji and accents are drawn whole, not a UTF-16 unit apiece.
    const QRect rect(10, 0, 380, 100);
    for (const char* data : {"a<b>c.html", "it's \"q\" & more", "x\xF0\x9F\x98\x80y", "e\xCC\x81\xCC\xA3 \xE2\x82\xAC"}) {
        const QString text = QString::fromUtf8(data);
        QImage expected(FImage.size(), FImage.format());
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            painter.setPen(Qt::black);
            // The first baseline lies the font's ascent plus 2 pixels below the top of the
            // rectangle; any other offset would make the image comparison fail.
            painter.drawText(QPointF(rect.left(), rect.top() + 2 + QFontMetricsF(painter.font()).ascent()), text);
        }
        EXPECT_EQ(Draw(EscapeHtml(text), rect), rect.left() + Width(text)) << data;
        EXPECT_EQ(FImage, expected) << data;
    }
}

TEST_F(DrawSimpleHtmlTextTest, CentredTextIsOneLineElidedToTheCell)
{
    // In a cell the text is cut with an ellipsis at the right edge, never wrapped away.
    const QString text = QStringLiteral("<b>") + QString(40, QLatin1Char('w')) + QStringLiteral("</b>");
    const QRect cell(10, 0, 100, 20);
    QFont bold;
    bold.setBold(true);
    const int w = QFontMetrics(bold).horizontalAdvance(QLatin1Char('w'));
    const int ellipsis = QFontMetrics(bold).horizontalAdvance(QChar(0x2026));
    const int end = Draw(text, cell, /*aVCenter*/ true);
    // right() is 10 + 100 - 1 = 109, so the cell ends at 110. The lower bound leaves room for less
    // than one letter plus one ellipsis, so a text cut too early fails.
    EXPECT_LE(end, cell.right() + 1);
    EXPECT_GT(end, cell.right() + 1 - w - ellipsis);
    // Without centring the same text wraps onto the lines below.
    const auto inkBelow = [&](int aY) {
        for (int y = aY; y < FImage.height(); ++y)
            for (int x = 0; x < FImage.width(); ++x)
                if (qGray(FImage.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    EXPECT_FALSE(inkBelow(cell.bottom() + 1));
    Draw(text, QRect(10, 0, 100, 100), /*aVCenter*/ false);
    EXPECT_TRUE(inkBelow(cell.bottom() + 1));
}

TEST_F(DrawSimpleHtmlTextTest, DrawsOnlyInsideItsRectangleAndLeavesThePainterAsItWas)
{
    const int lineHeight = QFontMetrics(QFont()).height();
    const QRect rect(20, 40, 100, lineHeight);
    FImage.fill(Qt::white);
    QPainter painter(&FImage);
    painter.setPen(Qt::black);
    const QFont font = painter.font();
    // Both tags are still open when the text ends, so the font and pen must be put back without a
    // closing tag to trigger it.
    DrawSimpleHtmlText(painter, rect, QStringLiteral("<B><FONT COLOR=#FF0000>aaa<BR>bbb<BR>ccc ") + QString(40, QLatin1Char('w')), true);
    EXPECT_EQ(painter.font(), font);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::black));
    painter.end();
    bool inside = false;
    for (int y = 0; y < FImage.height(); ++y)
        for (int x = 0; x < FImage.width(); ++x)
            if (FImage.pixel(x, y) != qRgb(255, 255, 255)) {
                // Stops at the first stray pixel. The inside flag keeps a call that draws nothing
                // from passing.
                ASSERT_TRUE(rect.contains(x, y)) << x << "," << y;
                inside = true;
            }
    EXPECT_TRUE(inside);
}

} // namespace
