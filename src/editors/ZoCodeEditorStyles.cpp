/*
 * Gives a code editor its lexer, folding properties, keywords and colours for one language.
 * SetupLanguageStyling drives the sequence: lexer first, then keywords and colours, and last a
 * restyling of the text. The colour sets name bare style numbers, which have a meaning only under
 * the lexer they were written for. Their calls end in SetStyleAttributes, which writes the
 * complete look of one style, so the last call for a style number wins. Nothing about an editor is
 * remembered here; the styles live in the control.
 */
#include "editors/ZoCodeEditorStyles.h"

#include "editors/ZoCodeEditor.h"
#include "toolkit/ZoUiUtils.h"

#include <QApplication>
#include <QPalette>
#include <QStringList>

#include <initializer_list>

using TSci = QsciScintillaBase;

static const QColor Black(0x00, 0x00, 0x00);
static const QColor DimGrey(0xD6, 0xD6, 0xD3);
static const QColor CommentGrey(0x9D, 0x9B, 0x95);
static const QColor StringOrange(0xDA, 0x4E, 0x2F);

// Read from the palette at each call and then copied into the styles, so a later palette change
// shows only once the styles are set again. The Active group keeps the colour the same whether or
// not the window has the focus.
QColor DefaultEditorBackColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

// Writes all seven attributes each time, so nothing of the style's former look survives. A caller
// that wants only another colour must pass the boldness again too, or the style loses it.
void SetStyleAttributes(TzoCodeEditor& aEditor, int aStyle, const QColor& aFore, bool aBold,
                        bool aItalic, bool aUnderline, const QColor& aBack, int aSize,
                        const QString& aFontName)
{
    aEditor.StyleSetFont(aStyle, aFontName.isEmpty() ? GetMonospaceFontName() : aFontName);
    aEditor.StyleSetBack(aStyle, aBack.isValid() ? aBack : DefaultEditorBackColor());
    aEditor.StyleSetFore(aStyle, aFore);
    aEditor.StyleSetSize(aStyle, aSize);
    aEditor.StyleSetBold(aStyle, aBold);
    aEditor.StyleSetItalic(aStyle, aItalic);
    aEditor.StyleSetUnderline(aStyle, aUnderline);
}

void SetMarkerColors(TzoCodeEditor& aEditor, int aMarker, const QColor& aFore, const QColor& aBack,
                     const QColor& aSelectedBack)
{
    aEditor.MarkerSetFore(aMarker, aFore);
    aEditor.MarkerSetBack(aMarker, aBack);
    aEditor.MarkerSetBackSelected(aMarker, aSelectedBack);
}

void SetFoldMarkerColors(TzoCodeEditor& aEditor, const QColor& aFore, const QColor& aBack,
                         const QColor& aSelectedBack)
{
    // The folding symbols are separate markers, so a colour left out for one of them would show as
    // a break in the fold margin's tree.
    for (int marker :
         {TSci::SC_MARKNUM_FOLDER, TSci::SC_MARKNUM_FOLDEROPEN, TSci::SC_MARKNUM_FOLDERSUB,
          TSci::SC_MARKNUM_FOLDEREND, TSci::SC_MARKNUM_FOLDERMIDTAIL,
          TSci::SC_MARKNUM_FOLDEROPENMID, TSci::SC_MARKNUM_FOLDERTAIL})
        SetMarkerColors(aEditor, marker, aFore, aBack, aSelectedBack);
}

// Goes style by style rather than through StyleClearAll, which would also overwrite the predefined
// styles skipped below.
void ResetAllStyles(TzoCodeEditor& aEditor, const QColor& aFore)
{
    for (int style = 0; style <= 255; ++style) {
        // STYLE_LINENUMBER is 33, so 32 (the default style) is still reset, 33 to 39 keep their
        // look, and 40 is reset again: 249 of the 256 styles.
        if (style >= TSci::STYLE_LINENUMBER && style <= 39)
            continue;
        SetStyleAttributes(aEditor, style, aFore, false);
    }
}

