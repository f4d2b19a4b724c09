// The HTML editor's writes at element positions and its typing aids, as a table of text
// before and after ("|" is the caret), each row also with CRLF line ends and with wide
// characters before the tag, and each undone by one Undo to the exact text.
#include "browser/FakeWorkSpace.h"
#include "editors/EditorCompletion.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/HtmlTypingAids.h"
#include "editors/ZoCodeEditor.h"
#include "lang/CodeCompleteIntf.h"
#include "lang/ZoHtmlNode.h"
#include "support/EventLoopTestHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

enum class TOp
{
    SetAttr,   // Arg: name, Arg2: value; on the start tag at the caret
    RemoveTag, // ConvertHtmlTagToText at the caret
    Type,      // Arg typed key by key
    Complete,  // Arg accepted as the completion of the tag name at the caret
};

struct TRow
{
    const char* Ext;
    const char* Before;
    TOp Op;
    const char* Arg;
    const char* Arg2;
    const char* After;
};

const TRow Rows[] = {
    // Setting attributes: only the attribute's span changes.
    {"html", "<p>\n<a|>x</a></p>", TOp::SetAttr, "href", "a.html", "<p>\n<a| href=\"a.html\">x</a></p>"},
    {"html", "<p>\n<a HREF='o' |id=i>x</a></p>", TOp::SetAttr, "href", "n", "<p>\n<a HREF='n' |id=i>x</a></p>"},
    {"html", "<a href=\"o\"|>x</a>", TOp::SetAttr, "href", "", "<a|>x</a>"},
    {"html", "<a| title=t>x</a>", TOp::SetAttr, "title", "\"&\"", "<a| title=\"&quot;&amp;&quot;\">x</a>"},
    {"php", "<a href=\"<?php echo $u; ?>\" <?php if($x) echo 'hidden'; ?> class=\"k\"|>x</a>",
     TOp::SetAttr, "target", "_blank",
     "<a href=\"<?php echo $u; ?>\" <?php if($x) echo 'hidden'; ?> class=\"k\"| target=\"_blank\">x</a>"},
    // Removing a tag keeps its content, selected (the caret at the selection's end).
    {"html", "<p><b>é€😀|</b></p>", TOp::RemoveTag, "", "", "<p>é€😀|</p>"},
    {"html", "<p><b><i>x|</i></b></p>", TOp::RemoveTag, "", "", "<p><b>x|</b></p>"},
    {"html", "<p>a<br|>b</p>", TOp::RemoveTag, "", "", "<p>a<br|>b</p>"},
    // "</" closes the open element with its name as written, the caret after ">".
    {"html", "<body><p>text |\n</body>", TOp::Type, "</", "", "<body><p>text </p>|\n</body>"},
    {"html", "<body><DIV>text |\n</body>", TOp::Type, "</", "", "<body><DIV>text </DIV>|\n</body>"},
    {"html", "<svg><foreignObject>t|</svg>", TOp::Type, "</", "", "<svg><foreignObject>t</foreignObject>|</svg>"},
    {"xhtml", "<body><Note>t|\n</body>", TOp::Type, "</", "", "<body><Note>t</Note>|\n</body>"},
    {"html", "<body><p>a<img src=x> |\n</body>", TOp::Type, "</", "", "<body><p>a<img src=x> </p>|\n</body>"},
    {"html", "<p>closed |</p>", TOp::Type, "</", "", "<p>closed </p>|</p>"},
    {"html", "<div><p>x</p>|</div>", TOp::Type, "</", "", "<div><p>x</p></div>|</div>"},
    {"html", "<div><!-- c -->|\n</div>", TOp::Type, "</", "", "<div><!-- c --></div>|\n</div>"},
    // ...but not inside a tag, a comment or a script, where "</" ends nothing.
    {"html", "<div class=\"a|\">t</div>", TOp::Type, "</", "", "<div class=\"a</|\">t</div>"},
    {"html", "<div><!-- c | --></div>", TOp::Type, "</", "", "<div><!-- c </| --></div>"},
    {"html", "<div><script>var a = 1|\n</script></div>", TOp::Type, "</", "",
     "<div><script>var a = 1</|\n</script></div>"},
    // "=" quotes an attribute's value, not in text, before a quote or inside a value.
    {"html", "<p>\n<a href|>x</a>", TOp::Type, "=", "", "<p>\n<a href=\"|\">x</a>"},
    {"html", "<p>a|</p>", TOp::Type, "=", "", "<p>a=|</p>"},
    {"html", "<a href|\"x\">x</a>", TOp::Type, "=", "", "<a href=|\"x\">x</a>"},
    {"html", "<a href=x|>x</a>", TOp::Type, "=", "", "<a href=x=|>x</a>"},
    {"html", "<a title=\"a|\">x</a>", TOp::Type, "=", "", "<a title=\"a=|\">x</a>"},
    // ...nor in a script's or style sheet's code, a comment or a server piece, where "<" is
    // no tag; a tag after them is quoted again.
    {"html", "<script>for (i = 0; i<n; i++) x|\n</script>", TOp::Type, "=", "",
     "<script>for (i = 0; i<n; i++) x=|\n</script>"},
    {"html", "<style>p::after { content: '<a b|' }</style>", TOp::Type, "=", "",
     "<style>p::after { content: '<a b=|' }</style>"},
    {"html", "<p><!-- <a b| --></p>", TOp::Type, "=", "", "<p><!-- <a b=| --></p>"},
    {"php", "<p><?php $s = '<a b|'; ?></p>", TOp::Type, "=", "", "<p><?php $s = '<a b=|'; ?></p>"},
    {"html", "<SCRIPT>if (a<b) c();</SCRIPT><!-- <x -->\n<a href|>x</a>", TOp::Type, "=", "",
     "<SCRIPT>if (a<b) c();</SCRIPT><!-- <x -->\n<a href=\"|\">x</a>"},
    // A completed tag name is closed only when nothing of its tag follows.
    {"html", "<p>\n<di|\n</p>", TOp::Complete, "div", "", "<p>\n<div>|</div>\n</p>"},
    {"html", "<p>\n<im|\n</p>", TOp::Complete, "img", "", "<p>\n<img>|\n</p>"},
    {"html", "<p>\n<di| class=\"x\">y</div></p>", TOp::Complete, "div", "", "<p>\n<div| class=\"x\">y</div></p>"},
};

class HtmlElementOpsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        FEditor.reset();
        PumpEvents(20);
    }

    // A shown, focused editor of a file of extension aExt holding aText (its "|" the caret),
    // parsed.
    TfraHtmlEditor& Open(const QString& aExt, QString aText)
    {
        const int caret = int(aText.left(aText.indexOf(u'|')).toUcs4().size());
        aText.remove(u'|');
        const QString path = FDir.filePath(QStringLiteral("page.") + aExt);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(aText.toUtf8());
        file.close();
        FEditor = std::make_unique<TfraHtmlEditor>(nullptr, nullptr, QString(), TEditorServices{});
        FEditor->SetNoticeSink([this](const QString& aNotice) { FNotices.append(aNotice); });
        FEditor->resize(600, 400);
        FEditor->show();
        QApplication::setActiveWindow(FEditor.get());
        EXPECT_TRUE(FEditor->LoadFromFile(path, false, false, false));
        FEditor->Editor()->SetSel_CharPos(caret, caret, false);
        FEditor->Editor()->SetFocus(true);
        FEditor->TryStartParserThread(-1);
        return *FEditor;
    }

    // The text with "|" at the caret.
    QString Shown() const
    {
        QString text = FEditor->Editor()->GetText();
        const QList<uint> chars = text.toUcs4();
        const int caret = FEditor->Editor()->GetCurrentPos_Char();
        const QString before = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.data()), caret);
        return before + u'|' + text.mid(before.size());
    }

    // Each character as a key of that text; "→" as the Right key, "⎋" as Escape (whose
    // text is the escape character, as the window system gives it).
    void TypeText(const QString& aText)
    {
        for (const uint c : aText.toUcs4()) {
            QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
            int key = int(c);
            if (c == U'→') {
                key = Qt::Key_Right;
                text.clear();
            } else if (c == U'⎋') {
                key = Qt::Key_Escape;
                text = QStringLiteral("\x1b");
            }
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QApplication::sendEvent(FEditor->Editor(), &press);
        }
    }

    QTemporaryDir FDir;
    QStringList FNotices;
    std::unique_ptr<TfraHtmlEditor> FEditor;
};

