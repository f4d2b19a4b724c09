// Repainting a screen of 40 list rows, each a file path with its folder grey and its name
// plain, as the file chooser shows them. Peers in the same run:
//   plain     - the same paths as plain text through QStyledItemDelegate (the bar: HTML
//               cells within 1.5x of it);
//   document  - the common recipe, QTextDocument setHtml + drawContents for every cell
//               (the bar: HTML cells at least 2x faster);
//   css/simple - TZoHtmlVirtualTreePainter (class rules through QTextDocument, parsed
//               once) and TZoHtmlItemDelegate (the simple tag set from DisplayRole);
//   *_cold    - every row new (scrolling through a long list), so each cell is parsed.
// "cells" paints the 40 cells through the delegate; "view" repaints a whole QTreeView
// showing 40 rows.

#include "toolkit/ZoHtmlItemDelegate.h"
#include "toolkit/ZoHtmlVirtualTreePainter.h"
#include "toolkit/ZoUiUtils.h"
#include "../support/WidgetBenchMain.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int KRows = 40;
const QString KGrayTextCss = QStringLiteral(".grayText { \r\n  color: gray; \r\n} ");

// Paths shaped like a site's files: a few folder levels and a name.
QStringList MakePaths(int aCount, int aSeed)
{
    static const char* const folders[] = {"src",    "img",    "css",   "js",     "lib",
                                          "vendor", "assets", "pages", "icons",  "fonts",
                                          "docs",   "blog",   "2024",  "themes", "partials"};
    static const char* const names[] = {"index", "style",    "main",    "app",
                                        "logo",  "header",   "footer",  "jquery.min",
                                        "reset", "about-us", "contact", "photo_001"};
    static const char* const exts[] = {".html", ".css", ".js", ".png", ".svg", ".woff2"};
    QStringList paths;
    unsigned state = 2166136261u ^ unsigned(aSeed);
    const auto next = [&] { return (state = state * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < aCount; ++i) {
        QString path;
        for (int depth = 1 + int(next() % 4); depth > 0; --depth)
            path += QLatin1Char('/') + QLatin1String(folders[next() % std::size(folders)]);
        path += QLatin1Char('/') + QLatin1String(names[next() % std::size(names)]) +
                QString::number(i) + QLatin1String(exts[next() % std::size(exts)]);
        paths.append(path);
    }
    return paths;
}

QString CssCellHtml(const QString& aPath)
{
    const qsizetype cut = aPath.lastIndexOf(QLatin1Char('/')) + 1;
    return QStringLiteral("<span class=\"grayText\">") + EscapeHtml(aPath.left(cut)) +
           QStringLiteral("</span>") + EscapeHtml(aPath.mid(cut));
}

QString SimpleCellHtml(QString aPath)
{
    FormatPathAsHtml(aPath, /*aGreyFolder*/ true, /*aBoldName*/ false, QLatin1Char('/'));
    return aPath;
}

class TCellSupport final : public IHtmlTreePainterSupport
{
public:
    QStringList FHtml;
    void GetNodeHtmlText(const QModelIndex& aNode, QString& aHtmlText, bool,
                         bool& aHandled) override
    {
        aHtmlText = FHtml.at(aNode.row());
        aHandled = true;
    }
};

// The usual way to put HTML in a cell: a document per paint.
class TDocumentPerCellDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QStringList FHtml;

    void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
               const QModelIndex& aIndex) const override
    {
        QStyleOptionViewItem opt = aOption;
        initStyleOption(&opt, aIndex);
        opt.text.clear();
        QStyle* style = opt.widget->style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, aPainter, opt.widget);
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        QTextDocument doc;
        doc.setDefaultFont(opt.font);
        doc.setDocumentMargin(0);
        doc.setDefaultStyleSheet(KGrayTextCss);
        doc.setHtml(FHtml.at(aIndex.row()));
        aPainter->save();
        aPainter->translate(textRect.left(),
                            textRect.top() + (textRect.height() - doc.size().height()) / 2);
        doc.drawContents(aPainter, QRectF(0, 0, textRect.width(), textRect.height()));
        aPainter->restore();
    }
};

enum TKind
{
    kPlain,
    kDocument,
    kCss,
    kSimple
};

// A view over KRows * aPages rows of paths, with the delegate of aKind.
struct TScreen
{
    QStandardItemModel Model;
    TCellSupport Support;
    QTreeView View;
    QAbstractItemDelegate* Delegate = nullptr;
    int RowHeight = 0;

    TScreen(TKind aKind, int aPages)
    {
        const QStringList paths = MakePaths(KRows * aPages, 7);
        QStringList css;
        for (const QString& path : paths) {
            css.append(CssCellHtml(path));
            Model.appendRow(new QStandardItem(aKind == kSimple ? SimpleCellHtml(path) : path));
        }
        View.setHeaderHidden(true);
        View.setRootIsDecorated(false);
        View.setUniformRowHeights(true);
        View.setModel(&Model);
        Support.FHtml = css;
        if (aKind == kCss) {
            Delegate = new TZoHtmlVirtualTreePainter(&View, &Support, 13, KGrayTextCss);
        } else if (aKind == kSimple) {
            View.setItemDelegate(Delegate = new TZoHtmlItemDelegate(&View));
        } else if (aKind == kDocument) {
            auto* d = new TDocumentPerCellDelegate(&View);
            d->FHtml = css;
            View.setItemDelegate(Delegate = d);
        } else {
            Delegate = View.itemDelegate();
        }
        RowHeight = View.sizeHintForRow(0);
        View.resize(420, RowHeight * KRows + 2 * View.frameWidth());
        View.show();
        QApplication::processEvents();
    }

    // Paints rows [aFirst, aFirst + KRows) through the delegate, as the view would.
    void PaintCells(QPainter& aPainter, int aFirst)
    {
        QStyleOptionViewItem option;
        option.initFrom(View.viewport());
        option.widget = &View;
        option.state |= QStyle::State_Active | QStyle::State_Enabled;
        option.font = View.font();
        option.fontMetrics = QFontMetrics(option.font);
        option.decorationSize = View.iconSize().isValid() ? View.iconSize() : QSize(16, 16);
        for (int i = 0; i < KRows; ++i) {
            option.rect = QRect(0, i * RowHeight, View.viewport()->width(), RowHeight);
            Delegate->paint(&aPainter, option, Model.index(aFirst + i, 0));
        }
    }
};

void BM_Cells(benchmark::State& aState)
{
    const auto kind = TKind(aState.range(0));
    const bool cold = aState.range(1) != 0;
    // Cold runs page through more rows than any cache keeps.
    const int pages = cold ? 64 : 1;
    TScreen screen(kind, pages);
    QImage image(screen.View.viewport()->width(), screen.RowHeight * KRows,
                 QImage::Format_ARGB32_Premultiplied);
    int page = 0;
    for (auto _ : aState) {
        QPainter painter(&image);
        screen.PaintCells(painter, (page++ % pages) * KRows);
    }
    aState.counters["rows"] = KRows;
    aState.counters["us_per_row"] = benchmark::Counter(
        double(KRows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_View(benchmark::State& aState)
{
    TScreen screen(TKind(aState.range(0)), 1);
    QImage image(screen.View.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : aState)
        screen.View.viewport()->render(&image);
}

} // namespace

// kind: 0 plain, 1 document per cell, 2 css painter, 3 simple delegate; cold: every row new.
BENCHMARK(BM_Cells)
    ->ArgNames({"kind", "cold"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_View)->ArgName("kind")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