// One colour (and boldness) for several styles.
static void Fore(TzoCodeEditor& aEditor, std::initializer_list<int> aStyles, const QColor& aFore,
                 bool aBold = false)
{
    for (int style : aStyles)
        SetStyleAttributes(aEditor, style, aFore, aBold);
}

// Both ends are included: 18 and 22 set five styles.
static void ForeRange(TzoCodeEditor& aEditor, int aFirst, int aLast, const QColor& aFore)
{
    for (int style = aFirst; style <= aLast; ++style)
        SetStyleAttributes(aEditor, style, aFore, false);
}

// Covers styles 0 to 22 without a gap; higher numbers keep what they had, which is why
// SetupLanguageStyling resets first.
void ApplyCssSyntaxColors(TzoCodeEditor& aEditor)
{
    Fore(aEditor, {0}, Black);
    Fore(aEditor, {1}, QColor(0x00, 0x66, 0x99));
    Fore(aEditor, {2, 3, 4, 5}, Black);
    Fore(aEditor, {6}, Black, true);
    Fore(aEditor, {7, 13, 14}, StringOrange);
    Fore(aEditor, {8}, QColor(0x00, 0x80, 0xFF));
    Fore(aEditor, {9}, CommentGrey);
    Fore(aEditor, {10}, Black, true);
    Fore(aEditor, {11}, QColor(0xFF, 0x00, 0x00));
    Fore(aEditor, {12}, QColor(0x00, 0x00, 0xFF));
    Fore(aEditor, {15}, Black, true);
    Fore(aEditor, {16}, Black);
    Fore(aEditor, {17}, Black, true);
    ForeRange(aEditor, 18, 22, Black);
}

QString JsKeywords()
{
    // The list is built at the first call and kept; the joined string is made anew each time. CR
    // LF serves as the white space that Scintilla expects between keywords.
    static const QStringList words = {
        QStringLiteral("break"),    QStringLiteral("case"),     QStringLiteral("catch"),
        QStringLiteral("continue"), QStringLiteral("debugger"), QStringLiteral("default"),
        QStringLiteral("delete"),   QStringLiteral("do"),       QStringLiteral("else"),
        QStringLiteral("finally"),  QStringLiteral("for"),      QStringLiteral("function"),
        QStringLiteral("if"),       QStringLiteral("in"),       QStringLiteral("instanceof"),
        QStringLiteral("new"),      QStringLiteral("return"),   QStringLiteral("switch"),
        QStringLiteral("this"),     QStringLiteral("throw"),    QStringLiteral("try"),
        QStringLiteral("typeof"),   QStringLiteral("var"),      QStringLiteral("void"),
        QStringLiteral("while"),    QStringLiteral("with"),
        // The words the language gained since, which every script of today is full of.
        QStringLiteral("async"),    QStringLiteral("await"),    QStringLiteral("class"),
        QStringLiteral("const"),    QStringLiteral("export"),   QStringLiteral("extends"),
        QStringLiteral("import"),   QStringLiteral("let"),      QStringLiteral("of"),
        QStringLiteral("static"),   QStringLiteral("super"),    QStringLiteral("yield")};
    return words.join(QStringLiteral("\r\n"));
}

// Call after SetLexer, because keyword lists go to the lexer in use. Styles not named here, such
// as 0, 8 and 9, keep their former look.
void ApplyJsSyntaxColors(TzoCodeEditor& aEditor)
{
    aEditor.SetKeyWords(0, JsKeywords());
    Fore(aEditor, {1, 2, 3}, CommentGrey);
    Fore(aEditor, {4}, QColor(0xDD, 0x11, 0x44));
    Fore(aEditor, {11}, QColor(0x22, 0x22, 0x22));
    Fore(aEditor, {5}, QColor(0x0A, 0x62, 0x93), true);
    Fore(aEditor, {6, 20, 7, 12}, StringOrange);
    Fore(aEditor, {10}, QColor(0x68, 0x76, 0x87));
    Fore(aEditor, {14}, QColor(0x9C, 0x63, 0x97));
}

