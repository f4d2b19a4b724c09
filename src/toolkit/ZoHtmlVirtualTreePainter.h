#pragma once
// Draws the cells of a tree or list as HTML with CSS, for the windows that show, say, a
// file name with its folder in grey. The owner gives each cell's markup through
// IHtmlTreePainterSupport; a cell it does not handle is drawn as plain text.

#include "toolkit/ZoHtmlItemDelegate.h"

#include <QString>

class QAbstractItemView;
class QModelIndex;

class IHtmlTreePainterSupport
{
public:
    virtual ~IHtmlTreePainterSupport() = default;
    // aHtmlText: the markup of the cell at aNode (its column is aNode's), data escaped with
    // EscapeHtml. aForDrawing is false when the text is wanted for measuring. aHandled
    // false: the view draws the cell as plain text.
    virtual void GetNodeHtmlText(const QModelIndex& aNode, QString& aHtmlText, bool aForDrawing,
                                 bool& aHandled) = 0;

protected:
    IHtmlTreePainterSupport() = default;
    Q_DISABLE_COPY_MOVE(IHtmlTreePainterSupport)
};

class TZoHtmlVirtualTreePainter : public TZoHtmlItemDelegate
{
    Q_OBJECT
public:
    // Installs itself as aTreeView's item delegate, replacing any it had, and is owned by
    // it. The markup is drawn in aTreeView's font family at aDefaultFontSizeInPxForHtml
    // pixels with aCssStyles as the default style sheet, without wrapping. aTreeParentForm
    // must outlive the view.
    TZoHtmlVirtualTreePainter(QAbstractItemView* aTreeView,
                              IHtmlTreePainterSupport* aTreeParentForm,
                              int aDefaultFontSizeInPxForHtml, const QString& aCssStyles);
};
