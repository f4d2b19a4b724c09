// Typed edits reach the page as patches of one element where the parse proves them exact, and
// as the whole body otherwise: after every edit the page's body is the one a browser builds
// from the whole processed page, and after the last a load of the final text gives the same.
#include "BrowserTestSupport.h"
#include "preview/VaPageScripts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

QString Page(const QString& aBody)
{
    return U("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Patch</title>"
             "<style>.x { color: #123 }</style></head><body class=\"b\">\n") +
           aBody + U("\n</body></html>");
}

class PreviewBodyPatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FPath = FDir.filePath(U("pätch page.html"));
    }

    // Opens aFirst in an editor, shows its preview and counts the whole-body swaps from then
    // on: a whole swap replaces all the body's children, a patch an element's below it or a
    // run of the body's children between two that stay.
    TTestEditor& Open(const QString& aFirst)
    {
        QFile file(FPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aFirst.toUtf8());
        file.close();
        TTestEditor& editor = S.OpenEditor(FPath, ltHtml, aFirst);
        S.ShowPreview(editor);
        CountWholeSwaps();
        return editor;
    }

    void CountWholeSwaps()
    {
        S.Page(U("window.__wholeSwaps = 0;"
                 "new MutationObserver(function (aRecords) {"
                 "  aRecords.forEach(function (r) {"
                 "    if (r.removedNodes.length && !r.previousSibling && !r.nextSibling)"
                 "      ++window.__wholeSwaps;"
                 "  });"
                 "}).observe(document.body, {childList: true}); true"));
    }

    // Types aText into the editor and waits until the page shows its body.
    void Type(TTestEditor& aEditor, const QString& aText)
    {
        aEditor.Edit(aText);
        const qint64 serial = aEditor.BodySerial();
        ASSERT_TRUE(WaitFor([&] {
            return S.Isolated(U("window.tessBodySerial || 0")).toLongLong() == serial;
        })) << aText.toStdString();
    }

    std::string Body() { return S.Page(U("document.body.outerHTML")).toString().toStdString(); }

    // The body a browser builds from the whole processed page, parsed on its own.
    std::string BodyOfWholePage(const TTestEditor& aEditor)
    {
        return S
            .Page(U("new DOMParser().parseFromString(%1, 'text/html').body.outerHTML")
                      .arg(TVaPageScripts::JsQuote(aEditor.GetProcessedSourceCode())))
            .toString()
            .toStdString();
    }

    int WholeSwaps() { return S.Page(U("window.__wholeSwaps")).toInt(); }

    QTemporaryDir FDir;
    QString FPath;
    TPreviewSession S;
};

} // namespace

