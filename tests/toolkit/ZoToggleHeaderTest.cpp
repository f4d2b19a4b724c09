/*
 * Tests a header that folds its parent pane to a narrow strip and back. The fixture stacks the
 * header above a content widget, names that widget as the one to hide, and records both callbacks
 * as pairs of old and folded width. Folding hides the content and shows an expand control with the
 * caption; clicking that control restores the former width.
 */
#include "toolkit/ZoToggleHeader.h"

#include "toolkit/ZoVerticalLabel.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class ZoToggleHeaderTest : public ::testing::Test
{
protected:
    ZoToggleHeaderTest()
    {
        auto* layout = new QVBoxLayout(&FPane);
        layout->addWidget(FHeader);
        layout->addWidget(FContent);
        FHeader->SetCaption(QStringLiteral("Folder"));
        FHeader->SetHideControlWhenFolded(FContent);
        FHeader->SetOnFolded(
            [this](int aOld, int aFolded) { FFolded.emplace_back(aOld, aFolded); });
        FHeader->SetOnUnfolded(
            [this](int aOld, int aFolded) { FUnfolded.emplace_back(aOld, aFolded); });
        FPane.resize(250, 400);
        FPane.show();
    }

    QWidget FPane;
    // Both widgets take the pane as parent and are deleted by it, so FPane has to be declared, and
    // thus built, before them.
    TZoToggleHeader* FHeader = new TZoToggleHeader(&FPane);
    QWidget* FContent = new QWidget(&FPane);
    std::vector<std::pair<int, int>> FFolded;
    std::vector<std::pair<int, int>> FUnfolded;
};

TEST_F(ZoToggleHeaderTest, FoldAndUnfoldGiveThePaneItsFormerWidthBack)
{
    // The second call finds the pane already folded. Had it taken effect, 30 would be stored as
    // the former width.
    FHeader->FoldParent();
    FHeader->FoldParent();
    EXPECT_TRUE(FHeader->IsFolded());
    EXPECT_EQ(FPane.width(), 30);
    EXPECT_TRUE(FContent->isHidden());
    ASSERT_NE(FHeader->ExpandControl(), nullptr);
    EXPECT_TRUE(FHeader->ExpandControl()->isVisible());
    EXPECT_EQ(FHeader->ExpandControl()->Caption(), QStringLiteral("Folder"));

    // Raising the signal directly tests the connection without depending on where the control
    // lies.
    emit FHeader->ExpandControl()->clicked();
    EXPECT_FALSE(FHeader->IsFolded());
    EXPECT_EQ(FPane.width(), 250);
    EXPECT_FALSE(FContent->isHidden());
    EXPECT_TRUE(FHeader->ExpandControl()->isHidden());
    EXPECT_EQ(FFolded, (std::vector<std::pair<int, int>>{{250, 30}})) << "folding twice folds once";
    EXPECT_EQ(FUnfolded, (std::vector<std::pair<int, int>>{{250, 30}}));

    auto* fold = FHeader->findChild<QLabel*>(QStringLiteral("btnFold"));
    ASSERT_NE(fold, nullptr);
    // The release alone is sent, with no press before it, and must be enough to toggle the pane.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), fold->mapToGlobal(QPointF(2, 2)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(fold, &release);
    EXPECT_TRUE(FHeader->IsFolded()) << "the fold mark toggles";
    EXPECT_EQ(fold->text(), QStringLiteral(">>"));
}

TEST_F(ZoToggleHeaderTest, ControlOnAnotherParentIsRefusedAndNothingFolds)
{
    // Declared before its child, so the child is destroyed first and not deleted a second time by
    // its parent.
    QWidget elsewhere;
    QWidget stranger(&elsewhere);
    FHeader->SetHideControlWhenFolded(&stranger);
    EXPECT_EQ(FHeader->HideControlWhenFolded(), FContent) << "only a sibling is taken";
    // Null is accepted, unlike a stranger, and takes the content away; with nothing to hide,
    // FoldParent leaves the width alone and calls no one.
    FHeader->SetHideControlWhenFolded(nullptr);
    FHeader->FoldParent();
    EXPECT_FALSE(FHeader->IsFolded());
    EXPECT_EQ(FPane.width(), 250);
    EXPECT_TRUE(FFolded.empty());
}

} // namespace
