// An edit before a page's body content shows in the preview: the body's own attributes, the
// html element's, and a head that an included file writes, through the program's own window,
// HTML editor, included-file lookup and preview.
#include "app/MainFormCustom.h"
#include "editors/BaseEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "interfaces/IWorkSpace.h"
#include "preview/WebPreviewFrame.h"
#include "support/EventLoopTestHelpers.h"
#include "support/MainWindowTestHelpers.h"
#include "support/TestFiles.h"
#include "support/TestText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int ProgramWaitMs = 30000;

} // namespace

TEST(ProgramBeforeBodyEdits, EditsBeforeTheBodysContentReachThePage)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString pagePath = root.filePath(S("page.html"));
    const QString headPath = root.filePath(S("head.html"));
    EXPECT_TRUE(WriteTestFile(pagePath,
                              "<!DOCTYPE html><html lang=\"en\"><?php include(\"head.html\"); ?>"
                              "<body class=\"a\"><p id=\"first\">first</p></body></html>"));
    EXPECT_TRUE(WriteTestFile(headPath, "<head><title>Disk title</title></head>"));

    TVaStartup::ConfigureGlobalThreadPool();
    std::unique_ptr<TfrmMainCustom> window = ShowMainWindow({S("vantle"), pagePath});
    TfraWebPreview* preview = WaitForShownPreview(*window, ProgramWaitMs);
    ASSERT_NE(preview, nullptr) << "the preview did not show the page";
    IWorkSpace* workspace = window->GetWorkSpace();
    const auto page = [&](const char* aScript) {
        return PageValue(*preview, S(aScript), ProgramWaitMs);
    };
    ASSERT_TRUE(
        WaitUntil([&] { return page("document.title") == S("Disk title"); }, ProgramWaitMs));

    struct TCase
    {
        const char* Name;
        QString File;
        const char* Typed;
        const char* Probe;
        const char* Shown;
    } cases[] = {
        {"the body's class", pagePath,
         "<!DOCTYPE html><html lang=\"en\"><?php include(\"head.html\"); ?>"
         "<body class=\"b\"><p id=\"first\">first</p></body></html>",
         "document.body.className", "b"},
        {"the html element's language", pagePath,
         "<!DOCTYPE html><html lang=\"de\"><?php include(\"head.html\"); ?>"
         "<body class=\"b\"><p id=\"first\">first</p></body></html>",
         "document.documentElement.lang", "de"},
        {"the title an included file writes", headPath, "<head><title>Typed title</title></head>",
         "document.title", "Typed title"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Opening a file already open activates it and gives null.
        workspace->OpenFile(c.File);
        auto* editor = dynamic_cast<TfraBaseEditor*>(workspace->GetCodeEditorByFileName(c.File));
        ASSERT_NE(editor, nullptr);
        editor->Editor()->SetText(S(c.Typed));
        // An included file shows in a preview of its own while its tab is the active one.
        workspace->ActivateEditor(workspace->GetEditorByFileName(pagePath), true);
        EXPECT_TRUE(WaitUntil([&] { return page(c.Probe) == S(c.Shown); }, ProgramWaitMs))
            << "the page shows " << page(c.Probe).toStdString();
    }
    // The body's content stayed as the text has it all along.
    EXPECT_EQ(page("document.getElementById('first').textContent"), S("first"));

    CloseMainWindow(window);
}
