#pragma once
// Draws snippets of DrawSimpleHtmlText's tag set (ZoHtmlSnippet.h) in the painter's font,
// from a small cache of laid-out snippets keyed by markup and font.

#include "toolkit/ZoBaseHtmlRenderer.h"
#include "toolkit/ZoHtmlLayoutCache.h"

class TZoSimpleHtmlRenderer final : public TZoBaseHtmlRenderer
{
public:
    TZoSimpleHtmlRenderer() = default;

    bool ParseHtmlString(const QString& aHtmlCode, bool aUsePreviousTextIfTheSame) override;
    void DrawParsedHtml(QPainter& aCanvas, const QRect& aRect) override;
    QString ParsedText() const override;
    QSize ParsedSize(const QFont& aFont) override;

private:
    TZoHtmlLayoutCache::TLayoutPtr Layout(const QFont& aFont);

    QString FHtmlCode;
    bool FReparse = false;
    TZoHtmlLayoutCache FCache;
};
