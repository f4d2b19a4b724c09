// The preview shows the text as it stands after each kind of change that reaches it: a body
// sent on an edit builds the body a load of the whole text builds, edits discarded by closing
// an editor leave the page, and the styles pane lists the selected element's rules as they
// apply after the change.
#include "BrowserTestSupport.h"

#include "foundation/VaEventBus.h"
#include "preview/VaPreviewInput.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

QString PagePath()
{
    return BrowserFixture(U("Ünï site/index page.html"));
}

QString SheetPath()
{
    return BrowserFixture(U("Ünï site/css/mäin style.css"));
}

// The texts of the body's paragraphs, in order.
const QString ParagraphTexts =
    U("Array.from(document.body.querySelectorAll('p')).map(p => p.textContent).join('|')");

void WriteUtf8File(const QString& aPath, const QString& aText)
{
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aText.toUtf8());
}

// The page is loaded again from the text as it stands, and ready.
void ReloadAndWait(TPreviewSession& aS)
{
    aS.MarkDocument();
    aS.Preview().ReloadWebPage();
    ASSERT_TRUE(WaitFor([&] { return !aS.DocumentIsMarked(); }));
    ASSERT_TRUE(aS.WaitForPageReady());
}

} // namespace

// A browser runs a script as it is written: the page gets the script editor's text as it
// stands, whether or not its outline can be made (a syntax error, a text too large for it),
// also once it is saved, when the editor's text still outranks the disk.
TEST(PreviewShowsTheTextAsItStands, AScriptIsServedAsItStandsWhetherOrNotItsOutlineParses)
{
    struct TCase
    {
        const char* Name;
        QString Tail;
    };
    const TCase cases[] = {
        {"an outline that parses", U("\nfunction f() {}\n")},
        {"a syntax error", U("\nfunction (")},
        {"a text too large to outline", U("\n//") + QString(2 * 1024 * 1024, u'x') + u'\n'},
    };
    // What the page is served for the script, as it reads it itself.
    const QString servedVersion =
        U("(function() { var x = new XMLHttpRequest(); x.open('GET', 'app.js', false); x.send();"
          " var m = /^var version = '(\\w+)';/.exec(x.responseText); return m ? m[1] : ''; })()");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString pagePath = dir.filePath(U("page.html"));
        const QString scriptPath = dir.filePath(U("app.js"));
        WriteUtf8File(pagePath, U("<!DOCTYPE html><html><head><title>t</title>"
                                  "<script src=\"app.js\"></script></head>"
                                  "<body><p>x</p></body></html>"));
        WriteUtf8File(scriptPath, U("var version = 'opened';") + c.Tail);
        TPreviewSession s;
        TTestEditor& page = s.OpenEditor(pagePath, ltHtml);
        TTestEditor& script = s.OpenEditor(scriptPath, ltJs);
        s.ShowPreview(page);
        EXPECT_EQ(s.Page(servedVersion).toString(), U("opened"));
        for (const bool save : {false, true}) {
            const QString version = save ? U("saved") : U("edited");
            script.Edit(U("var version = '") + version + U("';") + c.Tail);
            if (save) {
                ASSERT_TRUE(script.Frame().Save(false));
            }
            ReloadAndWait(s);
            EXPECT_EQ(s.Page(servedVersion).toString(), version);
        }
    }
}

// A page emptied to white space or to nothing has no parse to publish it: a reload shows
// it as it stands, not the page it was before.
TEST(PreviewShowsTheTextAsItStands, APageEmptiedToBlankReloadsBlank)
{
    for (const QString& blank : {U(" \n\t\n"), QString()}) {
        SCOPED_TRACE(blank.size());
        TPreviewSession s;
        TTestEditor& page = s.OpenEditor(PagePath(), ltHtml);
        s.ShowPreview(page);
        ASSERT_FALSE(s.Page(ParagraphTexts).toString().isEmpty());
        page.Edit(blank);
        ReloadAndWait(s);
        EXPECT_EQ(s.Page(U("document.documentElement.textContent.trim()")).toString(), QString());
    }
}

