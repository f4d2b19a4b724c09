/*
 * Draws and measures item-view cells whose text is markup. paint and sizeHint both start with
 * CellHtml, and when it yields nothing they hand the cell to QStyledItemDelegate. Otherwise the
 * style handles the cell's frame while FRenderer handles the text. That one renderer serves all
 * cells, so ParseHtmlString has to run for the current cell right before the calls that draw or
 * measure the parsed result.
 */
#include "toolkit/ZoHtmlItemDelegate.h"

#include "toolkit/ZoSimpleHtmlRenderer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace {

QStyle* StyleOf(const QStyleOptionViewItem& aOption)
{
    return aOption.widget ? aOption.widget->style() : QApplication::style();
}

// The style's own inset of a cell's text, so that markup and plain cells line up.
int TextMargin(const QStyleOptionViewItem& aOption)
{
    // QCommonStyle insets item text by this metric plus one pixel, and the same sum is used here;
    // a metric of 2 starts the text 3 pixels in.
    return StyleOf(aOption)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, aOption.widget) + 1;
}

} // namespace

TZoHtmlItemDelegate::TZoHtmlItemDelegate(QAbstractItemView* aView)
    : TZoHtmlItemDelegate(aView, std::make_unique<TZoSimpleHtmlRenderer>(), {})
{}

// aRenderer must not be null, since paint and sizeHint use it without a check.
TZoHtmlItemDelegate::TZoHtmlItemDelegate(QAbstractItemView* aView,
                                         std::unique_ptr<TZoBaseHtmlRenderer> aRenderer,
                                         TGetCellHtml aGetCellHtml)
    : QStyledItemDelegate(aView), FRenderer(std::move(aRenderer)),
      FGetCellHtml(std::move(aGetCellHtml))
{}

TZoHtmlItemDelegate::~TZoHtmlItemDelegate() = default;

void TZoHtmlItemDelegate::SetGetCellHtml(TGetCellHtml aGetCellHtml)
{
    // This asks for no repaint or new measuring; a caller that wants the change seen at once has
    // to update the view.
    FGetCellHtml = std::move(aGetCellHtml);
}

bool TZoHtmlItemDelegate::CellHtml(const QModelIndex& aIndex, bool aForDrawing,
                                   QString& aHtml) const
{
    // With a function set, its answer is final: after false or an empty text, DisplayRole is not
    // tried as markup but drawn literally by the base class.
    if (FGetCellHtml)
        return FGetCellHtml(aIndex, aForDrawing, aHtml) && !aHtml.isEmpty();
    aHtml = aIndex.data(Qt::DisplayRole).toString();
    return !aHtml.isEmpty();
}

void TZoHtmlItemDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                const QModelIndex& aIndex) const
{
    QString html;
    if (!CellHtml(aIndex, /*aForDrawing*/ true, html)) {
        QStyledItemDelegate::paint(aPainter, aOption, aIndex);
        return;
    }
    QStyleOptionViewItem opt = aOption;
    // Besides the text and icon this applies the model's font and colours to opt, so opt.font and
    // opt.palette may be read only after it.
    initStyleOption(&opt, aIndex);
    // The style draws everything but the text: background, selection, focus, check, icon.
    opt.text.clear();
    // initStyleOption sets this flag only for cells with display data, but FGetCellHtml can supply
    // markup for a cell that has none, and the style reserves text space by this flag.
    opt.features |= QStyleOptionViewItem::HasDisplay;
    QStyle* style = StyleOf(opt);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, aPainter, opt.widget);
    const int margin = TextMargin(opt);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget)
                               .adjusted(margin, 0, -margin, 0);

    // Disabled is tested first, so a disabled cell looks disabled in an active window too.
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    const QPalette::ColorRole role =
        (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    // The view's painter goes on to other cells, so the pen and font set here must not outlive
    // this one.
    aPainter->save();
    aPainter->setPen(opt.palette.color(group, role));
    aPainter->setFont(opt.font);
    FRenderer->ParseHtmlString(html, /*aUsePreviousTextIfTheSame*/ true);
    FRenderer->DrawParsedHtml(*aPainter, textRect);
    aPainter->restore();
}

QSize TZoHtmlItemDelegate::sizeHint(const QStyleOptionViewItem& aOption,
                                    const QModelIndex& aIndex) const
{
    QString html;
    if (!CellHtml(aIndex, /*aForDrawing*/ false, html))
        return QStyledItemDelegate::sizeHint(aOption, aIndex);
    QStyleOptionViewItem opt = aOption;
    initStyleOption(&opt, aIndex);
    FRenderer->ParseHtmlString(html, /*aUsePreviousTextIfTheSame*/ true);
    const QSize text = FRenderer->ParsedSize(opt.font);
    // The style's size of the cell with the drawn text, widened or narrowed by what the
    // markup's fonts make of it.
    opt.text = FRenderer->ParsedText();
    opt.features |= QStyleOptionViewItem::HasDisplay;
    QSize size = StyleOf(opt)->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), opt.widget);
    const int plainWidth = opt.fontMetrics.horizontalAdvance(opt.text);
    // Swaps the plain text's width for the markup's and keeps the rest, such as icon and margins:
    // a style width of 60 with plain text of 40 and markup of 50 gives 70.
    size.setWidth(std::max(0, size.width() + text.width() - plainWidth));
    // The height only grows, so small markup cannot squeeze the icon or check box.
    size.setHeight(std::max(size.height(), text.height()));
    return size;
}
