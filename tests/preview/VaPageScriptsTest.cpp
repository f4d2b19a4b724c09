// Every text the program puts into a page script must arrive as the same text: quoted so
// that no content, however hostile, ends the literal it sits in.
#include "preview/VaPageScripts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

// Reads a JavaScript string literal back as JSON; the literal must be all of aLiteral.
QString ReadLiteral(const QString& aLiteral)
{
    QJsonParseError error{};
    // The brackets make the literal a one-element JSON array. If a quote inside the text ended the
    // literal early, the rest would follow as stray characters and the parse would report an
    // error, or the first element would differ from the text the caller compares it with.
    const QJsonDocument doc = QJsonDocument::fromJson((u'[' + aLiteral + u']').toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << aLiteral.toStdString();
    return doc.array().at(0).toString();
}

// The one literal in aScript that follows aBefore.
QString LiteralAfter(const QString& aScript, const QString& aBefore)
{
    const qsizetype start = aScript.indexOf(aBefore);
    EXPECT_GE(start, 0) << aBefore.toStdString();
    qsizetype i = start + aBefore.size();
    EXPECT_EQ(aScript.at(i), u'"');
    qsizetype end = i + 1;
    // A backslash takes the character after it along, so an escaped quote does not end the
    // literal. For "a\"b" the index goes from 1 to 2, jumps to 4 and stops at the closing quote at
    // 5, which gives six characters with both quotes.
    while (end < aScript.size() && aScript.at(end) != u'"')
        end += aScript.at(end) == u'\\' ? 2 : 1;
    return aScript.mid(i, end - i + 1);
}

// Each text aims at a different way of breaking out or being changed: quotes and backslashes, line
// ends and control characters, a closing script tag, a closed call with code after it, characters
// beyond ASCII, the separators U+2028 and U+2029 written as UTF-8 bytes, and the place markers of
// QString::arg.
const char* const HostileTexts[] = {
    "",
    "plain",
    "quote \" and 'single' and `back`",
    "back\\slash \\\" \\u0041",
    "lines\nand\r\nbreaks\tand\x01\x1f controls",
    "</script><script>alert(1)</script>",
    "\"); alert(1); (\"",
    "é € 😀 Ünïcödé",
    "\xe2\x80\xa8 line sep \xe2\x80\xa9 para sep",
    "%1 %2 %3",
};

} // namespace

TEST(VaPageScripts, JsQuoteGivesBackEveryTextUnchanged)
{
    for (const char* text : HostileTexts) {
        const QString original = U(text);
        const QString literal = TVaPageScripts::JsQuote(original);
        EXPECT_EQ(ReadLiteral(literal), original) << text;
        // Nothing a script parser treats as a line end stays raw inside the literal.
        EXPECT_FALSE(
            literal.contains(QRegularExpression(QStringLiteral("[\\n\\r\\x{2028}\\x{2029}]"))))
            << text;
    }
}

TEST(VaPageScripts, JsQuoteKeepsLoneSurrogatesAsEscapes)
{
    // The x keeps the two halves from forming a pair. A lone half has no UTF-8 form and would be
    // lost when the script is encoded, so it must go out as an ASCII escape; a proper pair can
    // stay as it is.
    const QString lone = QString(QChar(0xD800)) + u'x' + QChar(0xDC00);
    EXPECT_EQ(TVaPageScripts::JsQuote(lone), QStringLiteral("\"\\ud800x\\udc00\""));
    const QString pair = U("😀");
    EXPECT_EQ(TVaPageScripts::JsQuote(pair), u'"' + pair + u'"');
}

TEST(VaPageScripts, ScriptsCarryTheirTextsQuoted)
{
    for (const char* text : HostileTexts) {
        const QString original = U(text);
        const QString swap = TVaPageScripts::BodySwapScript(original);
        EXPECT_EQ(ReadLiteral(LiteralAfter(swap, QStringLiteral("document.body.innerHTML = "))),
                  original)
            << text;
        EXPECT_TRUE(swap.endsWith(QLatin1String(";})();")));

        // The patch's texts are filled in in one step: a "%1" in them stays as written.
        const QString patch = TVaPageScripts::BodyPatchScript(7, 8, 9, original, original);
        // The same text serves as element name and as new content, so both places where the patch
        // carries a text are checked.
        EXPECT_EQ(ReadLiteral(LiteralAfter(patch, QStringLiteral("e.localName !== "))), original)
            << text;
        EXPECT_EQ(ReadLiteral(LiteralAfter(patch, QStringLiteral("e.innerHTML = "))), original)
            << text;
        // The numbers arrive in argument order: 7 is the body serial the page is compared with, 8
        // the serial it is given, and 9 the tessid of the element to patch.
        EXPECT_TRUE(patch.contains(QLatin1String("window.tessBodySerial !== 7)")));
        EXPECT_TRUE(patch.contains(QLatin1String("window.tessBodySerial = 8;")));
        EXPECT_TRUE(patch.contains(QLatin1String("[tessid=\"9\"]")));

        const QString reload = TVaPageScripts::CssReloadScript(original);
        EXPECT_EQ(ReadLiteral(LiteralAfter(reload, QStringLiteral("reloadExternalCssFile("))),
                  original)
            << text;

        const QString scroll = TVaPageScripts::RestoreScrollScript(3, 40, original);
        EXPECT_EQ(ReadLiteral(LiteralAfter(scroll, QStringLiteral("SendStringValueToHostApp("))),
                  original)
            << text;
        // The two coordinates go in as bare numbers; only the text sent to the host is quoted.
        EXPECT_TRUE(scroll.contains(QLatin1String("window.scroll(3, 40);")));

        const QString files = TVaPageScripts::LinkedFilesScript(original);
        EXPECT_EQ(ReadLiteral(LiteralAfter(files, QStringLiteral("SendStringValueToHostApp("))),
                  original)
            << text;
    }
}

