#include "toolkit/ZoHclHtmlRenderer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Whether the cell drawn by aRenderer holds a strongly red pixel.
bool DrawsRed(TZoHclHtmlRenderer& aRenderer)
{
    QImage image(200, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        aRenderer.DrawParsedHtml(painter, image.rect());
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y);
                c.red() > 200 && c.green() < 80 && c.blue() < 80)
                return true;
    return false;
}

TEST(ZoHclHtmlRenderer, StyleRulesApplyToTextsParsedBeforeThem)
{
    TZoHclHtmlRenderer renderer(QStringLiteral("Sans"), 16);
    const QString html = QStringLiteral("<span class=\"hit\">WWWW</span>");
    ASSERT_TRUE(renderer.ParseHtmlString(html, /*aUsePreviousTextIfTheSame*/ true));
    EXPECT_FALSE(DrawsRed(renderer));
    // The same text again, now that a rule styles it: the kept parse must not be reused.
    renderer.LoadCssFromString(QStringLiteral(".hit { color: #ff0000; }"), -1);
    ASSERT_TRUE(renderer.ParseHtmlString(html, /*aUsePreviousTextIfTheSame*/ true));
    EXPECT_TRUE(DrawsRed(renderer));
    // A later sheet of higher weight wins.
    renderer.LoadCssFromString(QStringLiteral(".hit { color: #000000; }"), 0);
    ASSERT_TRUE(renderer.ParseHtmlString(html, /*aUsePreviousTextIfTheSame*/ true));
    EXPECT_FALSE(DrawsRed(renderer));
}

TEST(ZoHclHtmlRenderer, EmptyOrBlankTextDrawsNothing)
{
    TZoHclHtmlRenderer renderer(QStringLiteral("Sans"), 16);
    ASSERT_TRUE(renderer.ParseHtmlString(QStringLiteral("<b>x</b>"), true));
    EXPECT_EQ(renderer.ParsedText(), QStringLiteral("x"));
    EXPECT_FALSE(renderer.ParseHtmlString(QString(), true));
    EXPECT_FALSE(renderer.HasValidHtmlNodes());
    EXPECT_FALSE(renderer.ParseHtmlString(QStringLiteral("<b></b>"), true));
    EXPECT_TRUE(renderer.ParsedText().isEmpty());
}

TEST(ZoHclHtmlRenderer, TextIsNeitherWrappedNorDecodedTwice)
{
    TZoHclHtmlRenderer renderer(QStringLiteral("Sans"), 16);
    ASSERT_TRUE(renderer.ParseHtmlString(
        QStringLiteral("a&amp;lt;b &#47; c d e f g h i j k l m n o p"), true));
    EXPECT_EQ(renderer.ParsedText(), QStringLiteral("a&lt;b / c d e f g h i j k l m n o p"));
    // One line however narrow the cell it is drawn into.
    EXPECT_LT(renderer.ParsedSize(QFont()).height(), 2 * 16 + 4);
}

} // namespace