// The variants of a row: as written, with CRLF line ends, with wide characters first.
QString Variant(const char* aText, int aVariant)
{
    QString text = QString::fromUtf8(aText);
    if (aVariant == 1)
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    if (aVariant == 2)
        text.prepend(QStringLiteral("é€😀 "));
    return text;
}

} // namespace

TEST_F(HtmlElementOpsTest, EachRowGivesItsTextAndOneUndoRestoresTheTextBefore)
{
    for (const TRow& row : Rows) {
        for (int variant = 0; variant < 3; ++variant) {
            const QString before = Variant(row.Before, variant);
            const QString after = Variant(row.After, variant);
            SCOPED_TRACE(before.toStdString() + " variant " + std::to_string(variant));
            TfraHtmlEditor& editor = Open(QString::fromLatin1(row.Ext), before);
            QString undone = before;
            undone.remove(u'|');
            switch (row.Op) {
            case TOp::SetAttr: {
                const TZoHtmlNode* tag = editor.GetCurrentHtmlStartTag(QString());
                ASSERT_NE(tag, nullptr);
                EXPECT_TRUE(editor.SetHtmlTagAttrValue(tag, QString::fromUtf8(row.Arg),
                                                       QString::fromUtf8(row.Arg2), true));
                break;
            }
            case TOp::RemoveTag:
                EXPECT_FALSE(editor.ConvertHtmlTagToText(editor.GetCaretPos()));
                break;
            case TOp::Type:
                TypeText(QString::fromUtf8(row.Arg));
                // The aid is its own step: Undo leaves what was typed.
                undone = before;
                undone.replace(u'|', QString::fromUtf8(row.Arg));
                break;
            case TOp::Complete: {
                TCodeCompContext context;
                ASSERT_TRUE(editor.Completion().GetCodeCompleteContextAtCursor(context));
                editor.Completion().AcceptCodeCompleteItem(TCodeCompItem(row.Arg, row.Arg), context);
                break;
            }
            }
            EXPECT_EQ(Shown().toStdString(), after.toStdString());
            if (editor.Editor()->GetText() != undone) {
                editor.Undo();
                EXPECT_EQ(editor.Editor()->GetText().toStdString(), undone.toStdString());
            }
        }
    }
}

// Keys typed after an aid wrote its part give the text as typed: what the aid wrote is typed
// over, never doubled, whether the user leans on it or types every character. "→" is the
// Right key; a row with Complete first accepts that completion of the tag name at the caret.
TEST_F(HtmlElementOpsTest, KeysTypedAfterAnAidGiveTheTextAsTyped)
{
    const struct
    {
        const char* Before;
        const char* Complete;
        const char* Keys;
        const char* After;
    } rows[] = {
        // The value's quotes: the user's opening quote is the aid's, the closing one steps
        // over the aid's, and Right leaves a value typed without quotes.
        {"<p>\n<a href|>x</a>", "", "=\"box\"", "<p>\n<a href=\"box\"|>x</a>"},
        {"<p>\n<a href|>x</a>", "", "=box→", "<p>\n<a href=\"box\"|>x</a>"},
        // Escape, as when a completion list was dismissed, types nothing and changes nothing.
        {"<p>\n<a href|>x</a>", "", "=⎋\"x⎋\"", "<p>\n<a href=\"x\"|>x</a>"},
        {"<p>\n<a href|>x</a>", "", "='x'", "<p>\n<a href='x'|>x</a>"},
        {"<p>\n<a href|>x</a>", "", "=\"\"", "<p>\n<a href=\"\"|>x</a>"},
        {"<p>\n<a href|>x</a>", "", "=\"a b\" id=\"c\"", "<p>\n<a href=\"a b\" id=\"c\"|>x</a>"},
        {"<p>\n<a href|>x</a>", "", "=\"é€\"", "<p>\n<a href=\"é€\"|>x</a>"},
        // A whole element typed by hand, "</" included.
        {"<p>|\n</p>", "", "<div class=\"box\" id=\"main\">Text</div>",
         "<p><div class=\"box\" id=\"main\">Text</div>|\n</p>"},
        {"<ul>\n|\n</ul>", "", "<li>One</li>", "<ul>\n<li>One</li>|\n</ul>"},
        {"<body><p>text |\n</body>", "", "</p>", "<body><p>text </p>|\n</body>"},
        // "=" in text or in a script adds nothing: every key is the user's.
        {"<p>a|</p>", "", "=\"b\"", "<p>a=\"b\"|</p>"},
        {"<script>x|\n</script>", "", "=\"b\"", "<script>x=\"b\"|\n</script>"},
        // Quotes the user typed are the user's: no step over them.
        {"<a href=\"|\">x</a>", "", "\"", "<a href=\"\"|\">x</a>"},
        // A completed tag name: the ">" typed next and the end tag typed later are the aid's.
        {"<p>\n<di|\n</p>", "div", ">x</div>", "<p>\n<div>x</div>|\n</p>"},
        {"<p>\n<di|\n</p>", "div", "x", "<p>\n<div>x|</div>\n</p>"},
        {"<p>\n<di|\n</p>", "div", "><b>y</b></div>", "<p>\n<div><b>y</b></div>|\n</p>"},
        {"<p>\n<di|\n</p>", "div", "</span>", "<p>\n<div></span>|</div>\n</p>"},
        {"<p>\n<im|\n</p>", "img", ">", "<p>\n<img>|\n</p>"},
    };
    for (const auto& row : rows) {
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(std::string(row.Before) + " + " + row.Complete + " " + row.Keys +
                         " variant " + std::to_string(variant));
            TfraHtmlEditor& editor = Open(QStringLiteral("html"), Variant(row.Before, variant));
            if (*row.Complete) {
                TCodeCompContext context;
                ASSERT_TRUE(editor.Completion().GetCodeCompleteContextAtCursor(context));
                editor.Completion().AcceptCodeCompleteItem(
                    TCodeCompItem(row.Complete, row.Complete), context);
            }
            TypeText(QString::fromUtf8(row.Keys));
            EXPECT_EQ(Shown().toStdString(), Variant(row.After, variant).toStdString());
        }
    }
}

