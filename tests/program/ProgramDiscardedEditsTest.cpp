// Unsaved edits a user throws away leave the preview at once: closing a style sheet's or an
// included file's tab with the answer No shows the page with the file as it is on disk,
// through the program's own window, editors, content registry and preview.
#include "app/MainFormCustom.h"
#include "editors/BaseEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "interfaces/IWorkSpace.h"
#include "preview/WebPreviewFrame.h"
#include "support/EventLoopTestHelpers.h"
#include "support/MainWindowTestHelpers.h"
#include "support/ModalAnswers.h"
#include "support/TestFiles.h"
#include "support/TestText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int ProgramWaitMs = 30000;

} // namespace

TEST(ProgramDiscardedEdits, ClosingASheetOrAnIncludedFileUnsavedShowsItsDiskTextAtOnce)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString pagePath = root.filePath(S("page.html"));
    const QString sheetPath = root.filePath(S("style.css"));
    const QString partPath = root.filePath(S("part.html"));
    EXPECT_TRUE(WriteTestFile(
        pagePath, "<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"style.css\"></head>"
                  "<body><p id=\"first\">first</p><?php include(\"part.html\"); ?></body></html>"));
    EXPECT_TRUE(WriteTestFile(sheetPath, "#first { color: rgb(0, 0, 128); }"));
    EXPECT_TRUE(WriteTestFile(partPath, "<p id=\"part\">disk part</p>"));

    TVaStartup::ConfigureGlobalThreadPool();
    std::unique_ptr<TfrmMainCustom> window = ShowMainWindow({S("vantle"), pagePath});
    TfraWebPreview* preview = WaitForShownPreview(*window, ProgramWaitMs);
    ASSERT_NE(preview, nullptr) << "the preview did not show the page";
    IWorkSpace* workspace = window->GetWorkSpace();
    const auto page = [&](const char* aScript) {
        return PageValue(*preview, S(aScript), ProgramWaitMs);
    };
    const char* const colour = "getComputedStyle(document.getElementById('first')).color";
    const char* const part = "(document.getElementById('part') || {}).textContent";
    ASSERT_TRUE(WaitUntil([&] { return page(part) == S("disk part"); }, ProgramWaitMs));

    struct TCase
    {
        const char* Name;
        QString File;
        const char* Typed;
        const char* Probe;
        const char* Shown;
        const char* OnDisk;
    } cases[] = {
        {"a linked style sheet", sheetPath, "#first { color: rgb(200, 10, 20); }", colour,
         "rgb(200, 10, 20)", "rgb(0, 0, 128)"},
        {"an included file", partPath, "<p id=\"part\">typed part</p>", part, "typed part",
         "disk part"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* editor = dynamic_cast<TfraBaseEditor*>(workspace->OpenFile(c.File));
        ASSERT_NE(editor, nullptr);
        editor->Editor()->SetText(S(c.Typed));
        // An included page shows in a preview of its own while its tab is the active one;
        // the including page's shows again with the page's tab.
        workspace->ActivateEditor(workspace->GetEditorByFileName(pagePath), true);
        ASSERT_TRUE(WaitUntil([&] { return page(c.Probe) == S(c.Shown); }, ProgramWaitMs))
            << "the unsaved edit did not reach the page: " << page(c.Probe).toStdString();

        TModalAnswers answers({[](QDialog& aBox) { ClickBoxButton(aBox, QMessageBox::No); }});
        ASSERT_TRUE(workspace->CloseEditorByFileName(c.File));
        EXPECT_TRUE(answers.AllAnswered()) << "closing asked nothing";
        EXPECT_EQ(workspace->GetCodeEditorByFileName(c.File), nullptr);
        EXPECT_TRUE(WaitUntil([&] { return page(c.Probe) == S(c.OnDisk); }, ProgramWaitMs))
            << "the page still shows " << page(c.Probe).toStdString();
    }

    CloseMainWindow(window);
}
