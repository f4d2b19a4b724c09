#pragma once
// A renderer of one small HTML snippet at a time, for painting list cells: parse the text,
// then draw it into a cell. Implementations keep what they parsed, so the same text given
// again (the next repaint, the next cell with the same markup) is not parsed again.
// UI thread only.

#include <QRect>
#include <QSize>
#include <QString>

class QFont;
class QPainter;

class TZoBaseHtmlRenderer
{
public:
    virtual ~TZoBaseHtmlRenderer() = default;

    // Makes aHtmlCode the text DrawParsedHtml draws. With aUsePreviousTextIfTheSame a text
    // parsed before is not parsed again. False for an empty text.
    virtual bool ParseHtmlString(const QString& aHtmlCode, bool aUsePreviousTextIfTheSame) = 0;
    // Adds style rules for the texts parsed after it; aWeight orders sheets where the
    // renderer supports that. The base reads no CSS.
    virtual void LoadCssFromString(const QString& aCssCode, int aWeight) {}
    // Draws the parsed text on one line in aRect, vertically centred, clipped and elided to
    // it; text without a colour of its own takes the painter's pen, and the painter's font
    // where the renderer has none of its own.
    virtual void DrawParsedHtml(QPainter& aCanvas, const QRect& aRect) = 0;
    // The parsed text without its markup, as drawn.
    virtual QString ParsedText() const = 0;
    // Width and height of the parsed text on one line, in aFont where the renderer has no
    // font of its own.
    virtual QSize ParsedSize(const QFont& aFont) = 0;

protected:
    TZoBaseHtmlRenderer() = default;
    Q_DISABLE_COPY_MOVE(TZoBaseHtmlRenderer)
};
