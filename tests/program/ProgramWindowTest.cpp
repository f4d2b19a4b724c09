// The main window of the whole program on the sample site, against a real headless
// Chromium: what its title and the "Preview" panel say, and files dropped on the real
// editor control, the preview and its styles pane.
#include "app/MainFormCustom.h"
#include "app/MyApp.h"
#include "app/VaStartup.h"
#include "app/WorkspaceFrame.h"
#include "app/ZoDockPanel.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/ZoTask.h"
#include "preview/VaStylesPane.h"
#include "preview/WebPreviewFrame.h"
#include "support/DragDropTestHelpers.h"
#include "support/EventLoopTestHelpers.h"
#include "support/MainWindowTestHelpers.h"
#include "support/PageScriptRunner.h"
#include "support/TestText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The program's window on a copy of the sample site, with index.html open and its preview
// showing the page.
class ProgramWindowTest : public ::testing::Test
{
protected:
    // The tests edit this copy and add files to it, so the sample site itself stays as it was. It
    // is declared before the window: members are destroyed in reverse order, so the folder
    // outlives the window that has its files open.
    QTemporaryDir FSite;
    std::unique_ptr<TfrmMainCustom> FWindow;
    // This pointer and the two below do not own what they point to. SetUp fills them, and they
    // hold only while the window and the editor concerned are open.
    TfraWorkspace* FWorkspace = nullptr;
    TfraHtmlEditor* FPage = nullptr;
    TfraWebPreview* FPreview = nullptr;

    QString SiteFile(const char* aName) const { return FSite.filePath(S(aName)); }

    void SetUp() override
    {
        QDirIterator it(S(VANTLE_EXAMPLE_SITE), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            // The path relative to the site keeps the subfolders, so css/style.css lands in css/
            // below the copy and the page's relative links still work.
            const QString target =
                FSite.filePath(QDir(S(VANTLE_EXAMPLE_SITE)).relativeFilePath(source));
            // QFile::copy creates no folders, so the target's folder has to exist first.
            QDir().mkpath(QFileInfo(target).absolutePath());
            ASSERT_TRUE(QFile::copy(source, target)) << target.toStdString();
        }
        TVaStartup::ConfigureGlobalThreadPool();
        FWindow = ShowMainWindow({S("vantle"), SiteFile("index.html")}, QSize(1400, 900),
                                 /*aActivate*/ false);
        // Each pass looks everything up again, since the workspace, the editor and the preview
        // need not appear together. A null at any stage, or an editor of another type, just means
        // another pass. The load check comes last, because the tests run scripts in the page and
        // drop files on it.
        ASSERT_TRUE(WaitUntil(
            [&] {
                FWorkspace = FWindow->Workspace();
                FPage = FWorkspace
                            ? dynamic_cast<TfraHtmlEditor*>(
                                  FWorkspace->GetCodeEditorByFileName(SiteFile("index.html")))
                            : nullptr;
                FPreview = FWorkspace
                               ? dynamic_cast<TfraWebPreview*>(FWorkspace->GetActiveWebPreview())
                               : nullptr;
                return FPage && FPreview && FPreview->IsMainFrameLoaded();
            },
            30000))
            << "the page did not open with its preview";
    }

    void TearDown() override
    {
        // Closing without asking drops any unsaved edits.
        CloseMainWindow(FWindow);
    }

    // A missing panel gives a text that no expectation matches, so a wait on the caption goes on
    // and its failure message shows why.
    QString PreviewCaption() const
    {
        TZoDockPanel* panel = FWorkspace->PreviewPanel();
        return panel ? panel->Caption() : S("(no panel)");
    }

    // The widget Chromium draws the page into, which takes the mouse and the drops.
    QWidget* PreviewSurface() const
    {
        QWidget* proxy = FPreview->View()->focusProxy();
        return proxy ? proxy : FPreview->View();
    }
};

// The title follows the active file, while the caption follows the previewed page. The page is
// therefore closed first, with the style sheet still open: the caption must lose its file name
// then, but the title becomes bare only after the last close.
TEST_F(ProgramWindowTest, TitleAndPreviewCaptionNameTheActiveFileFromStartToTheLastClose)
{
    const QString app = QGuiApplication::applicationDisplayName();
    EXPECT_TRUE(WaitUntil([&] { return PreviewCaption() == S("Preview - index.html"); }))
        << PreviewCaption().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return FWindow->windowTitle() == S("index.html - ") + app; }))
        << FWindow->windowTitle().toStdString();

    // With the caret at 0 and nothing selected, the replacement is a plain insertion, enough to
    // mark the file modified and bring the star into the title.
    FPage->Editor()->Goto_CharPos(0);
    FPage->Editor()->ReplaceSel(S("<!-- edited -->"));
    EXPECT_TRUE(WaitUntil([&] { return FWindow->windowTitle() == S("index.html* - ") + app; }))
        << FWindow->windowTitle().toStdString();

    // The page stays open and modified behind the sheet, yet the title must show neither its name
    // nor its star.
    ASSERT_NE(FWorkspace->OpenFile(SiteFile("css/style.css"), /*aReadOnly*/ true), nullptr);
    EXPECT_TRUE(WaitUntil([&] {
        return FWindow->windowTitle() == S("style.css [read-only] - ") + app;
    })) << FWindow->windowTitle().toStdString();

    // Closing without the question: the page's edit is dropped.
    FPage->Editor()->EmptyUndoBuffer();
    ASSERT_TRUE(FWorkspace->CloseEditorByFileName(SiteFile("index.html")));
    EXPECT_TRUE(WaitUntil([&] { return PreviewCaption() == S("Preview"); }))
        << PreviewCaption().toStdString();
    ASSERT_TRUE(FWorkspace->CloseEditorByFileName(SiteFile("css/style.css")));
    EXPECT_TRUE(WaitUntil([&] { return FWindow->windowTitle() == app; }))
        << FWindow->windowTitle().toStdString();
    // The page's editor is closed by now, so neither pointer may be used again.
    FPage = nullptr;
    FPreview = nullptr;
}

