/*
 * Feeds the pane of applied CSS styles with JSON and checks its rows, the labels that draw them
 * and what a click on one sets off. Each rule becomes a selector row, a row for each declaration
 * and a closing row, and row i is drawn by label i of a pool that is reused from one element to
 * the next. A click sends the row's data over the shared event bus, where a style sheet editor can
 * pick it up and select the declaration.
 */
#include "preview/HtmlNodePropsFrame.h"

#include "editors/CssEditorFrame.h"
#include "editors/ZoCodeEditor.h"

#include "foundation/VaAppEvents.h"
#include "foundation/VaEventBus.h"
#include "preview/panes/FakeWebPreview.h"
#include "support/EventLoopTestHelpers.h"
#include "toolkit/ZoHtmlLabel.h"

#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// aRules rules of one declaration each: three rows a rule.
QString Rules(int aRules)
{
    QString json = QStringLiteral("[");
    for (int i = 0; i < aRules; ++i) {
        if (i)
            json += QLatin1Char(',');
        // One arg() call fills both places of %1, so rule 7 has the selector .r7 and the index 7.
        json +=
            QStringLiteral(
                R"({"selector":".r%1","properties":{"color":{"value":"red","status":"active"}},"inheritance":"","href":"file:///s/a.css","xmedia":"","index":%1})")
                .arg(i);
    }
    return json + QLatin1Char(']');
}

// Counts labels that are not hidden, relative to the pane. Those scrolled out of view count too,
// so 60 rows give 60 however few fit the height.
int VisibleLabels(const TfraHtmlNodeProps& aPane)
{
    int visible = 0;
    for (int i = 0; i < aPane.LabelPoolSize(); ++i)
        visible += aPane.RowLabel(i)->isVisibleTo(&aPane) ? 1 : 0;
    return visible;
}

class HtmlNodePropsFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPane = std::make_unique<TfraHtmlNodeProps>(&FPreview, nullptr);
        FPane->resize(300, 400);
        FPane->show();
        // The first labels may come only once the event loop runs after show(), and the tests need
        // them before they touch a row.
        ASSERT_TRUE(WaitUntil([&] { return FPane->LabelPoolSize() > 0; }));
    }

    TFakeWebPreview FPreview;
    std::unique_ptr<TfraHtmlNodeProps> FPane;
};

TEST_F(HtmlNodePropsFrame, PoolGrowsToTheRowsAndNeverShrinks)
{
    EXPECT_EQ(FPane->LabelPoolSize(), TfraHtmlNodeProps::InitialLabelCount);
    EXPECT_EQ(VisibleLabels(*FPane), 0);

    FPane->ShowAppliedCssStyles(Rules(20)); // 60 rows
    EXPECT_EQ(FPane->Rows().size(), 60u);
    EXPECT_EQ(FPane->LabelPoolSize(), 60);
    EXPECT_EQ(VisibleLabels(*FPane), 60);

    FPane->ShowAppliedCssStyles(Rules(3)); // 9 rows
    // The pool keeps its 60 labels for 9 rows and hides the other 51, so its size says nothing
    // about how many rows are shown.
    EXPECT_EQ(FPane->LabelPoolSize(), 60);
    EXPECT_EQ(VisibleLabels(*FPane), 9);

    FPane->ShowAppliedCssStyles(QStringLiteral("[]"));
    EXPECT_EQ(VisibleLabels(*FPane), 0);
    // Text that does not parse leaves no rows, just like an empty array.
    FPane->ShowAppliedCssStyles(QStringLiteral("not json"));
    EXPECT_EQ(VisibleLabels(*FPane), 0);
}