TEST_F(PreviewBodyPatch, TypedEditsByPatchesGiveTheDomOfTheWholePage)
{
    const QString list = U("<ul id=\"l\"><li>one</li><li>two é€😀</li></ul>");
    std::vector<QString> states;
    QString body = U("<p id=\"top\">Top</p>\n<div id=\"a\"><p>First</p></div>\n"
                     "<section id=\"s\"><p>Second</p></section>\n") +
                   list + U("\n<div id=\"c\">tail</div>");
    states.push_back(Page(body));
    // Text typed inside a paragraph, a character at a time.
    const int first = body.indexOf(U("<p>First")) + 3;
    for (int i = 0; i < 3; ++i) {
        body.insert(first + i, U("Fix").at(i));
        states.push_back(Page(body));
    }
    // An element inserted, then its text edited, then removed again.
    body.replace(U("<p>Second</p>"), U("<p>Second</p><em>new</em>"));
    states.push_back(Page(body));
    body.replace(U("<em>new</em>"), U("<em>newer &amp; ok</em>"));
    states.push_back(Page(body));
    body.replace(U("<em>newer &amp; ok</em>"), QString());
    states.push_back(Page(body));
    // An item added to the list, with wide characters before it.
    body.replace(U("</ul>"), U("<li>three 😀</li></ul>"));
    states.push_back(Page(body));
    // The body's own children: a paragraph inserted among them, a run of them wrapped in a
    // section, the paragraph deleted again, each the run between two children that stay.
    body.replace(U("\n<div id=\"c\">"), U("\n<p id=\"n\">new</p>\n<div id=\"c\">"));
    states.push_back(Page(body));
    body.replace(U("<div id=\"a\">"), U("<section id=\"w\"><div id=\"a\">"));
    body.replace(U("</section>\n<ul"), U("</section></section>\n<ul"));
    states.push_back(Page(body));
    body.replace(U("<p id=\"n\">new</p>\n"), QString());
    states.push_back(Page(body));
    // A tag being typed: "<", then "<b", then "<b>" without its end tag. None of these is
    // confined to one element a browser reads alike, so the whole body follows.
    const int at = body.indexOf(U("tail"));
    for (const char* typed : {"<", "<b", "<b>"}) {
        QString typing = body;
        typing.insert(at, U(typed));
        states.push_back(Page(typing));
    }
    body.insert(at, U("<b>bold</b> "));
    states.push_back(Page(body));
    // A paragraph of the body itself, then a block typed into it, which a browser reads as
    // closing the paragraph.
    body.replace(U("Top</p>"), U("Top <i>line</i></p>"));
    states.push_back(Page(body));
    body.replace(U("Top <i>line</i></p>"), U("Top <i>line</i><div>block</div></p>"));
    states.push_back(Page(body));
    // Text deleted across an element boundary.
    body.remove(body.indexOf(U("cond</p>")), 8);
    states.push_back(Page(body));

    TTestEditor& editor = Open(states.front());
    int patches = 0;
    for (std::size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        const int before = editor.PatchesMade();
        Type(editor, states[i]);
        patches += editor.PatchesMade() - before;
        EXPECT_EQ(Body(), BodyOfWholePage(editor));
    }
    // Most edits went as patches, the typed tag's states as the whole body; the first edit
    // too patched the body the load showed.
    EXPECT_GE(patches, 11);
    EXPECT_EQ(WholeSwaps(), int(states.size()) - 1 - patches);

    // A load of the final text builds the same body the edits left.
    const std::string edited = Body();
    S.MarkDocument();
    editor.Edit(states.back().replace(U("<title>Patch</title>"), U("<title>Reload</title>")));
    ASSERT_TRUE(WaitFor([&] { return !S.DocumentIsMarked(); }));
    ASSERT_TRUE(S.WaitForPageReady());
    EXPECT_EQ(Body(), edited);
}

TEST_F(PreviewBodyPatch, APatchThePageCannotApplyGivesWayToTheWholeBody)
{
    TTestEditor& editor = Open(Page(U("<div id=\"a\"><p>one</p></div><div id=\"b\">two</div>")));
    Type(editor, Page(U("<div id=\"a\"><p>one 1</p></div><div id=\"b\">two</div>")));
    EXPECT_EQ(WholeSwaps(), 0); // the first edit after the load patches the body it showed
    // A script of the page moved the element the next patch is for out of the body.
    S.Page(U("document.documentElement.appendChild(document.getElementById('b')); true"));
    S.Page(U("window.__wholeSwaps = 0; true")); // the move's own mutation is not a swap
    Type(editor, Page(U("<div id=\"a\"><p>one 1</p></div><div id=\"b\">two 2</div>")));
    EXPECT_EQ(editor.PatchesMade(), 2);
    EXPECT_EQ(WholeSwaps(), 1);
    EXPECT_EQ(Body(), BodyOfWholePage(editor));

    // After a load the page shows the body the editor published: the edits after it are
    // patches.
    S.MarkDocument();
    editor.Edit(Page(U("<div id=\"a\"><p>one 1</p></div><div id=\"b\">two 2</div>"))
                    .replace(U("<title>Patch</title>"), U("<title>Again</title>")));
    ASSERT_TRUE(WaitFor([&] { return !S.DocumentIsMarked(); }));
    ASSERT_TRUE(S.WaitForPageReady());
    CountWholeSwaps();
    const QString again = Page(U("<div id=\"a\"><p>one 1</p></div><div id=\"b\">two 23</div>"))
                              .replace(U("<title>Patch</title>"), U("<title>Again</title>"));
    Type(editor, again);
    EXPECT_EQ(WholeSwaps(), 0);
    QString more = again;
    Type(editor, more.replace(U("two 23"), U("two 234")));
    EXPECT_EQ(WholeSwaps(), 0);
    EXPECT_EQ(Body(), BodyOfWholePage(editor));
}
