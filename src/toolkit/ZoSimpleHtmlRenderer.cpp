/*
 * Keeps the markup given last and lays it out on demand, for measuring and drawing alike, so
 * ParseHtmlString has to come before the other calls.
 */
#include "toolkit/ZoSimpleHtmlRenderer.h"

#include <QPainter>

#include <cmath>

bool TZoSimpleHtmlRenderer::ParseHtmlString(const QString& aHtmlCode,
                                            bool aUsePreviousTextIfTheSame)
{
    FHtmlCode = aHtmlCode;
    FReparse = !aUsePreviousTextIfTheSame;
    return !aHtmlCode.isEmpty();
}

TZoHtmlLayoutCache::TLayoutPtr TZoSimpleHtmlRenderer::Layout(const QFont& aFont)
{
    const auto make = [&] {
        return std::make_shared<const TZoHtmlTextLayout>(ParseSimpleHtml(FHtmlCode), aFont);
    };
    // This path neither reads nor fills the cache, so each measuring or drawing call parses and
    // lays out anew.
    if (FReparse)
        return make();
    return FCache.Get({FHtmlCode, aFont.key(), 0}, make);
}

void TZoSimpleHtmlRenderer::DrawParsedHtml(QPainter& aCanvas, const QRect& aRect)
{
    if (!FHtmlCode.isEmpty())
        Layout(aCanvas.font())->DrawInCell(aCanvas, aRect);
}

QString TZoSimpleHtmlRenderer::ParsedText() const
{
    return ParseSimpleHtml(FHtmlCode).Text;
}

QSize TZoSimpleHtmlRenderer::ParsedSize(const QFont& aFont)
{
    const QSizeF size = Layout(aFont)->Size();
    // Rounded up so the text fits: 40.2 by 15.0 becomes 41 by 15.
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}
