// JSON and the XML family get their lexer and folding from the language processors; other
// extensions leave the control alone, and a rename away from them returns it to plain text.
#include "editors/LangProcMgr.h"
#include "editors/TextEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "support/EditorTestServices.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

} // namespace

TEST(LangProcMgr, ExtensionsToLexerAndFolding)
{
    struct TCase
    {
        const char* Ext;
        int Lexer; // 0: untouched
        const char* FoldProperty;
    };
    // Matching ignores case and the leading dot but takes the extension as a whole: "JSON" and
    // ".JSON" count as JSON, while ".jsonx" and ".json5" are not accepted for how they begin.
    const TCase cases[] = {
        {".json", QsciScintillaBase::SCLEX_CPP, "fold.cpp"},
        {"JSON", QsciScintillaBase::SCLEX_CPP, "fold.cpp"},
        {".JSON", QsciScintillaBase::SCLEX_CPP, "fold.cpp"},
        {".jsonx", 0, nullptr},
        {".json5", 0, nullptr},
        {".xml", QsciScintillaBase::SCLEX_XML, "fold.html"},
        {".XSLT", QsciScintillaBase::SCLEX_XML, "fold.html"},
        {"xsd", QsciScintillaBase::SCLEX_XML, "fold.html"},
        {".dbk", QsciScintillaBase::SCLEX_XML, "fold.html"},
        {".xhtml", 0, nullptr},
        {".txt", 0, nullptr},
        {".md", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const TCase& c : cases) {
        // Each row gets a new control, so a lexer set for one row cannot pass for the result of
        // the next.
        TzoCodeEditor editor;
        // Rows with Lexer 0 are compared with this value, so they hold whatever lexer a new
        // control starts with.
        const int lexerBefore = editor.GetLexer();
        const bool taken = TLangProcMgr::Inst().ProcessEditor(editor, U(c.Ext));
        EXPECT_EQ(taken, c.Lexer != 0) << c.Ext;
        EXPECT_EQ(editor.GetLexer(), c.Lexer ? c.Lexer : lexerBefore) << c.Ext;
        if (c.FoldProperty) {
            EXPECT_EQ(editor.GetProperty(U(c.FoldProperty)), U("1")) << c.Ext;
        }
    }
}

TEST(LangProcMgr, ATextEditorFollowsRenamesBetweenFileTypes)
{
    QTemporaryDir dir;
    TfraTextEditor editor(nullptr, nullptr, dir.filePath(U("data.json")), WithProcessParts());
    // The expected colour is read from an editor that was plain text from the start, so the last
    // check needs no fixed colour. That editor is gone once the lambda returns.
    const QColor plainFore = [] {
        TfraTextEditor plain(nullptr, nullptr, U("notes.txt"), WithProcessParts());
        return plain.Editor()->StyleGetFore(QsciScintillaBase::STYLE_DEFAULT);
    }();
    EXPECT_EQ(editor.Editor()->GetLexer(), int(QsciScintillaBase::SCLEX_CPP));
    editor.SetEditorText(U("{\"a\": [1, 2]}"), true);
    // Saving under another name is what switches the file type here; the upper-case extension must
    // be recognised on this path too.
    ASSERT_TRUE(editor.SaveToFile(dir.filePath(U("data.XML"))));
    EXPECT_EQ(editor.Editor()->GetLexer(), int(QsciScintillaBase::SCLEX_XML));
    ASSERT_TRUE(editor.SaveToFile(dir.filePath(U("data.txt"))));
    EXPECT_EQ(editor.Editor()->GetLexer(), int(QsciScintillaBase::SCLEX_NULL));
    // Resetting the lexer is not enough: the default style must also lose what the earlier file
    // types gave it.
    EXPECT_EQ(editor.Editor()->StyleGetFore(QsciScintillaBase::STYLE_DEFAULT), plainFore);
}
