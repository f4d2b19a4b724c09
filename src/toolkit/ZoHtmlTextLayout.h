#pragma once
// A snippet (ZoHtmlSnippet.h) laid out once in a font and drawn as often as needed.
// Text is drawn in runs, never one UTF-16 unit at a time, so an emoji or a letter with
// combining accents stays whole; eliding and clipping cut between whole characters.
// Text without a colour of its own takes the painter's pen. UI thread only.

#include "toolkit/ZoHtmlSnippet.h"

#include <QFont>
#include <QRect>
#include <QTextLayout>

#include <memory>

class QPainter;

class TZoHtmlTextLayout
{
public:
    // aWrapWidth > 0 wraps lines at that width, anywhere if a word does not fit, and a
    // blank at a wrap is not drawn; 0 breaks lines only at line separators.
    TZoHtmlTextLayout(const TZoHtmlSnippet& aSnippet, const QFont& aFont, int aWrapWidth = 0);
    ~TZoHtmlTextLayout();
    Q_DISABLE_COPY_MOVE(TZoHtmlTextLayout)

    QString Text() const { return FLayout.text(); }
    // The widest line's width and all lines' height.
    QSizeF Size() const { return FSize; }

    // Draws the lines vertically centred in aRect, clipped to it; a single line wider than
    // aRect is elided with "…" in the format of the character before the cut.
    void DrawInCell(QPainter& aPainter, const QRect& aRect) const;
    // The text DrawInCell shows in a cell aWidth pixels wide.
    QString TextInCell(int aWidth) const;
    // Draws the first line at aRect's top + 2, or with aVCenter centred in aRect, and the
    // others below it; without aVCenter a line that would pass aRect's bottom is not
    // drawn, with it a single line wider than aRect is elided as in DrawInCell. Clipped to
    // aRect. Returns the x position after the last character drawn.
    int DrawLines(QPainter& aPainter, const QRect& aRect, bool aVCenter) const;

private:
    bool NeedsEliding(int aWidth) const;
    const QTextLayout& ElidedTo(int aWidth) const;

    QTextLayout FLayout;
    QSizeF FSize;
    // The last elided form; the cells of a column share their width.
    mutable std::unique_ptr<QTextLayout> FElided;
    mutable int FElidedWidth = -1;
};
