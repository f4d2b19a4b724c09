#pragma once
// Draws HTML snippets with CSS, read by QTextDocument (class and style rules, entities,
// spans, fonts) and then drawn as one laid-out line like any other snippet. Each distinct
// text is read once and kept in a small cache; new style rules empty it.

#include "toolkit/ZoBaseHtmlRenderer.h"
#include "toolkit/ZoHtmlLayoutCache.h"

#include <QTextDocument>

#include <map>

class TZoHclHtmlRenderer final : public TZoBaseHtmlRenderer
{
public:
    // Text without a font of its own is drawn in aDefaultFontName at aDefaultFontSize
    // pixels, never wrapped.
    TZoHclHtmlRenderer(const QString& aDefaultFontName, int aDefaultFontSize);

    bool ParseHtmlString(const QString& aHtmlCode, bool aUsePreviousTextIfTheSame) override;
    // Sheets with a higher aWeight come later and win over lower ones.
    void LoadCssFromString(const QString& aCssCode, int aWeight) override;
    void DrawParsedHtml(QPainter& aCanvas, const QRect& aRect) override;
    QString ParsedText() const override;
    QSize ParsedSize(const QFont& aFont) override;

    // The last parsed text leaves something to draw.
    bool HasValidHtmlNodes() const;

private:
    TZoHtmlLayoutCache::TLayoutPtr Parse(const QString& aHtmlCode);
    void ApplyCss();

    QTextDocument FDocument;
    std::multimap<int, QString> FCss;
    TZoHtmlLayoutCache FCache;
    TZoHtmlLayoutCache::TLayoutPtr FCurrent;
};
