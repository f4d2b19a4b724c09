/*
 * Checks how a language choice turns into lexer, style numbers, fonts and colours in the code
 * editor, and how the helpers that reset and dim styles treat the numbered styles. The main test
 * is a table: each row sets a text, applies a language and looks at the style of one character.
 * Another test checks the JavaScript keyword list itself, apart from any editor.
 */
#include "editors/ZoCodeEditorStyles.h"

#include "editors/ZoCodeEditor.h"
#include "toolkit/ZoUiUtils.h"

#include <gtest/gtest.h>

using TSci = QsciScintillaBase;

struct TStyledSpot
{
    TzoEditorLanguage Language;
    int Lexer;
    const char* Text;
    int CharPos; // a character of the construct, after an é, a € and an emoji
    int Style;   // the lexer's style for it
    QColor Fore;
    bool Bold;
};

TEST(ZoCodeEditorStyles, EachLanguageGetsItsLexerAndColours)
{
    const QColor orange(0xDA, 0x4E, 0x2F);
    const QColor grey(0x9D, 0x9B, 0x95);
    // Rows that share a text look at different constructs in it, such as a tag name, an attribute
    // name and a keyword inside a script element. The non-ASCII characters come before most of the
    // spots, so a mix-up of bytes and characters would read the wrong style.
    const TStyledSpot spots[] = {
        // <p>é€😀</p><div class="x"><script>var é;</script>
        {TzoEditorLanguage::Html, TSci::SCLEX_HTML,
         "<p>é€😀</p><div class=\"x\"><script>var é;</script>", 11, 1, QColor(0x00, 0x66, 0x99),
         true},
        {TzoEditorLanguage::Html, TSci::SCLEX_HTML,
         "<p>é€😀</p><div class=\"x\"><script>var é;</script>", 15, 3, QColor(0x00, 0x00, 0xFF),
         false},
        {TzoEditorLanguage::Html, TSci::SCLEX_HTML,
         "<p>é€😀</p><div class=\"x\"><script>var é;</script>", 33, 47, QColor(0x00, 0x00, 0x80),
         false},
        {TzoEditorLanguage::Xml, TSci::SCLEX_XML, "<r>é€😀<item/></r>", 7, 1,
         QColor(0x00, 0x66, 0x99), true},
        {TzoEditorLanguage::Css, TSci::SCLEX_CSS, "/* é€😀 */ p { color: red; }", 1, 9, grey, false},
        {TzoEditorLanguage::Css, TSci::SCLEX_CSS, "/* é€😀 */ p { color: red; }", 11, 1,
         QColor(0x00, 0x66, 0x99), false},
        {TzoEditorLanguage::JavaScript, TSci::SCLEX_CPP, "var s = 'é€😀'; function f() {}", 0, 5,
         QColor(0x0A, 0x62, 0x93), true},
        {TzoEditorLanguage::JavaScript, TSci::SCLEX_CPP, "var s = 'é€😀'; function f() {}", 11, 7,
         orange, false},
        {TzoEditorLanguage::JavaScript, TSci::SCLEX_CPP, "var s = 'é€😀'; function f() {}", 15, 5,
         QColor(0x0A, 0x62, 0x93), true},
        // The keywords scripts of today are written in (they were plain text).
        {TzoEditorLanguage::JavaScript, TSci::SCLEX_CPP, "const s = 'é€😀'; class A extends B {}",
         0, 5, QColor(0x0A, 0x62, 0x93), true},
        {TzoEditorLanguage::JavaScript, TSci::SCLEX_CPP, "const s = 'é€😀'; class A extends B {}",
         17, 5, QColor(0x0A, 0x62, 0x93), true},
        {TzoEditorLanguage::JavaScript, TSci::SCLEX_CPP, "const s = 'é€😀'; class A extends B {}",
         26, 5, QColor(0x0A, 0x62, 0x93), true},
        {TzoEditorLanguage::Html, TSci::SCLEX_HTML,
         "<p>é€😀</p><div class=\"x\"><script>const é;</script>", 33, 47,
         QColor(0x00, 0x00, 0x80), false},
        {TzoEditorLanguage::Json, TSci::SCLEX_CPP, "{\"k\": \"é€😀\", \"n\": 12}", 8, 6, orange,
         false},
        {TzoEditorLanguage::Json, TSci::SCLEX_CPP, "{\"k\": \"é€😀\", \"n\": 12}", 19, 4,
         QColor(0xDD, 0x11, 0x44), false},
    };
    for (const TStyledSpot& spot : spots) {
        SCOPED_TRACE(::testing::Message() << spot.Text << " @" << spot.CharPos);
        // A new editor for each row keeps lexer, keywords and styles from carrying over from the
        // row before.
        TzoCodeEditor editor;
        editor.SetText(QString::fromUtf8(spot.Text));
        SetupLanguageStyling(editor, spot.Language);
        EXPECT_EQ(editor.GetLexer(), spot.Lexer);
        // Scintilla's lexers work out fold levels only when this property is set, so each language
        // has to switch it on.
        EXPECT_EQ(editor.GetProperty(QStringLiteral("fold")), u"1");
        // GetStyleAt takes a byte position. In the first row, character 11 is the d of div at byte
        // 17; byte 11 would still be inside the emoji. The editor is never shown, so no painting
        // has run the lexer, and the style must be there without it.
        const int style = editor.GetStyleAt(editor.CharPosToBytePos(spot.CharPos));
        EXPECT_EQ(style, spot.Style);
        EXPECT_EQ(editor.StyleGetFore(style), spot.Fore);
        EXPECT_EQ(editor.StyleGetBold(style), spot.Bold);
        EXPECT_EQ(editor.StyleGetFont(style), GetMonospaceFontName());
        EXPECT_EQ(editor.StyleGetSize(style), 10);
        EXPECT_EQ(editor.StyleGetBack(style), DefaultEditorBackColor());
    }
}

