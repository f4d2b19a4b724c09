/*
 * These tests measure and paint laid-out snippets, and check the cache that holds such layouts.
 * Eliding is tried at every whole width below the full one, because a cut in the wrong place may
 * show at a single width only. Drawing is judged by the pixels it leaves, and the cache by how
 * often its factory runs.
 */
#include "toolkit/ZoHtmlTextLayout.h"
#include "toolkit/ZoHtmlLayoutCache.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

namespace {

const QChar KEllipsis(0x2026);

bool IsGraphemeBoundary(const QString& aText, qsizetype aPos)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, aText);
    finder.setPosition(aPos);
    return finder.isAtBoundary();
}

// Columns of aImage with any pixel darker than the background.
QList<int> InkColumns(const QImage& aImage)
{
    // The outer loop runs over x, so the list is ascending and first() and last() are the
    // outermost inked columns.
    QList<int> columns;
    for (int x = 0; x < aImage.width(); ++x)
        for (int y = 0; y < aImage.height(); ++y)
            if (qGray(aImage.pixel(x, y)) < 160) {
                columns.append(x);
                // One dark pixel is enough; leaving the inner loop keeps each column in the list
                // once.
                break;
            }
    return columns;
}

TEST(ZoHtmlTextLayout, ElidingCutsBetweenWholeCharactersAndFits)
{
    // Emoji, a letter with a combining accent and a bold run: no width may cut them.
    const QString markup =
        QString::fromUtf8("<b>ae\xCC\x81</b>x\xF0\x9F\x98\x80y\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBDzz");
    const TZoHtmlSnippet snippet = ParseSimpleHtml(markup);
    const QFont font;
    const TZoHtmlTextLayout layout(snippet, font);
    // Rounded up, so a fractional text width still fits the whole-pixel cell and nothing is
    // elided.
    const int full = int(std::ceil(layout.Size().width()));
    EXPECT_EQ(layout.TextInCell(full), snippet.Text);
    const qreal ellipsisWidth = QFontMetricsF(font).horizontalAdvance(KEllipsis);
    for (int width = 1; width < full; ++width) {
        const QString shown = layout.TextInCell(width);
        ASSERT_TRUE(shown.endsWith(KEllipsis)) << width;
        const QString kept = shown.chopped(1);
        EXPECT_TRUE(snippet.Text.startsWith(kept)) << width;
        EXPECT_TRUE(IsGraphemeBoundary(snippet.Text, kept.size()))
            << width << " " << kept.toStdString();
        // In a cell narrower than the ellipsis even the ellipsis alone sticks out, so the fit is
        // checked only from there on.
        if (width >= ellipsisWidth + 1) {
            TZoHtmlSnippet shownSnippet{shown, {}};
            EXPECT_LE(TZoHtmlTextLayout(shownSnippet, font).Size().width(), width + 1.0) << width;
        }
    }
}

TEST(ZoHtmlTextLayout, CellDrawingStaysInsideTheCell)
{
    const TZoHtmlTextLayout layout(ParseSimpleHtml(u"<b>a long file name that cannot fit.html</b>"),
                                   QFont());
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        layout.DrawInCell(painter, QRect(20, 10, 60, 20));
    }
    const QList<int> ink = InkColumns(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.first(), 20);
    // The cell starts at 20 and is 60 wide, so its last column is 20 + 60 - 1 = 79.
    EXPECT_LE(ink.last(), 79);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (y < 10 || y >= 30) {
                ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
            }
        }
    }
}

TEST(ZoHtmlLayoutCache, KeepsTheMostRecentlyUsed)
{
    TZoHtmlLayoutCache cache(2);
    int made = 0;
    // Only a miss runs the factory, so made counts misses.
    const auto get = [&](const QString& aMarkup) {
        return cache.Get({aMarkup, {}, 0}, [&] {
            ++made;
            return std::make_shared<const TZoHtmlTextLayout>(ParseSimpleHtml(aMarkup), QFont());
        });
    };
    const auto a = get(QStringLiteral("a"));
    EXPECT_EQ(get(QStringLiteral("a")), a);
    get(QStringLiteral("b"));
    get(QStringLiteral("a")); // now "b" is the oldest
    get(QStringLiteral("c")); // drops "b"
    EXPECT_EQ(made, 3);
    EXPECT_EQ(get(QStringLiteral("a")), a);
    EXPECT_EQ(made, 3);
    get(QStringLiteral("b"));
    // "b" was dropped for "c", so it is built again as the fourth layout.
    EXPECT_EQ(made, 4);
    EXPECT_EQ(cache.Count(), 2);
    // The font and the wrap width are part of the key.
    QFont bold;
    bold.setBold(true);
    // Same markup and width as the entry just used; only the font key differs, and that alone must
    // cause a miss.
    cache.Get({QStringLiteral("b"), bold.key(), 0}, [&] {
        ++made;
        return std::make_shared<const TZoHtmlTextLayout>(ParseSimpleHtml(u"b"), bold);
    });
    EXPECT_EQ(made, 5);
}

} // namespace
