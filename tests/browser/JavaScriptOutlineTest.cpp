// The script editor's outline end to end, with the real script engine: jquery.js gets its
// outline, an unfinished `function (` keeps the last good one whose picks still select the
// right declarations, and the outline comes back once the code parses again.
#include "BrowserTestSupport.h"

#include "editors/EditorOutline.h"
#include "editors/JavaScriptEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "lang/ZoJsParser.h"
#include "preview/BrowserJsEngine.h"
#include "toolkit/ZoStringTree.h"
#include "toolkit/ZoToggleHeader.h"
#include "toolkit/ZoVerticalLabel.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

QString NpmFile(const char* aRelPath)
{
    return QDir::cleanPath(QStringLiteral(VANTLE_FIXTURES_DIR "/../../node_modules/") +
                           QString::fromUtf8(aRelPath));
}

// Picks aToken in the tree; returns the editor's selection.
QString Pick(TfraJavaScriptEditor& aFrame, const TZoToken& aToken)
{
    aFrame.Outline().Tree()->SetFocusedNode(aFrame.Outline().NodeOf(&aToken));
    aFrame.SyncEditorToOutline();
    return aFrame.Editor()->GetSelText();
}

} // namespace

TEST(JavaScriptOutline, ASyntaxErrorKeepsTheLastOutlineUntilTheCodeParses)
{
    TBrowserJsEngine engine;
    TfraJavaScriptEditor frame(nullptr, &engine, QStringLiteral("jquery.js"));
    frame.resize(900, 700);
    frame.show();
    // Every editor starts with its outline folded away.
    ASSERT_TRUE(WaitFor([&] { return frame.Outline().Header()->IsFolded(); }));
    frame.ToggleNavPane();
    const QString path = NpmFile("jquery/dist/jquery.js");
    ASSERT_TRUE(frame.LoadFromFile(path, false, false, false));
    ASSERT_TRUE(WaitFor([&] { return frame.GetParsedAST() && frame.IsParseIdle(); }, 60000));
    const TZoTokenList* first = frame.GetParsedAST();
    const int roots = first->Count();
    ASSERT_GT(roots, 50);
    EXPECT_EQ(frame.Outline().Tree()->RootNodeCount(), std::uint32_t(roots));

    // Declarations after the edit point, whose selection ends with their name.
    std::vector<const TZoToken*> later;
    // Just before a function declaration a third into the text: a statement may begin there.
    int editAt = -1;
    for (const TZoToken* token : *first)
        if (token->PosStart > frame.Editor()->GetCharCount() / 3 &&
            frame.Editor()->GetTextRange_CharPos(token->PosStart - 1, token->PosStart + 8) ==
                QStringLiteral("function ") &&
            (editAt < 0 || token->PosStart - 1 < editAt))
            editAt = token->PosStart - 1;
    ASSERT_GT(editAt, 0);
    for (const TZoToken* token : *first)
        if (token->PosStart > editAt + 1 && token->Name.find('.') != std::string::npos)
            later.push_back(token);
    ASSERT_GT(later.size(), 5u);

    TzoCodeEditor& editor = *frame.Editor();
    editor.Goto_CharPos(editAt);
    editor.ReplaceSel(QStringLiteral("(function ("));
    ASSERT_TRUE(WaitFor([&] { return frame.IsParseIdle() && !frame.IsOutlineRequestInFlight(); }));
    // Typing on: every keystroke asks again and fails again.
    editor.ReplaceSel(QStringLiteral("a, é /*😀*/"));
    ASSERT_TRUE(WaitFor([&] { return frame.IsParseIdle() && !frame.IsOutlineRequestInFlight(); }));
    const int typedUpTo = editor.GetCurrentPos_Char();
    EXPECT_EQ(frame.GetParsedAST(), first);
    EXPECT_EQ(frame.Outline().Tree()->RootNodeCount(), std::uint32_t(roots));
    for (const TZoToken* token : later)
        EXPECT_TRUE(Pick(frame, *token).endsWith(QString::fromStdString(token->Name)))
            << token->Name << " selected " << editor.GetSelText().toStdString();

    // Finished, the code parses: a new outline replaces the kept one.
    editor.Goto_CharPos(typedUpTo);
    editor.ReplaceSel(QStringLiteral(") {});\n"));
    ASSERT_TRUE(WaitFor([&] { return frame.GetParsedAST() != first && frame.IsParseIdle(); }));
    EXPECT_EQ(frame.GetParsedAST()->Count(), roots);
    for (const TZoToken* token : *frame.GetParsedAST())
        if (token->PosStart > editAt && token->Name.find('.') != std::string::npos) {
            EXPECT_TRUE(Pick(frame, *token).endsWith(QString::fromStdString(token->Name)));
            break;
        }
    frame.Close();
}

// The beautifier's result replaces the text, and one undo restores the exact bytes.
TEST(JavaScriptOutline, FormatThenUndoGivesTheExactBytes)
{
    TBrowserJsEngine engine;
    TfraJavaScriptEditor frame(nullptr, &engine, QStringLiteral("x.js"));
    const QByteArray original = "var a={é:1,\"€\":[1,2]};\r\nfunction f(){return '😀'}";
    frame.SetEditorText(QString::fromUtf8(original), true);
    frame.FormatSourceCode();
    ASSERT_TRUE(WaitFor([&] { return frame.Editor()->GetTextBytes() != original; }));
    // js-beautify keeps the text's line end.
    EXPECT_EQ(
        frame.Editor()->GetText(),
        QString::fromUtf8("var a = {\n\té: 1,\n\t\"€\": [1, 2]\n};\n\nfunction f() {\n\treturn "
                          "'😀'\n}\n")
            .replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    frame.Undo();
    EXPECT_EQ(frame.Editor()->GetTextBytes(), original);
    EXPECT_FALSE(frame.GetIsModified());
    frame.Close();
}