TEST_F(HtmlNodePropsFrame, RowsLieOneUnderAnotherAcrossTheBox)
{
    FPane->ShowAppliedCssStyles(Rules(2));
    const int width = FPane->ScrollBox()->viewport()->width();
    for (int i = 0; i < 6; ++i) {
        const QRect r = FPane->RowLabel(i)->geometry();
        // A margin of 3 on both sides explains the width less 6. Row 2, for example, starts at 3 +
        // 2 * RowHeight.
        EXPECT_EQ(r, QRect(3, 3 + i * TfraHtmlNodeProps::RowHeight, width - 6,
                           TfraHtmlNodeProps::RowHeight))
            << i;
    }
    FPane->resize(500, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(FPane->RowLabel(0)->width(), FPane->ScrollBox()->viewport()->width() - 6);
    // The id comes from the fake preview's Selected.
    EXPECT_EQ(FPane->Rows().front().HtmlNodeId, 42);
}

TEST_F(HtmlNodePropsFrame, ClickPostsACopyOfTheRow)
{
    std::vector<TCSSInfoItem> posted;
    QObject subscriber;
    TVaEventBus::Default().Subscribe<TEventNeedLocateCSS>(
        &subscriber, [&](const TEventNeedLocateCSS& aEvent) {
            // Copied at once, because the next call empties the pane's rows. An event that only
            // referred to the clicked row would dangle from there on.
            posted.push_back(aEvent.CssInfo());
            // The pane shows another element while the event is handled.
            FPane->ShowAppliedCssStyles(QStringLiteral("[]"));
        });
    FPane->ShowAppliedCssStyles(Rules(2));
    // Rows 0 to 2 belong to the first rule and row 3 is the second selector, so row 4 is its color
    // declaration. It is copied before the click for the same reason as in the handler.
    const TCSSInfoItem declaration = FPane->Rows().at(4);
    QTest::mouseClick(FPane->RowLabel(4), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], declaration);
    EXPECT_EQ(posted[0].AttrName, QStringLiteral("color"));

    // A label past the rows holds none.
    QTest::mouseClick(FPane->RowLabel(4), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(posted.size(), 1u);
    // The handler refers to locals of this test, so it has to leave the shared bus before they go.
    TVaEventBus::Default().Unregister(&subscriber);
}

TEST_F(HtmlNodePropsFrame, ALongRowIsReadByScrollingSidewaysShiftWheelToo)
{
    // At 122 characters the selector is wider than the 300 pixel pane, which forces sideways
    // scrolling.
    const QString selector = QStringLiteral(".a") + QString(120, QLatin1Char('b'));
    FPane->ShowAppliedCssStyles(
        QStringLiteral(R"([{"selector":"%1","properties":{"color":{"value":"red","status":"active"}},"inheritance":"","href":"file:///s/a.css","xmedia":""}])")
            .arg(selector));
    QCoreApplication::processEvents();
    QScrollArea* box = FPane->ScrollBox();
    TZoHtmlLabel* row = FPane->RowLabel(0);
    // The whole line is drawn, and the box scrolls to it.
    EXPECT_GE(row->width(), row->sizeHint().width());
    EXPECT_GT(row->width(), box->viewport()->width());
    QScrollBar* bar = box->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    // Every row is as wide as the widest, so the rows move together.
    EXPECT_EQ(FPane->RowLabel(1)->width(), row->width());

    const QPoint at(10, 10);
    // An angle of -120 is one wheel notch towards the user. It is a vertical turn, and Shift makes
    // it move the horizontal bar while the vertical one stays at 0.
    QWheelEvent towardsUser(at, box->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                            Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box->viewport(), &towardsUser);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(box->verticalScrollBar()->value(), 0);
    // The row itself must move, not just the bar: its left edge starts at the margin of 3 and
    // shifts left by the bar's value.
    EXPECT_EQ(row->mapTo(box->viewport(), QPoint(0, 0)).x(), 3 - bar->value());
}

TEST_F(HtmlNodePropsFrame, AClickOnARowSelectsItsDeclarationInTheSheetsEditor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("site.css"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The comment's é, € and 😀 take 2, 3 and 4 bytes in UTF-8 but fewer UTF-16 units, so mixing up
    // byte and character positions would select the wrong text.
    file.write("/* é€😀 */\n.btn { color: red; padding: 4px 8px }\n");
    file.close();
    TfraCssEditor editor(nullptr, nullptr, QString(), TEditorServices{});
    editor.resize(400, 300);
    editor.show();
    // Waits for the parser, so that the sheet's rules are known before the click asks for one.
    ASSERT_TRUE(editor.LoadFromFile(path, false, false, /*aStartParserThreadAndWait*/ true));
    // Starts with nothing selected, so the selection checked at the end must come from the click.
    editor.Editor()->SetSel_CharPos(0, 0, false);

    // The page names the sheet by a path written another way than the editor's.
    const QString href = QStringLiteral("file://") + dir.path() + QStringLiteral("/./site.css");
    FPane->ShowAppliedCssStyles(
        QStringLiteral(R"([{"selector":".btn","properties":{"color":{"value":"red","status":"active"},"padding":{"value":"4px 8px","status":"active"}},"inheritance":"","href":"%1","xmedia":""}])")
            .arg(href));
    ASSERT_EQ(FPane->Rows().at(2).AttrName, QStringLiteral("padding"));
    QTest::mouseClick(FPane->RowLabel(2), Qt::LeftButton, {}, QPoint(5, 5));
    // The value 4px 8px begins with 4, and just that number is selected, not the whole value.
    EXPECT_EQ(editor.Editor()->GetSelText(), QStringLiteral("4"));
}

} // namespace