// Files and targets are paired by index: style.css goes to the editor, main.js to the preview and
// notes.txt to the styles pane.
TEST_F(ProgramWindowTest, FilesDroppedOnTheEditorThePreviewOrTheStylesPaneOpen)
{
    const QString dropped[] = {SiteFile("css/style.css"), SiteFile("js/main.js"),
                               FSite.filePath(S("notes.txt"))};
    {
        // The inner block closes the file, which flushes its text to disk before the drop opens
        // it.
        QFile notes(dropped[2]);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("notes");
    }
    ASSERT_TRUE(QFileInfo::exists(dropped[1])) << "the sample site's script moved";
    auto* stylesPane = FPreview->findChild<TVaStylesPane*>();
    ASSERT_NE(stylesPane, nullptr);
    QWidget* targets[] = {FPage->Editor()->viewport(), PreviewSurface(), stylesPane};
    const QString before = FPage->GetEditorText(false);
    for (int i = 0; i < 3; ++i) {
        // A file opened by the previous drop may have come to the front, so the page is activated
        // again and its target awaited before the next drop.
        FWorkspace->ActivateEditor(FPage, true);
        ASSERT_TRUE(WaitUntil([&] { return targets[i]->isVisible(); }));
        // The data carries the path both as a URL and as plain text. An editor that took the text
        // would insert the path, which the comparison with the earlier text after the loop
        // reveals.
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(dropped[i])});
        files.setText(dropped[i]);
        DropOntoWidget(targets[i], files);
        EXPECT_TRUE(WaitUntil([&] { return FWorkspace->IsFileOpened(dropped[i]); }))
            << "nothing opened " << dropped[i].toStdString() << " dropped on "
            << targets[i]->metaObject()->className();
    }
    EXPECT_EQ(FPage->GetEditorText(false), before) << "a dropped file's name went into the text";

    // Text dragged into the editor is still typed there.
    FWorkspace->ActivateEditor(FPage, true);
    // Without URLs, the same kind of drop has to end as text in the page.
    QMimeData text;
    text.setText(S("dropped words"));
    DropOntoWidget(FPage->Editor()->viewport(), text);
    EXPECT_TRUE(FPage->GetEditorText(false).contains(S("dropped words")));
}

TEST_F(ProgramWindowTest, TheCaretOnTheLastElementBringsItFullyIntoView)
{
    QWebEnginePage* web = FPreview->Page();
    // A script that gives no answer yields an invalid QVariant, which reads as false, 0 or an
    // empty string, so a surrounding wait simply tries again. The isolated world shares the DOM
    // with the page but not its globals, hence the flag wherever tessSelectedNode is read.
    const auto run = [web](const QString& aScript, bool aIsolated = false) {
        return RunPageScriptAndWait(web, aScript, aIsolated, 30000).value_or(QVariant());
    };
    ASSERT_TRUE(WaitUntil(
        [&] { return run(S("!!document.querySelector('footer p[tessid]')")).toBool(); }, 30000));
    // If the whole page fitted the view, the footer would be visible without any scrolling and the
    // test would prove nothing.
    ASSERT_GT(run(S("document.documentElement.scrollHeight - window.innerHeight")).toInt(), 200)
        << "the preview must be smaller than the page";

    // The search runs on the source, where the sign is still an entity. A missing text gives -1,
    // which the next check stops.
    const int footer = FPage->GetEditorText(false).indexOf(S("&copy; Harbour"));
    ASSERT_GT(footer, 0);
    FPage->FocusEditor();
    // Two characters on, the caret stands inside the entity, between "&c" and "opy;", and so
    // within the paragraph's text rather than at its edge.
    FPage->Editor()->Goto_CharPos(footer + 2);
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The tag is tested first, so the parent is asked for only once a node is selected.
            // The parent tells the footer's paragraph from others on the page.
            return run(S("window.tessSelectedNode ? window.tessSelectedNode.tagName : ''"), true)
                           .toString() == S("P") &&
                   run(S("window.tessSelectedNode.parentNode.tagName"), true).toString() ==
                       S("FOOTER");
        },
        30000))
        << "the page did not select the footer's paragraph";
    // The rectangle is measured from the top of the view, not of the page, so a top of at least 0
    // and a bottom within innerHeight mean the element is in view.
    const QVariantList box =
        run(S("(function () { var r = window.tessSelectedNode.getBoundingClientRect();"
              " return [r.top, r.bottom, window.innerHeight]; })()"),
            true)
            .toList();
    // A failed script gives an empty list, which must not be indexed below.
    ASSERT_EQ(box.size(), 3);
    EXPECT_GE(box[0].toDouble(), 0);
    // The page scrolls by whole pixels; its last element may end a fraction below them.
    EXPECT_LE(box[1].toDouble(), box[2].toDouble() + 1)
        << "the element ends at " << box[1].toDouble() << " in a view " << box[2].toDouble()
        << " high";

    // The editor shows the caret's line whole, too.
    const TzoCodeEditor* editor = FPage->Editor();
    const int line = editor->LineFromPosition(editor->GetCurrentPos());
    EXPECT_GE(line, editor->GetFirstVisibleLine());
    EXPECT_LT(line, editor->GetFirstVisibleLine() + editor->LinesOnScreen());
}

} // namespace
