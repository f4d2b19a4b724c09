// The preview shows a page's text as it stands through the program's own window, HTML editor,
// included-file lookup and preview: edits before the body's content reach the page, and
// unsaved edits a user throws away by closing a tab with the answer No leave it at once.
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

class ProgramPreviewFollowsEdits : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (FWindow)
            CloseMainWindow(FWindow);
    }

    // Writes aBytes to the file aName in the test's folder; its path.
    QString Write(const char* aName, const QByteArray& aBytes)
    {
        const QString path = FRoot.filePath(S(aName));
        EXPECT_TRUE(WriteTestFile(path, aBytes));
        return path;
    }

    // Starts the program on the page aPagePath and waits for its preview to show it.
    void Start(const QString& aPagePath)
    {
        FPagePath = aPagePath;
        TVaStartup::ConfigureGlobalThreadPool();
        FWindow = ShowMainWindow({S("vantle"), aPagePath});
        FPreview = WaitForShownPreview(*FWindow, ProgramWaitMs);
        ASSERT_NE(FPreview, nullptr) << "the preview did not show the page";
        FWorkspace = FWindow->GetWorkSpace();
    }

    // What aScript gives in the page the preview shows.
    QString Page(const char* aScript) { return PageValue(*FPreview, S(aScript), ProgramWaitMs); }

    bool PageShows(const char* aScript, const char* aValue)
    {
        return WaitUntil([&] { return Page(aScript) == S(aValue); }, ProgramWaitMs);
    }

    // Opens aFile (or takes its open editor) and gives it the unsaved text aText; then shows
    // the page's tab again, as an included page shows in a preview of its own while its tab
    // is the active one.
    void TypeInto(const QString& aFile, const char* aText)
    {
        // Opening a file already open activates it and gives null.
        FWorkspace->OpenFile(aFile);
        auto* editor = dynamic_cast<TfraBaseEditor*>(FWorkspace->GetCodeEditorByFileName(aFile));
        ASSERT_NE(editor, nullptr);
        editor->Editor()->SetText(S(aText));
        FWorkspace->ActivateEditor(FWorkspace->GetEditorByFileName(FPagePath), true);
    }

    QTemporaryDir FRoot;
    QString FPagePath;
    std::unique_ptr<TfrmMainCustom> FWindow;
    TfraWebPreview* FPreview = nullptr;
    IWorkSpace* FWorkspace = nullptr;
};

} // namespace

TEST_F(ProgramPreviewFollowsEdits, EditsBeforeTheBodysContentReachThePage)
{
    const QString pagePath =
        Write("page.html", "<!DOCTYPE html><html lang=\"en\"><?php include(\"head.html\"); ?>"
                           "<body class=\"a\"><p id=\"first\">first</p></body></html>");
    const QString headPath = Write("head.html", "<head><title>Disk title</title></head>");
    Start(pagePath);
    ASSERT_TRUE(PageShows("document.title", "Disk title"));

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
        TypeInto(c.File, c.Typed);
        EXPECT_TRUE(PageShows(c.Probe, c.Shown))
            << "the page shows " << Page(c.Probe).toStdString();
    }
    // The body's content stayed as the text has it all along.
    EXPECT_EQ(Page("document.getElementById('first').textContent"), S("first"));
}

TEST_F(ProgramPreviewFollowsEdits, ClosingASheetOrAnIncludedFileUnsavedShowsItsDiskTextAtOnce)
{
    const QString pagePath =
        Write("page.html",
              "<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"style.css\"></head>"
              "<body><p id=\"first\">first</p><?php include(\"part.html\"); ?></body></html>");
    const QString sheetPath = Write("style.css", "#first { color: rgb(0, 0, 128); }");
    const QString partPath = Write("part.html", "<p id=\"part\">disk part</p>");
    Start(pagePath);
    const char* const colour = "getComputedStyle(document.getElementById('first')).color";
    const char* const part = "(document.getElementById('part') || {}).textContent";
    ASSERT_TRUE(PageShows(part, "disk part"));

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
        TypeInto(c.File, c.Typed);
        ASSERT_TRUE(PageShows(c.Probe, c.Shown))
            << "the unsaved edit did not reach the page: " << Page(c.Probe).toStdString();

        TModalAnswers answers({[](QDialog& aBox) { ClickBoxButton(aBox, QMessageBox::No); }});
        ASSERT_TRUE(FWorkspace->CloseEditorByFileName(c.File));
        EXPECT_TRUE(answers.AllAnswered()) << "closing asked nothing";
        EXPECT_EQ(FWorkspace->GetCodeEditorByFileName(c.File), nullptr);
        EXPECT_TRUE(PageShows(c.Probe, c.OnDisk))
            << "the page still shows " << Page(c.Probe).toStdString();
    }
}
