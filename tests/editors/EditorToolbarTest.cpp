// "Edit in Popup" on a real HTML editor's toolbar: enabled while the caret is in an element
// a node editor edits (it follows the caret and a fresh parse), its caption flashing each
// time it turns enabled, and shared with the context menu.
#include "editors/EditorToolbar.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/ImageNodeEditor.h"
#include "editors/NodeEditorMgr.h"
#include "editors/ZoCodeEditor.h"
#include "support/EventLoopTestHelpers.h"
#include "toolkit/ZoAnimationUtils.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

class EditorToolbarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TZoAnimationUtils::SetTimeScale(0.05);
        FRegistry.RegisterEditorClass(FKind);
        TEditorServices services;
        services.NodeEditors = [this] { return &FRegistry; };
        FEditor = std::make_unique<TfraHtmlEditor>(nullptr, nullptr, QString(), services);
        FEditor->resize(600, 400);
        FEditor->show();
    }
    void TearDown() override
    {
        FEditor.reset();
        TZoAnimationUtils::SetTimeScale(1.0);
    }

    QToolButton* Button() const { return FEditor->Toolbar().PopupEditorButton(); }
    QAction* Action() const { return Button()->defaultAction(); }
    void CaretAt(int aCharPos) { FEditor->Editor()->SetSel_CharPos(aCharPos, aCharPos, false); }

    THtmlImgNodeEditorClass FKind{TImageEditorServices{}};
    TNodeEditorMgr FRegistry;
    std::unique_ptr<TfraHtmlEditor> FEditor;
};

} // namespace

TEST_F(EditorToolbarTest, EditInPopupIsEnabledOnAnImgAndFlashesEachTimeItTurnsEnabled)
{
    ASSERT_EQ(Button()->objectName(), QStringLiteral("btnShowPopupEditor"));
    ASSERT_TRUE(Button()->isVisible());
    EXPECT_EQ(Action()->text(), QStringLiteral("Edit in Popup"));
    EXPECT_FALSE(Action()->isEnabled()) << "enabled before there is any text";
    EXPECT_TRUE(FEditor->Editor()->findChild<QMenu*>()->actions().contains(Action()))
        << "not in the context menu";

    // é€😀 before the tags: the caret is counted in characters.
    FEditor->SetEditorText(QStringLiteral("<p>é€😀</p><img src=\"a.png\">"), true);
    FEditor->TryStartParserThread(-1);
    const int inImg = int(QStringLiteral("<p>é€😀</p><im").size());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CaretAt(1);
        ASSERT_TRUE(WaitUntil([&] { return !Action()->isEnabled(); })) << "enabled in <p>";
        TZoAnimationUtils::FinishFontColor(Button());
        CaretAt(inImg);
        ASSERT_TRUE(WaitUntil([&] { return Action()->isEnabled(); })) << "not enabled in <img>";
        EXPECT_TRUE(TZoAnimationUtils::IsFlashing(Button()));
    }
    TZoAnimationUtils::FinishFontColor(Button());

    // A caret move within the same element keeps it enabled and does not flash again.
    CaretAt(inImg + 2);
    ASSERT_TRUE(WaitUntilSettled());
    EXPECT_TRUE(Action()->isEnabled());
    EXPECT_FALSE(TZoAnimationUtils::IsFlashing(Button()));
}
