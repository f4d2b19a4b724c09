// The node-editor registry over fake kinds, and a code editor handing the token at its
// caret to a node editor that reports new text twice and is then cancelled.
#include "editors/NodeEditorMgr.h"
#include "editors/BaseNodeEditorForm.h"
#include "editors/CssEditorFrame.h"
#include "editors/EditorNodeEditing.h"
#include "editors/ZoCodeEditor.h"
#include "lang/ZoParserCommon.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Reports its steps from RunModal instead of showing a dialog.
class TFakeNodeEditor final : public TfrmBaseNodeEditor
{
public:
    using TSteps = std::function<void(TFakeNodeEditor&)>;
    TFakeNodeEditor(QWidget* aParent, TSteps aSteps)
        : TfrmBaseNodeEditor(aParent), FSteps(std::move(aSteps))
    {}
    QString GetDocumentationUrl() const override { return {}; }
    void Report(const QString& aText)
    {
        // FBuilt is set before ApplyChange because BuildNewText takes the new text from it.
        FBuilt = aText;
        ApplyChange(false, QStringLiteral("field"));
    }
    void Cancel() { RevertChange(); }
    QString Original() const { return FOriginalText; }

protected:
    void BuildNewText() override { FNewText = FBuilt; }
    // The steps run to their end inside this call, so every report and cancel has happened by the
    // time it returns. The result is true even when a step has cancelled.
    bool RunModal() override
    {
        if (FSteps)
            FSteps(*this);
        return true;
    }

private:
    TSteps FSteps;
    QString FBuilt;
};

// Gives a fixed answer and ignores the editor it is asked about, which is why the registry test
// can pass nullptr for it.
class TFakeKind final : public TfrmBaseNodeEditorClass
{
public:
    TFakeKind(bool aAccepts, TTextRange aRange, TFakeNodeEditor::TSteps aSteps = {})
        : FAccepts(aAccepts), FRange(aRange), FSteps(std::move(aSteps))
    {}
    bool IsNodeEditorClassForCurrentToken(ICodeEditor*, TZoToken*& aTargetToken,
                                          TTextRange& aTargetRange) const override
    {
        if (!FAccepts)
            return false;
        // The token is a member of this object, so the pointer handed out is good only as long as
        // the kind lives. A refusal returns earlier and leaves both output arguments as they were.
        aTargetToken = &FToken;
        aTargetRange = FRange;
        return true;
    }
    TfrmBaseNodeEditor* Create(QWidget* aParent) const override
    {
        // Counted in a const method, hence the mutable member; the tests use it to tell asking for
        // an editor from making one.
        ++Created;
        return new TFakeNodeEditor(aParent, FSteps);
    }
    mutable int Created = 0;

private:
    bool FAccepts;
    TTextRange FRange;
    TFakeNodeEditor::TSteps FSteps;
    mutable TZoToken FToken;
};

} // namespace

TEST(NodeEditorMgr, FirstKindThatAcceptsMakesTheEditor)
{
    TNodeEditorMgr mgr;
    TFakeKind refuses(false, {});
    TFakeKind first(true, {3, 7});
    TFakeKind second(true, {1, 2});
    EXPECT_FALSE(mgr.HasNodeEditorInstanceForCurrentToken(nullptr));
    mgr.RegisterEditorClass(refuses);
    mgr.RegisterEditorClass(first);
    mgr.RegisterEditorClass(second);
    EXPECT_TRUE(mgr.HasNodeEditorInstanceForCurrentToken(nullptr));
    EXPECT_EQ(first.Created, 0); // asking makes nothing
    // The editor made below becomes a child of this widget, which deletes it at the end of the
    // test.
    QWidget owner;
    TZoToken* token = nullptr;
    TTextRange range;
    TfrmBaseNodeEditor* editor =
        mgr.GetNodeEditorInstanceForCurrentToken(nullptr, token, range, &owner);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parent(), &owner);
    EXPECT_EQ(first.Created, 1);
    EXPECT_EQ(second.Created, 0);
    // 3 and 7 are the range of the first accepting kind; {1, 2} here would mean that the later one
    // had been asked as well and had overwritten it.
    EXPECT_EQ(range.StartPos, 3);
    EXPECT_EQ(range.EndPos, 7);
}

TEST(NodeEditorMgr, ReportsReplaceTheRangeAndCancelRestoresIt)
{
    TfraCssEditor frame(nullptr, nullptr, QString());
    TzoCodeEditor& control = *frame.Editor();
    // The ranges below count UTF-8 bytes: the accented letter takes bytes 0 and 1, the space byte
    // 2, and the 11-byte tag runs from 3 up to, not including, 14.
    control.SetText(QStringLiteral("\u00e9 <img src=a> x"));
    QString seen;
    TFakeKind kind(true, {3, 14}, [&](TFakeNodeEditor& aEditor) {
        seen = aEditor.Original();
        // This text is 17 characters but 19 bytes, as the euro sign takes three. The next report
        // must therefore replace 3 to 22; reusing 3 to 14 would leave the tail of this one behind.
        aEditor.Report(QStringLiteral("<img src=\"\u20ac.png\">"));
        aEditor.Report(QStringLiteral("<img src=b>"));
        aEditor.Report(QStringLiteral("<img src=b>")); // unchanged: reported all the same
        aEditor.Cancel();
    });
    TNodeEditorMgr mgr;
    mgr.RegisterEditorClass(kind);
    ASSERT_TRUE(ShowNodeEditorForCaretToken(mgr, frame, &frame));
    EXPECT_EQ(seen, QStringLiteral("<img src=a>"));
    EXPECT_EQ(control.GetText(), QStringLiteral("\u00e9 <img src=a> x"));

    // The cancel above restored the text, so the same range fits again. Without a cancel the last
    // report stays.
    TFakeKind keeps(true, {3, 14}, [](TFakeNodeEditor& aEditor) {
        aEditor.Report(QStringLiteral("<img src=\"\u20ac.png\">"));
        aEditor.Report(QStringLiteral("<img alt=\"\">"));
    });
    TNodeEditorMgr other;
    other.RegisterEditorClass(keeps);
    ASSERT_TRUE(ShowNodeEditorForCaretToken(other, frame, &frame));
    EXPECT_EQ(control.GetText(), QStringLiteral("\u00e9 <img alt=\"\"> x"));
}