TEST(VaPageScripts, PreludeHoldsItsPiecesInOrder)
{
    // Four different values, so a swapped argument shows: 12 is the editor handle, 34 the preview
    // pane handle, false the inspect mode and 56 the tessid to select again.
    const QString prelude = TVaPageScripts::Prelude(12, 34, false, 56);
    const QString pieces[] = {
        QStringLiteral("function tessReady("),
        QStringLiteral("var CSSUtilities ="),
        QStringLiteral(
            "//configure and initialize the CSSUtilities lib.\r\nCSSUtilities.define('mode', "
            "'author');\r\n"
            "CSSUtilities.define('attributes', true);\r\nCSSUtilities.define('async', true);\r\n"
            "CSSUtilities.init();"),
        QStringLiteral("window.tessScrollingByCode = false;window.tessHtmlEditorHandle = 12;"
                       "window.tessHtmlPreviewPaneHandle = 34;"),
        QStringLiteral("window.tessInspectOn = false;if (typeof(tessResetStatus) !== "
                       "\"undefined\") {tessResetStatus()};"),
        QStringLiteral("function TessHandleInspectElement("),
        QStringLiteral("getElementsByAttribute(document.body, \"*\", \"tessid\", 56);"),
    };
    qsizetype at = 0;
    for (const QString& piece : pieces) {
        // The search starts where the previous piece ended, so a piece that stands too early
        // counts as missing. After a miss the position stays put, and the remaining pieces are
        // still checked.
        const qsizetype found = prelude.indexOf(piece, at);
        EXPECT_GE(found, at) << piece.toStdString();
        at = found < 0 ? at : found + piece.size();
    }
    EXPECT_TRUE(TVaPageScripts::InspectModeScript(true).startsWith(
        QLatin1String("window.tessInspectOn = true;")));
}

TEST(VaPageScripts, NoElementIsSelectedAgainForIdsBelowOne)
{
    // -1 is "none", and also the id of the stand-ins of PHP pieces.
    EXPECT_TRUE(TVaPageScripts::ReselectScript(-1).isEmpty());
    EXPECT_TRUE(TVaPageScripts::ReselectScript(0).isEmpty());
    // Searches for the call with its argument, because the bare function name may also occur where
    // nothing is selected.
    EXPECT_FALSE(TVaPageScripts::Prelude(-1, 1, true, -1)
                     .contains(QLatin1String("getElementsByAttribute(document")));
    // This is 2^53 - 1, the largest integer up to which a JavaScript number holds every whole
    // value exactly. It must appear with all its digits, not in exponent form.
    EXPECT_TRUE(TVaPageScripts::ReselectScript(9007199254740991)
                    .contains(QLatin1String(", 9007199254740991);")));
}

TEST(VaPageScripts, ResourcesAreEmbedded)
{
    for (const char* name : {TVaPageScripts::MyJsFuncs, TVaPageScripts::CssUtilsLib,
                             TVaPageScripts::EventHandlers, TVaPageScripts::TessApp})
        EXPECT_TRUE(TVaPageScripts::Resource(name).startsWith(QLatin1String("// UTF-8."))) << name;
    // An unknown name throws, so a misspelt or unembedded resource cannot pass as an empty script.
    EXPECT_THROW(TVaPageScripts::Resource("NO_SUCH_SCRIPT"), std::runtime_error);
    const QString setup = TVaPageScripts::HostApiSetupScript();
    EXPECT_TRUE(setup.contains(QLatin1String("QWebChannel")));
    // Freezing the object keeps scripts in the page from replacing or adding members.
    EXPECT_TRUE(setup.contains(QLatin1String("window.tessApp = Object.freeze(")));
}