// The reset clears what another colour set left on styles not named below, such as 20 to 32 and 53
// upwards. The numbers from 40 on belong to scripts embedded in the page.
void ApplyHtmlSyntaxColors(TzoCodeEditor& aEditor)
{
    const QColor purple(0x80, 0x00, 0x80);
    const QColor magenta(0xFF, 0x00, 0xFF);
    ResetAllStyles(aEditor, Black);
    Fore(aEditor, {0}, Black);
    Fore(aEditor, {1}, QColor(0x00, 0x66, 0x99), true);
    Fore(aEditor, {2}, QColor(0xFF, 0x00, 0x00));
    Fore(aEditor, {3, 4}, QColor(0x00, 0x00, 0xFF));
    Fore(aEditor, {5}, magenta);
    Fore(aEditor, {6, 7}, StringOrange);
    Fore(aEditor, {8}, Black);
    Fore(aEditor, {9}, CommentGrey);
    Fore(aEditor, {10, 11}, purple);
    ForeRange(aEditor, 12, 19, Black);
    Fore(aEditor, {40, 41}, Black);
    Fore(aEditor, {42}, QColor(0x00, 0x80, 0x80));
    Fore(aEditor, {43, 44}, CommentGrey);
    Fore(aEditor, {45}, magenta);
    Fore(aEditor, {46}, purple);
    Fore(aEditor, {47}, QColor(0x00, 0x00, 0x80));
    Fore(aEditor, {48, 49}, StringOrange);
    Fore(aEditor, {50}, purple);
    Fore(aEditor, {51, 52}, Black);
}

// Leaves lexer and keywords alone, so ApplyHtmlSyntaxColors alone brings the full colours back.
// Boldness goes as well: style 1, bold in the full set, becomes plain grey.
void ApplyDimmedHtmlColors(TzoCodeEditor& aEditor)
{
    ResetAllStyles(aEditor, DimGrey);
    Fore(aEditor, {0}, Black);
    ForeRange(aEditor, 1, 19, DimGrey);
    ForeRange(aEditor, 40, 52, DimGrey);
}

void SetupLanguageStyling(TzoCodeEditor& aEditor, TzoEditorLanguage aLanguage)
{
    aEditor.SetProperty(QStringLiteral("fold"), QStringLiteral("1"));
    // Each language has its case and there is no default: a new enumerator needs its own, or the
    // editor would keep its previous lexer and colours.
    switch (aLanguage) {
    case TzoEditorLanguage::Html:
    case TzoEditorLanguage::Xml:
        aEditor.SetLexer(aLanguage == TzoEditorLanguage::Html ? TSci::SCLEX_HTML : TSci::SCLEX_XML);
        aEditor.SetProperty(QStringLiteral("fold.html"), QStringLiteral("1"));
        // The hypertext lexer's list 1 holds the keywords of embedded scripts.
        if (aLanguage == TzoEditorLanguage::Html)
            aEditor.SetKeyWords(1, JsKeywords());
        // Html and Xml can share this set because both lexers use the same style numbers. It
        // resets the styles itself, unlike the CSS and JavaScript sets below, which need
        // ResetAllStyles before them.
        ApplyHtmlSyntaxColors(aEditor);
        break;
    case TzoEditorLanguage::Css:
        aEditor.SetLexer(TSci::SCLEX_CSS);
        aEditor.SetProperty(QStringLiteral("fold.css"), QStringLiteral("1"));
        ResetAllStyles(aEditor, Black);
        ApplyCssSyntaxColors(aEditor);
        break;
    case TzoEditorLanguage::JavaScript:
    case TzoEditorLanguage::Json:
        aEditor.SetLexer(TSci::SCLEX_CPP);
        aEditor.SetProperty(QStringLiteral("fold.cpp"), QStringLiteral("1"));
        ResetAllStyles(aEditor, Black);
        ApplyJsSyntaxColors(aEditor);
        break;
    }
    // From 0 to the end of the text (-1). It comes last so that the text is styled with the new
    // lexer and keywords, and it takes longer the longer the text is.
    aEditor.Colourise(0, -1);
}