// What a browser puts into the body from after its end tag or from a later body tag, or
// from before the body tag where it opens the body early, stays in the page through an
// edit, whether the edit goes as a patch or as the whole body.
TEST(PreviewShowsTheTextAsItStands, AnEditKeepsWhatABrowserPutsInTheBodyAfterItsEnd)
{
    const QString head = U("<!DOCTYPE html><html><head><title>t</title></head>");
    struct TCase
    {
        const char* Name;
        QString Text;
        // The paragraphs shown, %1 for the one edited.
        QString Shown = U("%1|more");
    };
    const TCase cases[] = {
        {"content after </body>", head + U("<body><p>one</p></body><p>more</p></html>")},
        {"content after </html>", head + U("<body><p>one</p></body></html>\n<p>more</p>\n")},
        {"two documents", head + U("<body><p>one</p></body></html>\n") + head +
                              U("<body><p>more</p></body></html>\n")},
        {"a second body tag", head + U("<body><p>one</p><body class=x><p>more</p></body></html>")},
        {"a paragraph in the head",
         U("<!DOCTYPE "
           "html><html><head><title>t</title><p>more</p></head><body><p>one</p></body></html>"),
         U("more|%1")},
        {"a paragraph before <html>",
         U("<!DOCTYPE "
           "html><p>more</p><html><head><title>t</title></head><body><p>one</p></body></html>"),
         U("more|%1")},
    };
    for (const bool patches : {true, false}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (patches ? ", patched" : ", whole body"));
            TPreviewSession s;
            TTestEditor& page = s.OpenEditor(PagePath(), ltHtml, c.Text);
            page.SetPatches(patches);
            s.ShowPreview(page);
            ASSERT_EQ(s.Page(ParagraphTexts).toString(), c.Shown.arg(U("one")));
            s.MarkDocument();
            // The first edit after a load sends the whole body, the next one a patch when
            // patches are on.
            for (const QString& typed : {U("one two"), U("one two three")}) {
                QString edited = c.Text;
                edited.replace(U("<p>one</p>"), U("<p>") + typed + U("</p>"));
                page.Edit(edited);
                ASSERT_TRUE(
                    WaitFor([&] { return s.Page(ParagraphTexts).toString().contains(typed); }));
                EXPECT_EQ(s.Page(ParagraphTexts).toString(), c.Shown.arg(typed));
            }
            EXPECT_TRUE(s.DocumentIsMarked()) << "an edit loaded the page";
        }
    }
}

// Closing a style sheet's editor without saving: the page shows the sheet as on disk at
// once, not at the next edit of the page.
TEST(PreviewShowsTheTextAsItStands, DiscardedSheetEditsLeaveThePageAtOnce)
{
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(PagePath(), ltHtml);
    TTestEditor& sheet = s.OpenEditor(SheetPath(), ltCss);
    TfraWebPreview& preview = s.ShowPreview(page);
    ASSERT_TRUE(WaitFor([&] { return preview.LinkedFiles().size() == 2; }));
    const QString color = U("getComputedStyle(document.getElementById('first')).color");
    sheet.Edit(U("#first { color: rgb(200, 10, 20); }"));
    ASSERT_TRUE(WaitFor([&] { return s.Page(color).toString() == U("rgb(200, 10, 20)"); }));
    s.MarkDocument();

    // As the editor frame does when its tab closes with the answer No.
    s.Registry().UnregisterEditorContent(sheet.GetEditorId(), SheetPath());
    TVaEventBus::Default().Post(TEventCodeEditorClosedUnsaved(&sheet.Frame(), SheetPath()));
    EXPECT_TRUE(WaitFor([&] { return s.Page(color).toString() == U("rgb(0, 0, 128)"); }));
    EXPECT_TRUE(s.DocumentIsMarked());
}

// The element stays selected while an edit changes the rules that apply to it: the pane
// receives them as they apply now, after a sheet reload and after a body change.
TEST(PreviewShowsTheTextAsItStands, TheSelectedElementIsInspectedAgainAfterAnEditReachesThePage)
{
    TEventRecorder<TEventUserWantToInspectHtmlNode> inspected;
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(PagePath(), ltHtml);
    TTestEditor& sheet = s.OpenEditor(SheetPath(), ltCss);
    TfraWebPreview& preview = s.ShowPreview(page);
    ASSERT_TRUE(WaitFor([&] { return preview.LinkedFiles().size() == 2; }));
    page.SetCaretElement(U("first"));
    s.Isolated(TVaPreviewInput::SelectNodeScript(page.TessIdOf(U("first"))) + U(";true"));
    const auto lastRules = [&] {
        const auto& events = inspected.Events<TEventUserWantToInspectHtmlNode>();
        return events.empty() ? QString() : events.back().CssInfoInJson();
    };
    ASSERT_TRUE(WaitFor([&] { return lastRules().contains(U("rgb(0, 0, 128)")); }));

    sheet.Edit(U("#first { color: rgb(200, 10, 20); }"));
    EXPECT_TRUE(WaitFor([&] { return lastRules().contains(U("rgb(200, 10, 20)")); }))
        << lastRules().toStdString();

    // The element's own inline box-shadow is listed, the preview's highlight never; and the
    // page keeps its own value once the element is no longer selected.
    QString text = ReadUtf8File(PagePath());
    text.replace(U("<p id=\"first\">"), U("<p id=\"first\" style=\"margin-left: 7px; "
                                          "box-shadow: rgb(0, 128, 0) 0px 0px 0px 5px\">"));
    page.Edit(text);
    EXPECT_TRUE(WaitFor([&] { return lastRules().contains(U("7px")); })) << lastRules().toStdString();
    EXPECT_EQ(preview.GetSelectedHtmlNodeId(), page.TessIdOf(U("first")));
    EXPECT_TRUE(lastRules().contains(U("rgb(0, 128, 0)"))) << lastRules().toStdString();
    EXPECT_FALSE(lastRules().contains(U("red"))) << lastRules().toStdString();
    const QString ownShadow = U("document.getElementById('first').style.boxShadow");
    page.SetCaretElement(U("last"));
    s.Isolated(TVaPreviewInput::SelectNodeScript(page.TessIdOf(U("last"))) + U(";true"));
    EXPECT_TRUE(WaitFor([&] {
        return s.Page(ownShadow).toString() == U("rgb(0, 128, 0) 0px 0px 0px 5px");
    })) << s.Page(ownShadow).toString().toStdString();
}