TEST_F(HtmlElementOpsTest, WritesNeverUseAModelOlderThanTheText)
{
    TfraHtmlEditor& editor = Open(QStringLiteral("html"), QStringLiteral("<p><a |id=i>x</a> <b>bo</b></p>"));
    const TZoHtmlNode* link = editor.GetCurrentHtmlStartTag(QString());
    ASSERT_NE(link, nullptr);
    // Chained writes to the same tag (href, then target) follow their own edits.
    EXPECT_TRUE(editor.SetHtmlTagAttrValue(link, QStringLiteral("href"), QStringLiteral("h"), true));
    EXPECT_TRUE(editor.SetHtmlTagAttrValue(link, QStringLiteral("target"), QStringLiteral("_t"), true));
    EXPECT_EQ(editor.Editor()->GetText(),
              QStringLiteral("<p><a id=i href=\"h\" target=\"_t\">x</a> <b>bo</b></p>"));
    // Anything typed since: the stale node writes nothing.
    editor.Editor()->Goto_CharPos(0);
    editor.Editor()->ReplaceSel(QStringLiteral("new "));
    EXPECT_FALSE(editor.SetHtmlTagAttrValue(link, QStringLiteral("id"), QStringLiteral("j"), true));
    EXPECT_EQ(editor.Editor()->GetText(),
              QStringLiteral("new <p><a id=i href=\"h\" target=\"_t\">x</a> <b>bo</b></p>"));
    // Removing a tag reads the text as it is now.
    const int inBold = int(editor.Editor()->GetText().indexOf(QStringLiteral("bo<")));
    EXPECT_FALSE(editor.ConvertHtmlTagToText(inBold));
    EXPECT_EQ(editor.Editor()->GetText(),
              QStringLiteral("new <p><a id=i href=\"h\" target=\"_t\">x</a> bo</p>"));
}

TEST_F(HtmlElementOpsTest, AClosingTagComesFromTheTextAsTypedNotFromTheLastParse)
{
    TfraHtmlEditor& editor = Open(QStringLiteral("html"), QStringLiteral("<body>|\n</body>"));
    // Typed after the last parse: the installed model has no section yet.
    editor.Editor()->ReplaceSel(QStringLiteral("<section>text "));
    TypeText(QStringLiteral("</"));
    EXPECT_EQ(Shown(), QStringLiteral("<body><section>text </section>|\n</body>"));
}