TEST(ZoCodeEditorStyles, ResettingLeavesTheSpecialStylesAlone)
{
    TzoCodeEditor editor;
    const QColor red(0xFF, 0x00, 0x00);
    // Scintilla reserves styles 32 to 39 for its own uses. This one, 34, must keep its colour
    // through the reset, while style 40, just past them, must lose its bold.
    editor.StyleSetFore(TSci::STYLE_BRACELIGHT, red);
    editor.StyleSetBold(40, true);
    ResetAllStyles(editor, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(editor.StyleGetFore(TSci::STYLE_BRACELIGHT), red);
    // These are the first style, the default style 32, the first one after the reserved range and
    // the last one.
    for (int style : {0, 32, 40, 255}) {
        EXPECT_EQ(editor.StyleGetFore(style), QColor(0x12, 0x34, 0x56)) << style;
        EXPECT_FALSE(editor.StyleGetBold(style)) << style;
    }

    // The reset above gave each of these styles the same colour, so both the black of style 0 and
    // the dim grey of the others must come from this call.
    ApplyDimmedHtmlColors(editor);
    const QColor dim(0xD6, 0xD6, 0xD3);
    EXPECT_EQ(editor.StyleGetFore(0), QColor(0, 0, 0));
    for (int style : {1, 19, 40, 47, 52, 100})
        EXPECT_EQ(editor.StyleGetFore(style), dim) << style;
}

TEST(ZoCodeEditorStyles, JavaScriptKeywordsAreTheLanguagesOfToday)
{
    const QStringList words = JsKeywords().split(QStringLiteral("\r\n"));
    EXPECT_EQ(words.first(), u"break");
    // contains on a list compares whole entries, so "of" is not satisfied by the end of
    // "instanceof".
    for (const char* word : {"instanceof", "with", "const", "let", "class", "extends", "async",
                             "await", "import", "export", "of", "yield", "static"})
        EXPECT_TRUE(words.contains(QString::fromLatin1(word))) << word;
    // removeDuplicates changes the list and returns how many entries it dropped, so it works on a
    // copy and must return 0.
    EXPECT_EQ(QStringList(words).removeDuplicates(), 0);
}
