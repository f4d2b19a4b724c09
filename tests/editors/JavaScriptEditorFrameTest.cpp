// The script editor's outline: the request carries the current text, one request is in
// flight, stale replies ask again, positions count code points, the caret selects its entry,
// and a text that stops parsing keeps its outline with positions that follow the edits.
#include "FakeJsEngine.h"

#include "editors/EditorOutline.h"
#include "editors/JavaScriptEditorFrame.h"
#include "editors/SourceFormatter.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/JsStringLiteral.h"
#include "lang/ZoJsParser.h"
#include "support/EventLoopTestHelpers.h"
#include "toolkit/ZoStringTree.h"
#include "toolkit/ZoToggleHeader.h"
#include "toolkit/ZoVerticalLabel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

const QString Outline = QStringLiteral("myJsParser.parseObjectsAndFuncs(");
// Offsets in UTF-16 units, as the browser counts them: the emoji is two.
const QString Text = U("// 😀\nvar a = {b: function () {}};\nfunction c() {}\n");
const QString Json =
    U(R"({"a":{"_va_type":"obj","_va_startPos":10,"_va_endPos":11,"_va_defEndPos":33,)"
      R"("b":{"_va_type":"func","_va_startPos":15,"_va_endPos":16,"_va_defEndPos":31}},)"
      R"("c":{"_va_type":"func","_va_startPos":35,"_va_endPos":45,"_va_defEndPos":50}})");

QString SelectedName(const TzoStringTree& aTree)
{
    const quint32 node = aTree.FirstSelectedNode();
    return node ? aTree.Text(node, 0) : QString();
}

struct TJsFixture
{
    TFakeJsEngine Engine;
    std::unique_ptr<TfraJavaScriptEditor> Frame =
        std::make_unique<TfraJavaScriptEditor>(nullptr, &Engine, U("a.js"));

    TJsFixture()
    {
        Frame->resize(800, 600);
        Frame->show();
        SettleEvents();
        Frame->ToggleNavPane(); // unfold the outline
    }
    void Reply(const QString& aJson)
    {
        TFakeJsEngine::TRequest request = Engine.Take(Outline);
        ASSERT_TRUE(request.OnValue);
        request.OnValue(aJson);
        ASSERT_TRUE(WaitUntil([&] { return Frame->IsParseIdle(); }));
        SettleEvents();
    }
};

} // namespace

TEST(JavaScriptEditorFrame, OneRequestInFlightAndStaleRepliesAskAgain)
{
    TJsFixture f;
    f.Frame->SetEditorText(U("var a;"), true);
    SettleEvents();
    ASSERT_EQ(f.Engine.Count(Outline), 1);
    EXPECT_TRUE(f.Engine.Requests[0].Script.contains(JsStringLiteral(U("var a;"))));
    EXPECT_FALSE(f.Engine.Requests[0].Script.contains(U("console.log")));
    f.Frame->Editor()->SetText(Text);
    SettleEvents();
    EXPECT_EQ(f.Engine.Count(Outline), 1); // coalesced behind the one in flight

    f.Reply(U("{}")); // for "var a;": dropped, and the current text is asked for
    EXPECT_EQ(f.Frame->GetParsedAST(), nullptr);
    ASSERT_EQ(f.Engine.Count(Outline), 1);
    EXPECT_TRUE(f.Engine.Requests[0].Script.contains(JsStringLiteral(Text)));
    f.Reply(Json);
    ASSERT_TRUE(f.Frame->GetParsedAST());
    EXPECT_EQ(f.Frame->Outline().Header()->Caption(), U(" Objects/Functions"));
    EXPECT_EQ(f.Frame->Outline().Tree()->TotalCount(), 3u); // a, b, c
}

TEST(JavaScriptEditorFrame, TheCaretSelectsItsEntryAndPicksSelectTheDeclaration)
{
    TJsFixture f;
    f.Frame->SetEditorText(Text, true);
    SettleEvents();
    f.Reply(Json);
    TzoStringTree& tree = *f.Frame->Outline().Tree();
    TzoCodeEditor& editor = *f.Frame->Editor();

    const struct
    {
        const char* Before; // the caret goes just after the first occurrence
        const char* Entry;
    } cases[] = {{"function () {", "b()"}, {"var a", "a{}"}, {"};", ""}, {"function c", "c()"}};
    for (const auto& c : cases) {
        const int at = int(Text.indexOf(U(c.Before))) + int(U(c.Before).size());
        editor.Goto_CharPos(at - 1); // Text has one two-unit character before every case
        f.Frame->SyncOutlineToCaret();
        EXPECT_EQ(SelectedName(tree), U(c.Entry)) << c.Before;
    }

    // Picking an entry selects the declaration up to its name, in code points.
    tree.SetFocusedNode(f.Frame->Outline().NodeOf(f.Frame->GetParsedAST()->Items(1)));
    f.Frame->SyncEditorToOutline();
    EXPECT_EQ(editor.GetSelText(), U("function c"));
}