// Typed on a page whose text before "</" is long, with markup typed since the last parse,
// the end tag is found on a worker and comes a moment later, as its own undo step; typing on
// before it comes wins, and nothing is added then.
TEST_F(HtmlElementOpsTest, OnALongPageTheClosingTagComesFromAWorkerUnlessTypingWentOn)
{
    QString filler;
    while (filler.toUtf8().size() <= THtmlTypingAids::CloseTagOnWorkerBytes)
        filler += QStringLiteral("<p>\u00e9\u20ac\U0001F600 filler</p>\n");
    TfraHtmlEditor& editor = Open(QStringLiteral("html"), QStringLiteral("<body>") + filler +
                                                              QStringLiteral("<section>|\n</body>"));
    const QString head = QStringLiteral("<body>") + filler;
    const auto shownEnd = [&] { return Shown().mid(head.size()).toStdString(); };
    editor.Editor()->ReplaceSel(QStringLiteral("<b>x</b> "));
    TypeText(QStringLiteral("</"));
    // Nothing yet: the answer arrives on a later turn of the event loop.
    EXPECT_EQ(shownEnd(), "<section><b>x</b> </|\n</body>");
    ASSERT_TRUE(WaitUntil([&] { return editor.IsParseIdle(); }));
    EXPECT_EQ(shownEnd(), "<section><b>x</b> </section>|\n</body>");
    editor.Undo();
    EXPECT_EQ(editor.Editor()->GetText().mid(head.size()).toStdString(),
              "<section><b>x</b> </\n</body>");

    editor.Editor()->Goto_CharPos(int((head + QStringLiteral("<section><b>x</b> </")).toUcs4().size()));
    editor.Editor()->ReplaceSel(QStringLiteral("section> <i>y</i> "));
    TypeText(QStringLiteral("</b"));
    ASSERT_TRUE(WaitUntil([&] { return editor.IsParseIdle(); }));
    EXPECT_EQ(shownEnd(), "<section><b>x</b> </section> <i>y</i> </b|\n</body>");

    // An editor closed before the answer comes: the answer finds nobody and does nothing.
    editor.Editor()->ReplaceSel(QStringLiteral(" <u>z</u> "));
    TypeText(QStringLiteral("</"));
    FEditor.reset();
    EXPECT_TRUE(WaitUntilSettled());
}

// After a parse, plain words and then "</" need no new reading of the text: the end tag is
// in at once even on a long page, and it closes the element the words went into.
TEST_F(HtmlElementOpsTest, WordsTypedAfterAParseAreClosedAtOnceOnALongPage)
{
    struct TRow
    {
        const char* Before;
        const char* Typed;
        const char* After;
    };
    const TRow rows[] = {
        {"<section>|\n</body>", "more words </", "<section>more words </section>|\n</body>"},
        {"<section><b>bold</b>|\n</body>", "\u00e9\u20ac </",
         "<section><b>bold</b>\u00e9\u20ac </section>|\n</body>"},
        {"<section><!-- c -->|\n</body>", "x </", "<section><!-- c -->x </section>|\n</body>"},
        {"<section class=\"a|\">\n</body>", "b </", "<section class=\"ab </|\">\n</body>"},
        {"<section><!-- c |-->\n</body>", "d </", "<section><!-- c d </|-->\n</body>"},
        {"<section><script>|</script>\n</body>", "ab </", "<section><script>ab </|</script>\n</body>"},
        {"<section><textarea>|\n</body>", "ab </", "<section><textarea>ab </textarea>|\n</body>"},
    };
    QString filler;
    while (filler.toUtf8().size() <= THtmlTypingAids::CloseTagOnWorkerBytes)
        filler += QStringLiteral("<p>\u00e9\u20ac\U0001F600 filler</p>\n");
    const QString head = QStringLiteral("<body>") + filler;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Before);
        Open(QStringLiteral("html"), head + QString::fromUtf8(row.Before));
        TypeText(QString::fromUtf8(row.Typed));
        EXPECT_EQ(Shown().mid(head.size()).toStdString(), row.After);
    }
}

