/*
 * Builds an HTML renderer from the view's font family, the size and the style sheet, and hands it
 * to the base delegate with a callback that asks the form for a cell's markup.
 */
#include "toolkit/ZoHtmlVirtualTreePainter.h"

#include "toolkit/ZoHclHtmlRenderer.h"

#include <QAbstractItemView>

namespace {

std::unique_ptr<TZoBaseHtmlRenderer> MakeRenderer(const QAbstractItemView* aTreeView,
                                                  int aFontSizeInPx, const QString& aCssStyles)
{
    auto renderer = std::make_unique<TZoHclHtmlRenderer>(aTreeView->font().family(), aFontSizeInPx);
    renderer->LoadCssFromString(aCssStyles, -1);
    return renderer;
}

} // namespace

TZoHtmlVirtualTreePainter::TZoHtmlVirtualTreePainter(QAbstractItemView* aTreeView,
                                                     IHtmlTreePainterSupport* aTreeParentForm,
                                                     int aDefaultFontSizeInPxForHtml,
                                                     const QString& aCssStyles)
    : TZoHtmlItemDelegate(
          aTreeView, MakeRenderer(aTreeView, aDefaultFontSizeInPxForHtml, aCssStyles),
          [aTreeParentForm](const QModelIndex& aIndex, bool aForDrawing, QString& aHtml) {
              // Starts false, so a form that leaves it untouched gets plain text.
              bool handled = false;
              aTreeParentForm->GetNodeHtmlText(aIndex, aHtml, aForDrawing, handled);
              return handled;
          })
{
    // Qt views do not own a delegate set on them; the parent given to the base does.
    aTreeView->setItemDelegate(this);
}
