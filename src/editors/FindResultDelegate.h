// Draws the find window's result rows as small HTML (bold matches, grey folders) with
// DrawSimpleHtmlText; the markup of a row comes from the window, escaped there.
#pragma once

#include "toolkit/ZoStringTreeNodeStore.h"

#include <QStyledItemDelegate>

#include <functional>

class TzoStringTree;

class TZoFindResultDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using TRowHtml = std::function<QString(TZoNodeId aNode)>;

    TZoFindResultDelegate(TzoStringTree* aTree, TRowHtml aRowHtml);

    void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
               const QModelIndex& aIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;

private:
    TzoStringTree* FTree;
    TRowHtml FRowHtml;
};
