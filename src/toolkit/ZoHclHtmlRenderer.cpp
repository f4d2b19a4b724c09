/*
 * Uses one QTextDocument to read markup and styles, then turns its content into a constant layout
 * that drawing and measuring share. ParseHtmlString selects the current layout, from the cache or
 * freshly made, and the other calls work on that one. Loading CSS drops the current layout, so a
 * text must be parsed again before it can be drawn.
 */
#include "toolkit/ZoHclHtmlRenderer.h"

#include <QPainter>
#include <QTextOption>

#include <cmath>

TZoHclHtmlRenderer::TZoHclHtmlRenderer(const QString& aDefaultFontName, int aDefaultFontSize)
{
    QFont font(aDefaultFontName);
    // QFont does not accept a pixel size of 0 or less.
    font.setPixelSize(std::max(1, aDefaultFontSize));
    FDocument.setDefaultFont(font);
    FDocument.setDocumentMargin(0);
    QTextOption option = FDocument.defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    FDocument.setDefaultTextOption(option);
    FDocument.setUndoRedoEnabled(false);
    ApplyCss();
}

void TZoHclHtmlRenderer::ApplyCss()
{
    QString sheet = QStringLiteral("body { white-space: nowrap; }\n");
    // The multimap runs from low to high weight and keeps sheets of equal weight in the order they
    // were loaded.
    for (const auto& [weight, css] : FCss)
        sheet += css + QLatin1Char('\n');
    // A default style sheet affects only HTML set after it, so layouts made under the old rules
    // are discarded below.
    FDocument.setDefaultStyleSheet(sheet);
    FCache.Clear();
    FCurrent.reset();
}

TZoHtmlLayoutCache::TLayoutPtr TZoHclHtmlRenderer::Parse(const QString& aHtmlCode)
{
    FDocument.setHtml(aHtmlCode);
    auto layout = std::make_shared<const TZoHtmlTextLayout>(SnippetFromDocument(FDocument),
                                                            FDocument.defaultFont());
    return layout;
}

bool TZoHclHtmlRenderer::ParseHtmlString(const QString& aHtmlCode, bool aUsePreviousTextIfTheSame)
{
    if (aHtmlCode.isEmpty()) {
        FCurrent.reset();
        return false;
    }
    // Without the flag the cache is neither read nor filled.
    if (aUsePreviousTextIfTheSame)
        FCurrent = FCache.Get({aHtmlCode, {}, 0}, [&] { return Parse(aHtmlCode); });
    else
        FCurrent = Parse(aHtmlCode);
    // Also false when the text was not empty but its layout has nothing to show.
    return HasValidHtmlNodes();
}

void TZoHclHtmlRenderer::LoadCssFromString(const QString& aCssCode, int aWeight)
{
    FCss.emplace(aWeight, aCssCode);
    ApplyCss();
}

void TZoHclHtmlRenderer::DrawParsedHtml(QPainter& aCanvas, const QRect& aRect)
{
    if (HasValidHtmlNodes())
        FCurrent->DrawInCell(aCanvas, aRect);
}

bool TZoHclHtmlRenderer::HasValidHtmlNodes() const
{
    return FCurrent && !FCurrent->Text().isEmpty();
}

QString TZoHclHtmlRenderer::ParsedText() const
{
    return FCurrent ? FCurrent->Text() : QString();
}

// Ignores the font argument, since the document has its own default font. Sizes are rounded up,
// 41.2 to 42, so that a cell of this size is not too small for the text.
QSize TZoHclHtmlRenderer::ParsedSize(const QFont&)
{
    if (!FCurrent)
        return {};
    const QSizeF size = FCurrent->Size();
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}
