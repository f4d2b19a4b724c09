/*
 * Tests how markup is drawn in tree cells by looking at rendered pixels. MakeView shows a tree,
 * Grab turns its viewport into an image, and InkColumns reduces a cell to the columns that hold
 * dark pixels, which are then compared between views or with font metrics. Where a cell should
 * look like plain text, a view with the default delegate gives the reference. The last test builds
 * its own views for a painter that becomes the view's delegate and asks a support object for the
 * markup.
 */
#include "toolkit/ZoHtmlItemDelegate.h"
#include "toolkit/ZoHtmlVirtualTreePainter.h"
#include "toolkit/ZoUiUtils.h"

#include <QApplication>
#include <QImage>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Columns of aImage inside aRect with a pixel darker than the lightest one there by a
// margin: where text was drawn, whatever the background.
QList<int> InkColumns(const QImage& aImage, const QRect& aRect, int aMaxGray = 128)
{
    // The limit is fixed: a pixel counts when its grey value is below aMaxGray. Columns are added
    // from left to right, so first() and last() are the two ends of the text.
    QList<int> columns;
    for (int x = aRect.left(); x <= aRect.right(); ++x)
        for (int y = aRect.top(); y <= aRect.bottom(); ++y)
            if (qGray(aImage.pixel(x, y)) < aMaxGray) {
                // One dark pixel is enough, and leaving the inner loop keeps a column from being
                // listed twice.
                columns.append(x);
                break;
            }
    return columns;
}

class HtmlCellsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString& text : FTexts)
            FModel.appendRow(new QStandardItem(text));
    }

    // A view of the model's first column, shown so that the style lays the rows out.
    std::unique_ptr<QTreeView> MakeView(QAbstractItemModel* aModel)
    {
        auto view = std::make_unique<QTreeView>();
        view->setHeaderHidden(true);
        view->setRootIsDecorated(false);
        view->setUniformRowHeights(true);
        view->setModel(aModel);
        view->resize(320, 200);
        view->show();
        // Lets the pending show and layout events run before a test asks for cell rectangles or
        // pixels.
        QApplication::processEvents();
        return view;
    }

    // visualRect() gives viewport coordinates, so grabbing the viewport alone lets cell rectangles
    // be used on the image unchanged.
    static QImage Grab(QTreeView& aView) { return aView.viewport()->grab().toImage(); }

    // The second literal is split because a hex escape takes every hex digit that follows, and the
    // "e" would be read as one.
    QStringList FTexts{QStringLiteral("a<b>c.html"),
                       QString::fromUtf8("x\xF0\x9F\x98\x80"
                                         "e\xCC\x81.txt"),
                       QStringLiteral("it's & \"q\".css")};
    QStandardItemModel FModel;
};

TEST_F(HtmlCellsTest, EscapedDataShowsExactlyAsPlainText)
{
    // The same names, escaped, in a model whose cells the delegate reads as markup.
    QStandardItemModel escaped;
    for (const QString& text : FTexts)
        escaped.appendRow(new QStandardItem(EscapeHtml(text)));
    auto plainView = MakeView(&FModel);
    auto htmlView = MakeView(&escaped);
    htmlView->setItemDelegate(new TZoHtmlItemDelegate(htmlView.get()));
    const QImage plain = Grab(*plainView);
    const QImage html = Grab(*htmlView);
    for (int row = 0; row < FTexts.size(); ++row) {
        const QRect cell = plainView->visualRect(FModel.index(row, 0));
        // The same rectangle is read from both images, so the two views have to place the row
        // alike.
        ASSERT_EQ(cell, htmlView->visualRect(escaped.index(row, 0)));
        const QList<int> ink = InkColumns(plain, cell);
        // Two empty lists would compare equal, so the reference must show some text first.
        ASSERT_FALSE(ink.isEmpty()) << row;
        EXPECT_EQ(InkColumns(html, cell), ink) << FTexts[row].toStdString();
    }
    // Unescaped, the name would lose its "<b>": the escaping is what keeps it.
    QStandardItemModel raw;
    raw.appendRow(new QStandardItem(FTexts[0]));
    auto rawView = MakeView(&raw);
    rawView->setItemDelegate(new TZoHtmlItemDelegate(rawView.get()));
    const QRect cell = rawView->visualRect(raw.index(0, 0));
    // Here "<b>" is taken as a tag and not drawn, so fewer columns hold ink. One rectangle serves
    // both images because the row is the first in views set up alike.
    EXPECT_LT(InkColumns(Grab(*rawView), cell).size(), InkColumns(plain, cell).size());
}

TEST_F(HtmlCellsTest, CellWithoutMarkupIsDrawnPlain)
{
    auto plainView = MakeView(&FModel);
    auto htmlView = MakeView(&FModel);
    auto* delegate = new TZoHtmlItemDelegate(htmlView.get());
    // Returning false says the cell has no markup. Whole images are compared, so the fallback must
    // match the default drawing in every pixel.
    delegate->SetGetCellHtml([](const QModelIndex&, bool, QString&) { return false; });
    htmlView->setItemDelegate(delegate);
    EXPECT_EQ(Grab(*htmlView), Grab(*plainView));
}

