/*
 * Paints a result row in two passes: the style draws an item without text, then the row's HTML,
 * fetched through the callback on each paint, goes into the rectangle the style reserves for text.
 * No markup is kept here, so a repaint shows the current results.
 */
#include "editors/FindResultDelegate.h"

#include "toolkit/ZoStringTree.h"
#include "toolkit/ZoUiUtils.h"

#include <QApplication>
#include <QPainter>

// The tree is also the parent, so it deletes the delegate and FTree stays valid.
TZoFindResultDelegate::TZoFindResultDelegate(TzoStringTree* aTree, TRowHtml aRowHtml)
    : QStyledItemDelegate(aTree), FTree(aTree), FRowHtml(std::move(aRowHtml))
{}

void TZoFindResultDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                  const QModelIndex& aIndex) const
{
    QStyleOptionViewItem option = aOption;
    initStyleOption(&option, aIndex);
    // Otherwise the style would draw the plain item text beneath the HTML.
    option.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Background, selection and focus as the style draws them; the text is ours.
    style->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, widget);
    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).adjusted(2, 0, -2, 0);
    aPainter->save();
    const bool selected = option.state & QStyle::State_Selected;
    // The highlight colour keeps the text readable on a selected row.
    aPainter->setPen(option.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText
                                                                     : QPalette::WindowText));
    aPainter->setFont(option.font);
    DrawSimpleHtmlText(*aPainter, textRect, FRowHtml(FTree->NodeAt(aIndex)), /*aVCenter*/ true);
    aPainter->restore();
}

QSize TZoFindResultDelegate::sizeHint(const QStyleOptionViewItem& aOption,
                                      const QModelIndex& aIndex) const
{
    QSize size = QStyledItemDelegate::sizeHint(aOption, aIndex);
    // Rows are at least 20 pixels high, even with a small font.
    size.setHeight(std::max(size.height(), 20));
    return size;
}
