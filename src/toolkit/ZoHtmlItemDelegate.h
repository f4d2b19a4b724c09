#pragma once
// An item-view delegate for cells whose text is a small piece of HTML. The style draws
// each cell's background, selection, focus frame, check box and icon as for any cell; the
// markup is then drawn in the text area on one line, vertically centred, clipped and
// elided ("…") to the cell, never cutting an emoji or a letter from its accents. Parsed
// snippets stay in a small LRU, so repainting a screen parses nothing.
//
// The markup is the owner's: every piece of data in it must have gone through EscapeHtml
// (ZoUiUtils.h) first, or a file named "a<b>c.html" shows as "ac.html" with a bold "c".
// UI thread only.

#include "toolkit/ZoBaseHtmlRenderer.h"

#include <QStyledItemDelegate>

#include <functional>
#include <memory>

class QAbstractItemView;

class TZoHtmlItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The markup of the cell at aIndex. aForDrawing is false when the text is wanted for
    // measuring. False, or an empty text, and the cell is drawn as plain text.
    using TGetCellHtml =
        std::function<bool(const QModelIndex& aIndex, bool aForDrawing, QString& aHtml)>;

    // Each cell's DisplayRole text read as markup of DrawSimpleHtmlText's tags (<b>, <i>,
    // <u>, <s>, <font color=...>, entities; see ZoHtmlSnippet.h), in the cell's font.
    // Owned by aView (its parent); install it with setItemDelegate or
    // setItemDelegateForColumn.
    explicit TZoHtmlItemDelegate(QAbstractItemView* aView);
    // The markup from aGetCellHtml, drawn by aRenderer.
    TZoHtmlItemDelegate(QAbstractItemView* aView, std::unique_ptr<TZoBaseHtmlRenderer> aRenderer,
                        TGetCellHtml aGetCellHtml);
    ~TZoHtmlItemDelegate() override;

    // Replaces where the markup comes from; an empty function restores DisplayRole.
    void SetGetCellHtml(TGetCellHtml aGetCellHtml);

    void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
               const QModelIndex& aIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;

private:
    bool CellHtml(const QModelIndex& aIndex, bool aForDrawing, QString& aHtml) const;

    // Parsing fills the renderer's cache, so drawing from a const paint changes it.
    std::unique_ptr<TZoBaseHtmlRenderer> FRenderer;
    TGetCellHtml FGetCellHtml;
};