TEST_F(HtmlCellsTest, LongMarkupIsElidedInsideItsCell)
{
    QStandardItemModel model;
    // Sixty bold letters are far wider than the 120 pixels the view is resized to below.
    model.appendRow(new QStandardItem(QStringLiteral("<b>") + QString(60, QLatin1Char('w')) +
                                      QStringLiteral("</b>")));
    model.appendRow(new QStandardItem(QStringLiteral("next")));
    auto view = MakeView(&model);
    view->setItemDelegate(new TZoHtmlItemDelegate(view.get()));
    view->resize(120, 200);
    QApplication::processEvents();
    const QImage image = Grab(*view);
    const QRect cell = view->visualRect(model.index(0, 0));
    const QRect below = view->visualRect(model.index(1, 0));
    ASSERT_LE(cell.right(), image.width() - 1);
    // Scans the full image width and not just the cell, so that text running past the cell's right
    // edge would be found.
    const QList<int> ink = InkColumns(image, QRect(0, cell.top(), image.width(), cell.height()));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.last(), cell.right());
    // The row below shows only its own text, nothing of the long one.
    const QList<int> belowInk = InkColumns(image, below);
    ASSERT_FALSE(belowInk.isEmpty());
    // Remains of the long row could widen the span of ink beyond the width of "next"; the 2 pixels
    // are slack.
    EXPECT_LT(belowInk.last() - belowInk.first(),
              QFontMetrics(view->font()).horizontalAdvance(QStringLiteral("next")) + 2);
}

TEST_F(HtmlCellsTest, SelectedCellTakesTheHighlightedTextColour)
{
    auto view = MakeView(&FModel);
    view->setItemDelegate(new TZoHtmlItemDelegate(view.get()));
    view->setCurrentIndex(FModel.index(0, 0));
    // The colours of a selection can depend on whether the window is active, so it is activated
    // before the grab.
    view->activateWindow();
    QApplication::processEvents();
    const QImage image = Grab(*view);
    const QRect cell = view->visualRect(FModel.index(0, 0));
    // Nothing in the selected cell is as dark as text on a plain row.
    EXPECT_TRUE(InkColumns(image, cell, 40).isEmpty());
    // Shows that the limit of 40 means something: text on an unselected row does get darker than
    // that.
    EXPECT_FALSE(InkColumns(Grab(*view), view->visualRect(FModel.index(1, 0)), 40).isEmpty());
}

// Supplies markup for row 0 and reports other rows as unhandled, so one view shows both a styled
// cell and a default one.
class TGreyFolderSupport final : public IHtmlTreePainterSupport
{
public:
    void GetNodeHtmlText(const QModelIndex& aNode, QString& aHtmlText, bool aForDrawing,
                         bool& aHandled) override
    {
        aHandled = aNode.row() == 0;
        if (aHandled)
            aHtmlText = QStringLiteral("<span class=\"grayText\">&#47;img&#47;</span>a.png");
    }
};

TEST(ZoHtmlVirtualTreePainter, DrawsClassStylesAndLeavesUnhandledCellsPlain)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("/img/a.png")));
    model.appendRow(new QStandardItem(QStringLiteral("/img/b.png")));
    QTreeView view;
    view.setHeaderHidden(true);
    view.setRootIsDecorated(false);
    view.setModel(&model);
    view.resize(320, 200);
    view.show();
    TGreyFolderSupport support;
    // The painter and the measuring font below share this size, so that the computed split falls
    // where the file name begins.
    const int px = 14;
    auto* painter = new TZoHtmlVirtualTreePainter(
        &view, &support, px, QStringLiteral(".grayText {\r\n  color: gray; \r\n} "));
    EXPECT_EQ(view.itemDelegate(), painter);
    // A view does not take ownership of its delegate; being its parent is what makes the view
    // delete it.
    EXPECT_EQ(painter->parent(), &view);
    QApplication::processEvents();
    const QImage image = view.viewport()->grab().toImage();

    QFont font(view.font().family());
    font.setPixelSize(px);
    const int folderWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("/img/"));
    const QRect cell = view.visualRect(model.index(0, 0));
    // CSS gray has the value 128 and would fail the default test of "below 128", so the limit is
    // raised to 200 to catch the folder part.
    const QList<int> ink = InkColumns(image, cell, 200);
    ASSERT_FALSE(ink.isEmpty());
    // Counted from the first ink and not from the cell's edge, so the cell's left margin does not
    // shift the split.
    const int split = ink.first() + folderWidth;
    // Gives the lowest grey value in the columns from aFrom up to but not including aTo; an empty
    // range gives 255.
    const auto darkest = [&](int aFrom, int aTo) {
        int gray = 255;
        for (int x = aFrom; x < aTo; ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                gray = std::min(gray, qGray(image.pixel(x, y)));
        return gray;
    };
    // A column on each side of the split is skipped, as smoothed edges of grey and black may meet
    // there. The bounds 100 and 80 lie on either side of a gap, so one shade cannot pass as both.
    EXPECT_GE(darkest(ink.first(), split - 1), 100) << "the folder is grey";
    EXPECT_LT(darkest(split + 1, ink.last() + 1), 80) << "the name is not";

    // The unhandled row is the default drawing of its text.
    QTreeView plainView;
    // Must be set up like the first view, because the rectangle of its second row is used on both
    // images.
    plainView.setHeaderHidden(true);
    plainView.setRootIsDecorated(false);
    plainView.setModel(&model);
    plainView.resize(320, 200);
    plainView.show();
    QApplication::processEvents();
    const QRect second = view.visualRect(model.index(1, 0));
    EXPECT_EQ(InkColumns(image, second),
              InkColumns(plainView.viewport()->grab().toImage(), second));
}

} // namespace
