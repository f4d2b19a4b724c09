/*
 * Lays a snippet out once, in the constructor, and draws it from then on. LayOut breaks and
 * measures the lines; the drawing methods then choose between the full layout and the shortened
 * copy from ElidedTo. Only the copy for the latest width is kept, so drawing one layout at
 * alternating widths rebuilds it each time.
 */
#include "toolkit/ZoHtmlTextLayout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Wide enough for any cell: an unwrapped line is never cut by its width.
constexpr qreal KUnboundedWidth = 1.0e6;

// Stacks the lines from y = 0 and returns the widest line's width and the total height.
QSizeF LayOut(QTextLayout& aLayout, int aWrapWidth)
{
    QTextOption option;
    option.setWrapMode(aWrapWidth > 0 ? QTextOption::WrapAnywhere : QTextOption::NoWrap);
    aLayout.setTextOption(option);
    aLayout.setCacheEnabled(true);
    qreal y = 0, width = 0;
    aLayout.beginLayout();
    for (QTextLine line = aLayout.createLine(); line.isValid(); line = aLayout.createLine()) {
        line.setLineWidth(aWrapWidth > 0 ? aWrapWidth : KUnboundedWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        // The natural width is that of the text itself; the line width is just the wrap limit or
        // the unbounded value.
        width = std::max(width, line.naturalTextWidth());
    }
    aLayout.endLayout();
    return {width, y};
}

// The range that covers aPos, its end excluded, or null for unformatted text. The pointer is into
// aFormats, which has to outlive it.
const QTextLayout::FormatRange* FormatAt(const QList<QTextLayout::FormatRange>& aFormats, int aPos)
{
    for (const auto& r : aFormats)
        if (aPos >= r.start && aPos < r.start + r.length)
            return &r;
    return nullptr;
}

} // namespace

TZoHtmlTextLayout::TZoHtmlTextLayout(const TZoHtmlSnippet& aSnippet, const QFont& aFont,
                                     int aWrapWidth)
    : FLayout(aSnippet.Text, aFont)
{
    // Formats come before the layout, since bold text or another size changes the widths it
    // measures.
    FLayout.setFormats(aSnippet.Formats);
    FSize = LayOut(FLayout, aWrapWidth);
}

TZoHtmlTextLayout::~TZoHtmlTextLayout() = default;

const QTextLayout& TZoHtmlTextLayout::ElidedTo(int aWidth) const
{
    if (FElided && FElidedWidth == aWidth)
        return *FElided;
    const QString ellipsis(QChar(0x2026));
    const QList<QTextLayout::FormatRange> formats = FLayout.formats();
    const QTextLine line = FLayout.lineAt(0);
    // The ellipsis takes the format of the character it follows, so measure it in that.
    int cut = line.xToCursor(aWidth, QTextLine::CursorBetweenCharacters);
    QFont font = FLayout.font();
    qreal target = aWidth;
    // The first cut ignores the ellipsis. Making room for it moves the cut left, perhaps into text
    // of another font, so a second round measures again there.
    for (int round = 0; round < 2; ++round) {
        const QTextLayout::FormatRange* r = FormatAt(formats, std::max(0, cut - 1));
        font = r ? r->format.font().resolve(FLayout.font()) : FLayout.font();
        target = aWidth - QFontMetricsF(font).horizontalAdvance(ellipsis);
        cut = line.xToCursor(std::max<qreal>(target, 0), QTextLine::CursorBetweenCharacters);
    }
    // xToCursor picks the nearest boundary, which can lie just past target. Stepping by cursor
    // positions keeps emoji and accented letters whole.
    while (cut > 0 && line.cursorToX(cut) > target)
        cut = FLayout.previousCursorPosition(cut);

    QList<QTextLayout::FormatRange> kept;
    for (const auto& r : formats) {
        if (r.start >= cut)
            continue;
        QTextLayout::FormatRange k = r;
        k.length = std::min(r.start + r.length, cut) - r.start;
        // With a cut at 5, a range with start 3 and length 5 shrinks to 2, then grows to 3 to
        // cover the ellipsis at position 5. A range that ends exactly at the cut grows too.
        if (r.start + r.length >= cut)
            ++k.length; // the ellipsis
        kept.append(k);
    }
    FElided = std::make_unique<QTextLayout>(FLayout.text().left(cut) + ellipsis, FLayout.font());
    FElided->setFormats(kept);
    // Laid out without wrapping, so the shortened text stays on one line.
    LayOut(*FElided, 0);
    FElidedWidth = aWidth;
    return *FElided;
}

bool TZoHtmlTextLayout::NeedsEliding(int aWidth) const
{
    // Text of several lines is never elided; DrawInCell clips it instead.
    return FLayout.lineCount() == 1 && FSize.width() > aWidth;
}

QString TZoHtmlTextLayout::TextInCell(int aWidth) const
{
    return NeedsEliding(aWidth) ? ElidedTo(aWidth).text() : FLayout.text();
}

void TZoHtmlTextLayout::DrawInCell(QPainter& aPainter, const QRect& aRect) const
{
    if (aRect.width() <= 0 || aRect.height() <= 0)
        return;
    const QTextLayout& layout = NeedsEliding(aRect.width()) ? ElidedTo(aRect.width()) : FLayout;
    const int height = int(std::ceil(FSize.height()));
    // Text taller than the cell overflows equally above and below: height 20 in a cell of 16
    // starts 2 pixels above it.
    const QPointF at(aRect.left(), aRect.top() + (aRect.height() - height) / 2);
    const bool clip = height > aRect.height() ||
                      layout.lineAt(0).naturalTextWidth() > aRect.width() ||
                      FLayout.lineCount() > 1;
    if (!clip) {
        layout.draw(&aPainter, at);
        return;
    }
    aPainter.save();
    // Intersecting keeps the clip that the caller has already set on the painter.
    aPainter.setClipRect(aRect, Qt::IntersectClip);
    layout.draw(&aPainter, at);
    aPainter.restore();
}

int TZoHtmlTextLayout::DrawLines(QPainter& aPainter, const QRect& aRect, bool aVCenter) const
{
    const QTextLayout& layout =
        aVCenter && NeedsEliding(aRect.width()) ? ElidedTo(aRect.width()) : FLayout;
    const int lines = layout.lineCount();
    if (lines == 0)
        return aRect.left();
    const QTextLine first = layout.lineAt(0);
    const int top = aVCenter ? aRect.top() + (aRect.height() - int(std::ceil(first.height()))) / 2
                             : aRect.top() + 2;
    // Without centring, only the lines that fit whole are drawn.
    QRect clip = aRect;
    if (!aVCenter) {
        int bottom = top;
        for (int i = 0; i < lines; ++i) {
            const QTextLine l = layout.lineAt(i);
            const int lineBottom = top + int(std::ceil(l.y() + l.height()));
            if (lineBottom > aRect.bottom() + 1)
                break;
            bottom = lineBottom;
        }
        clip.setBottom(std::min(aRect.bottom(), bottom - 1));
    }
    if (clip.height() > 0) {
        aPainter.save();
        aPainter.setClipRect(clip, Qt::IntersectClip);
        layout.draw(&aPainter, QPointF(aRect.left(), top));
        aPainter.restore();
    }
    const QTextLine last = layout.lineAt(lines - 1);
    // The advance reaches to where following text would naturally start, so a caller can go on
    // drawing from the returned x.
    return aRect.left() + qRound(last.x() + last.horizontalAdvance());
}