TEST_F(HtmlElementOpsTest, APhpCommentWrapsACommentInPhpPagesOnly)
{
    const QString selection = QStringLiteral("<!-- a --><p>b</p>");
    for (const char* ext : {"php", "html"}) {
        TfraHtmlEditor& editor = Open(QString::fromLatin1(ext), QStringLiteral("|x"));
        QString start, end;
        const bool php = QLatin1String(ext) == QLatin1String("php");
        EXPECT_EQ(editor.GetCommentDelimiterPair(selection, start, end), php) << ext;
        if (php) {
            EXPECT_EQ(start, QStringLiteral("<?php /*"));
            EXPECT_EQ(end, QStringLiteral("*/ ?>"));
        }
        ASSERT_TRUE(editor.GetCommentDelimiterPair(QStringLiteral("<p>"), start, end));
        EXPECT_EQ(start + end, QStringLiteral("<!---->"));
    }
    EXPECT_EQ(FNotices.size(), 1);
}

// The include is the page's neighbour even when the program's working folder holds a file
// of the same name.
TEST(HtmlFileAtCursor, AnIncludeResolvesAgainstThePagesFolder)
{
    class TRecordingWorkSpace final : public TFakeWorkSpace
    {
    public:
        IGenericEditor* OpenFile(const QString& aFileName, bool, bool) override
        {
            Opened << aFileName;
            return nullptr;
        }
        QStringList Opened;
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("cwd")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("site")));
    for (const char* name : {"cwd/inc.php", "site/inc.php"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString page = dir.filePath(QStringLiteral("site/page.php"));
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<p>a</p><?php include('inc.php'); ?>");
    }
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.filePath(QStringLiteral("cwd"))));
    TRecordingWorkSpace workspace;
    TEditorServices services;
    services.Workspace = [&workspace] { return &workspace; };
    {
        TfraHtmlEditor editor(nullptr, nullptr, QString(), services);
        ASSERT_TRUE(editor.LoadFromFile(page, false, false, false));
        editor.TryStartParserThread(-1);
        editor.Editor()->Goto_CharPos(20);
        ASSERT_FALSE(editor.GetParsedFileNameAtCursor().isEmpty());
        editor.OpenFileAtCursor();
    }
    QDir::setCurrent(previous);
    ASSERT_EQ(workspace.Opened.size(), 1);
    EXPECT_EQ(QDir::cleanPath(workspace.Opened.front()), dir.filePath(QStringLiteral("site/inc.php")));
}

TEST_F(HtmlElementOpsTest, AnInlineStyleRowIsLocatedWithItsTextsTakenLiterally)
{
    TfraHtmlEditor& editor = Open(QStringLiteral("html"),
                                  QStringLiteral("é€😀<p style=\"color: red; background:url(a.png)\">|x</p>"
                                                 "<style>p { margin: 2px }</style>"));
    const TZoHtmlNode* p = editor.GetCurrentHtmlStartTag(QString());
    ASSERT_NE(p, nullptr);
    struct TCase
    {
        TTreeItemType Type;
        const char* Name;
        const char* Value;
        const char* Selected; // the selection, or "|" and the text after the caret
    };
    const TCase cases[] = {
        {itCssProp, "color", "red", "red"},
        {itCssProp, "background", "url(a.png)", "url(a.png)"},
        {itCssProp, "COLOR", "blue", "|red; "},
        {itCssProp, "font-size", "1px", "|color"},
        {itCssProp, "margin", "2px", "2"}, // in the style element: the number of the value
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCSSInfoItem item;
        item.HtmlNodeId = QLatin1String(c.Name) == QLatin1String("margin") ? -1 : p->UID;
        item.ItemType = c.Type;
        item.Selector = QStringLiteral("p");
        item.AttrName = QString::fromUtf8(c.Name);
        item.AttrValue = QString::fromUtf8(c.Value);
        ASSERT_TRUE(editor.LocateInlineCss(item));
        const QString selected = editor.GetSelectedText();
        if (c.Selected[0] == '|')
            EXPECT_TRUE(selected.isEmpty() &&
                        editor.Editor()->GetTextAfterSelection_Char(5) == QString::fromUtf8(c.Selected + 1))
                << editor.Editor()->GetTextAfterSelection_Char(5).toStdString();
        else
            EXPECT_EQ(selected.toStdString(), c.Selected);
    }
    TCSSInfoItem sheet;
    sheet.ItemType = itCssProp;
    sheet.CssFileLink = QStringLiteral("file:///a.css");
    EXPECT_FALSE(editor.LocateInlineCss(sheet));
}