// A caret move by itself (no call from the test) brings the tree along once the control
// reports it; a text change does not.
TEST(JavaScriptEditorFrame, CaretMovesAreFollowedWithoutBeingAsked)
{
    TJsFixture f;
    f.Frame->SetEditorText(Text, true);
    SettleEvents();
    f.Reply(Json);
    TzoStringTree& tree = *f.Frame->Outline().Tree();
    f.Frame->Editor()->Goto_CharPos(int(Text.indexOf(U("function c"))) - 1 + 10);
    EXPECT_TRUE(WaitUntil([&] { return SelectedName(tree) == U("c()"); }))
        << SelectedName(tree).toStdString();
    f.Frame->Editor()->Goto_CharPos(int(Text.indexOf(U("function ()"))) - 1 + 3);
    EXPECT_TRUE(WaitUntil([&] { return SelectedName(tree) == U("b()"); }))
        << SelectedName(tree).toStdString();
}

// A syntax error can last many edits: the last outline stays and its positions follow.
TEST(JavaScriptEditorFrame, AFailedOutlineKeepsTheLastOneWithPositionsFollowingEdits)
{
    TJsFixture f;
    f.Frame->SetEditorText(Text, true);
    SettleEvents();
    f.Reply(Json);
    TzoCodeEditor& editor = *f.Frame->Editor();
    editor.Goto_CharPos(0);
    editor.ReplaceSel(U("// ünïcode 😀😀\n"));
    editor.Goto_CharPos(editor.GetCharCount());
    editor.ReplaceSel(U("function ("));
    SettleEvents();
    TFakeJsEngine::TRequest request = f.Engine.Take(Outline);
    ASSERT_TRUE(request.OnFailed);
    request.OnFailed(U("Unexpected end of input"));
    SettleEvents();
    ASSERT_TRUE(f.Frame->GetParsedAST());
    EXPECT_EQ(f.Frame->Outline().Tree()->TotalCount(), 3u);

    const TZoToken* c = f.Frame->GetParsedAST()->Items(1);
    f.Frame->Outline().Tree()->SetFocusedNode(f.Frame->Outline().NodeOf(c));
    f.Frame->SyncEditorToOutline();
    EXPECT_EQ(editor.GetSelText(), U("function c"));
    const QString now = editor.GetText();
    editor.Goto_CharPos(int(now.left(now.indexOf(U("function () {")) + 12).toUcs4().size()));
    f.Frame->SyncOutlineToCaret();
    EXPECT_EQ(SelectedName(*f.Frame->Outline().Tree()), U("b()"));
}

// A blank text has no outline: the tree empties and no position refers to the old tokens.
TEST(JavaScriptEditorFrame, ABlankTextClearsTheOutline)
{
    TJsFixture f;
    f.Frame->SetEditorText(Text, true);
    SettleEvents();
    f.Reply(Json);
    ASSERT_TRUE(f.Frame->Follow().TokenAt(20));
    f.Frame->Editor()->SetText(U("  \n"));
    ASSERT_TRUE(WaitUntil([&] { return f.Frame->IsParseIdle(); }));
    SettleEvents();
    EXPECT_EQ(f.Frame->GetParsedAST(), nullptr);
    EXPECT_EQ(f.Frame->Outline().Tree()->TotalCount(), 0u);
    EXPECT_EQ(f.Frame->Follow().TokenAt(0), nullptr);
    f.Frame->SyncOutlineToCaret();
    EXPECT_EQ(f.Engine.Count(Outline), 0);
}

TEST(JavaScriptEditorFrame, ARepliesForAClosedEditorDoNothing)
{
    TJsFixture f;
    f.Frame->SetEditorText(Text, true);
    SettleEvents();
    TFakeJsEngine::TRequest request = f.Engine.Take(Outline);
    ASSERT_TRUE(request.OnValue);
    f.Frame.reset();
    request.OnValue(Json);
    request.OnFailed(U("late"));
    SettleEvents();
}

TEST(JavaScriptEditorFrame, TakesScriptsAndOnlyTextTsFiles)
{
    QTemporaryDir dir;
    auto write = [&dir](const char* aName, const QByteArray& aBytes) {
        QFile file(dir.filePath(U(aName)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
        return file.fileName();
    };
    QByteArray stream(188 * 4, '\0');
    for (int i = 0; i < stream.size(); i += 188) {
        stream[i] = 0x47;
        stream[i + 1] = char(0x80);
        stream[i + 2] = char(0xFF);
    }
    EXPECT_TRUE(TfraJavaScriptEditor::IsFileSupported(U("/x/app.JS")));
    EXPECT_TRUE(TfraJavaScriptEditor::IsFileSupported(write("app.ts", "let a: number = 1;\n")));
    EXPECT_TRUE(TfraJavaScriptEditor::IsFileSupported(dir.filePath(U("new.ts"))));
    EXPECT_FALSE(TfraJavaScriptEditor::IsFileSupported(write("movie.ts", stream)));
    EXPECT_FALSE(TfraJavaScriptEditor::IsFileSupported(U("/x/app.json")));
}
