// The looks of the code editor control: one style set per language, on the lexers that
// QScintilla bundles (hypertext for HTML, xml, css, and cpp for JavaScript and JSON).
//
// Every style set here uses the default monospaced font at 10 points, the palette's base
// (text-entry background) colour as background, and neither italic nor underline; only
// the foreground and bold differ.
#pragma once

#include <QColor>
#include <QString>

class TzoCodeEditor;

enum class TzoEditorLanguage
{
    Html,
    Xml,
    Css,
    JavaScript,
    Json
};

// The background every style set uses: the application palette's text-entry colour.
QColor DefaultEditorBackColor();

// An empty aFontName means the monospace font; an invalid aBack means
// DefaultEditorBackColor.
void SetStyleAttributes(TzoCodeEditor& aEditor, int aStyle, const QColor& aFore, bool aBold,
                        bool aItalic = false, bool aUnderline = false, const QColor& aBack = {},
                        int aSize = 10, const QString& aFontName = QString());
void SetMarkerColors(TzoCodeEditor& aEditor, int aMarker, const QColor& aFore, const QColor& aBack,
                     const QColor& aSelectedBack);
// SetMarkerColors for the seven folder markers 25 to 31.
void SetFoldMarkerColors(TzoCodeEditor& aEditor, const QColor& aFore, const QColor& aBack,
                         const QColor& aSelectedBack);
// Every style 0 to 255 except 33 to 39 (line numbers, braces, control characters,
// indentation guides, call tips, fold display text) gets the default look with aFore,
// not bold.
void ResetAllStyles(TzoCodeEditor& aEditor, const QColor& aFore);

// The colour sets, each over its lexer's style numbers. The CSS and JavaScript sets
// change only their own styles; the HTML sets reset all styles first.
void ApplyCssSyntaxColors(TzoCodeEditor& aEditor);
// Also sets keyword list 0 to the JavaScript keywords (JsKeywords).
void ApplyJsSyntaxColors(TzoCodeEditor& aEditor);
void ApplyHtmlSyntaxColors(TzoCodeEditor& aEditor);
// The HTML editor's dimmed look: everything grey but plain text.
void ApplyDimmedHtmlColors(TzoCodeEditor& aEditor);

// The keywords the JavaScript styling knows, separated by CR LF.
QString JsKeywords();

// Lexer, folding properties and colour set of aLanguage in one step, over a clean slate
// (every style reset first). JSON uses the C-family lexer with the JavaScript colours;
// HTML also colours the keywords of its scripts.
void SetupLanguageStyling(TzoCodeEditor& aEditor, TzoEditorLanguage aLanguage);
