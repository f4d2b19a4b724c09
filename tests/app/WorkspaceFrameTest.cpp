/*
 * Drives a TfraWorkspace through its public calls and the event bus, and checks what becomes of
 * tabs, editors, previews, panels and messages to the user. A typical test writes files into the
 * fixture's temporary folder, opens them, acts, and compares captions, counts and the records kept
 * by the fakes. Some work, such as the file history and the previews of new pages, is done on a
 * later turn of the event loop, so SettleEvents() has to run between an action and the check of
 * its delayed effect. Fields of the fakes, such as RefuseClose, NameAtCursor and References, set
 * the answers that the workspace gets.
 */
#include "WorkspaceFixture.h"

#include "app/DocumentNames.h"
#include "foundation/ZoFileUtils.h"
#include "foundation/ZoNetUtils.h"

#include <QClipboard>

#include <QDockWidget>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using TWorkspace = TWorkspaceFixture;

// ---- Opening ----------------------------------------------------------------------------

TEST_F(TWorkspace, OpeningAnOpenFileActivatesItsTabUnderAnySpellingOfTheSamePath)
{
    const QString a = WriteFile(QStringLiteral("site/a.html"));
    const QString b = WriteFile(QStringLiteral("site/b.html"));
    auto* editorA = Open(a);
    ASSERT_NE(editorA, nullptr);
    ASSERT_NE(Open(b), nullptr);

    // The folder site/sub is never made, so the spelling with .. can match only if the path is
    // tidied as text; the file system itself could not walk through a missing folder.
    const QString spellings[] = {a, FDir.filePath(QStringLiteral("site/./a.html")),
                                 FDir.filePath(QStringLiteral("site/sub/../a.html")),
                                 FDir.filePath(QStringLiteral("site//a.html"))};
    for (const QString& spelling : spellings) {
        // Brings b.html to the front before each round. Otherwise a.html would still be active
        // from the round before, and the check of the active editor would prove nothing.
        FWorkspace->ActivateTabByIndex(1, true);
        SettleEvents();
        // OpenFile returns an editor only when it has made a new one. For a file that is already
        // open it returns null, so a caller must not take null as a failure without looking
        // further.
        EXPECT_EQ(FWorkspace->OpenFile(spelling), nullptr) << qPrintable(spelling);
        SettleEvents();
        EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 2) << qPrintable(spelling);
        EXPECT_EQ(FWorkspace->GetActiveEditor(), static_cast<IGenericEditor*>(editorA))
            << qPrintable(spelling);
    }
}

// Needs a file system that keeps page.html and Page.html apart. PAGE.html names neither of them,
// so the lookup must not fall back to a comparison that ignores letter case.
TEST_F(TWorkspace, NamesDifferingInLetterCaseAreDifferentFiles)
{
    const QString lower = WriteFile(QStringLiteral("page.html"));
    const QString upper = WriteFile(QStringLiteral("Page.html"));
    ASSERT_NE(Open(lower), nullptr);
    EXPECT_NE(Open(upper), nullptr);
    EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 2);
    EXPECT_EQ(FWorkspace->GetEditorByFileName(FDir.filePath(QStringLiteral("PAGE.html"))), nullptr);
    // A slash at the end does not count in the comparison: Page.html/ still finds the open
    // Page.html.
    EXPECT_TRUE(FWorkspace->IsFileOpened(upper + QLatin1Char('/')));
}

// The order is part of the contract: the file is loaded and the event delivered before OpenFile
// returns, while the history entry is written only once events have run. A subscriber can
// therefore count on the sender and path at once, but not on the history.
TEST_F(TWorkspace, OpenedFileIsAnnouncedLoadedAndRecordedInTheHistory)
{
    const QString page = WriteFile(QStringLiteral("index.html"));
    QObject listener;
    QObject* announcedSender = nullptr;
    QString announcedPath;
    TVaEventBus::Default().Subscribe<TEventFileOpened>(&listener,
                                                       [&](const TEventFileOpened& aEvent) {
                                                           announcedSender = aEvent.Sender();
                                                           announcedPath = aEvent.FilePath();
                                                       });

    IGenericEditor* editor = FWorkspace->OpenFile(page, true);
    ASSERT_NE(editor, nullptr);
    auto* fake = dynamic_cast<TFakeHtmlEditor*>(editor);
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->LoadCount, 1);
    EXPECT_TRUE(fake->LoadedReadOnly);
    EXPECT_EQ(announcedSender, static_cast<QObject*>(fake));
    EXPECT_EQ(announcedPath, page);
    EXPECT_TRUE(FHistory.isEmpty()) << "written on a later turn";
    SettleEvents();
    EXPECT_EQ(FHistory, QStringList{page});
    EXPECT_EQ(TabCaptions(), QStringList{QStringLiteral("index.html [read-only]")});
}

TEST_F(TWorkspace, RelativeNamesOpenAsAbsolutePaths)
{
    const QString page = WriteFile(QStringLiteral("rel/page.css"));
    TFakeCodeEditor* editor = nullptr;
    {
        // This object lives only for the call to Open. The name is compared after it is gone, so
        // the editor must hold the absolute path worked out at opening and not resolve the
        // relative one later.
        const TScopedCurrentDir inFolder(FDir.path());
        editor = Open(QStringLiteral("rel/page.css"));
    }
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetFileName(), page);
}

TEST_F(TWorkspace, WhatCannotBeOpenedLeavesNoTab)
{
    // The three failures differ. missing.html is not on disk; unloadable.html is there but still
    // yields no editor, and it is not passed on to the desktop; the image is taken by no editor,
    // and only that sends a file to the desktop.
    const struct
    {
        const char* Name;
        QByteArray Content;
        bool ToDesktop;
    } cases[] = {
        {"missing.html", {}, false},
        {"unloadable.html", "x", false},
        {"image.png", TestPngBytes(), true},
    };
    for (const auto& c : cases) {
        // Content made from {} is a null array and marks a file that must not be written, so
        // missing.html really is absent when it is opened.
        const QString path = c.Content.isNull() ? FDir.filePath(QLatin1String(c.Name))
                                                : WriteFile(QLatin1String(c.Name), c.Content);
        FShell.Opened.clear();
        EXPECT_EQ(FWorkspace->OpenFile(path), nullptr) << c.Name;
        SettleEvents();
        EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 0) << c.Name;
        EXPECT_EQ(FShell.Opened, c.ToDesktop ? QStringList{path} : QStringList{}) << c.Name;
    }
}

// A file no editor takes goes to the desktop's program for it; where the desktop has none,
// the user is told so instead of seeing nothing happen.
TEST_F(TWorkspace, AFileNoEditorTakesIsToldWhenTheDesktopCannotOpenItEither)
{
    const QString image = WriteFile(QStringLiteral("image.png"), TestPngBytes());
    const struct
    {
        bool HasProgram;
        QStringList Errors;
    } cases[] = {
        {true, {}},
        {false,
         {QStringLiteral("Cannot open \"%1\": no editor here takes this kind of file, and the "
                         "desktop has no program set to open it.")
              .arg(image)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.HasProgram);
        FShell.HasProgram = c.HasProgram;
        FShell.Opened.clear();
        FErrors.clear();
        EXPECT_EQ(FWorkspace->OpenFile(image), nullptr);
        // The desktop is asked in both cases. Only its answer decides whether a message follows,
        // so the message cannot come before the attempt.
        EXPECT_EQ(FShell.Opened, QStringList{image});
        EXPECT_EQ(FErrors, c.Errors);
        EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 0);
    }
}

TEST_F(TWorkspace, AFileThatCannotBeReadIsToldWithItsReasonAndLeavesNoTab)
{
    const QString fifo = FDir.filePath(QStringLiteral("pipe.html"));
    // Opening a pipe for reading in the ordinary way blocks until someone writes to it. The
    // workspace must therefore find out what kind of file this is first, or the test would hang
    // here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString locked = WriteFile(QStringLiteral("locked.html"));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    const struct
    {
        QString Path;
        QString Message;
    } cases[] = {
        {fifo, QStringLiteral("Cannot open \"%1\": it is not a regular file.").arg(fifo)},
        // Reading fails whoever reads it, root included.
        {QStringLiteral("/proc/self/mem"),
         QStringLiteral("Cannot open \"/proc/self/mem\": Input/output error.")},
        // Root reads through any permission.
        {::geteuid() == 0 ? QString() : locked,
         QStringLiteral("Cannot open \"%1\": Permission denied.").arg(locked)},
        // The reader's own error when the file changes after the check.
        {WriteFile(QStringLiteral("vanishing.html")),
         QStringLiteral("Cannot read file \"%1\": Input/output error.")
             .arg(FDir.filePath(QStringLiteral("vanishing.html")))},
    };
    for (const auto& c : cases) {
        // Only the locked file can have an empty path, and only when the tests run as root.
        if (c.Path.isEmpty())
            continue;
        FErrors.clear();
        EXPECT_EQ(FWorkspace->OpenFile(c.Path), nullptr) << qPrintable(c.Path);
        SettleEvents();
        EXPECT_EQ(FErrors, QStringList{c.Message}) << qPrintable(c.Path);
        EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 0) << qPrintable(c.Path);
        // Three of the paths end in .html, and opening such a page brings up the preview panel. A
        // panel made before the loading had succeeded would show here.
        EXPECT_EQ(FWorkspace->PreviewPanel(), nullptr) << qPrintable(c.Path);
        EXPECT_TRUE(FShell.Opened.isEmpty()) << qPrintable(c.Path);
        EXPECT_TRUE(FHistory.isEmpty()) << qPrintable(c.Path);
    }
    // A path that is not there, and a folder, open nothing and say nothing: the callers
    // that take paths from the user say what is wrong with them.
    FErrors.clear();
    EXPECT_EQ(FWorkspace->OpenFile(FDir.filePath(QStringLiteral("missing.html"))), nullptr);
    EXPECT_EQ(FWorkspace->OpenFile(FDir.path()), nullptr);
    EXPECT_TRUE(FErrors.isEmpty());
}

// Covers three ways to choose an editor: text with an unclaimed extension goes to the plain text
// editor, an empty file counts as text too, and a known extension is matched in any letter case,
// so INDEX.PHP gets the HTML editor.
TEST_F(TWorkspace, TextFilesNoEditorClaimsOpenInThePlainTextEditor)
{
    EXPECT_NE(Open<TFakeTextEditor>(WriteFile(QStringLiteral("data.json"), "{\"a\": 1}")), nullptr);
    EXPECT_NE(Open<TFakeTextEditor>(WriteFile(QStringLiteral("empty.xyz"), "")), nullptr);
    EXPECT_NE(Open<TFakeHtmlEditor>(WriteFile(QStringLiteral("INDEX.PHP"))), nullptr);
}

// ---- Requests that come from pages ------------------------------------------------------

TEST_F(TWorkspace, OpenUrlReportsWhetherTheFileIsNowInAnEditorAndNeverAsksTheDesktop)
{
    // The space in the name makes the URL differ from the path, so the workspace has to decode the
    // URL before it looks for the file.
    const QString page = WriteFile(QStringLiteral("p/page one.html"));
    const QString open = WriteFile(QStringLiteral("p/open.css"));
    const QString image = WriteFile(QStringLiteral("p/image.png"), TestPngBytes());
    ASSERT_NE(Open(open), nullptr);

    // The order of the cases matters: the first opens the page, and the second finds it open under
    // a URL with a fragment. The rest either name an open file or must be refused: an image, a
    // missing file, a folder, a malformed escape, a web address and no URL at all.
    const struct
    {
        QString Url;
        bool Opened;
    } cases[] = {
        {PathToFileUrl(page, false), true},
        {PathToFileUrl(page, false) + QStringLiteral("#top"), true}, // already open by now
        {PathToFileUrl(open, false), true},
        {PathToFileUrl(image, false), false},
        {PathToFileUrl(FDir.filePath(QStringLiteral("p/missing.html")), false), false},
        {PathToFileUrl(FDir.filePath(QStringLiteral("p")), false), false},
        {QStringLiteral("file:///p/%zz.html"), false},
        {QStringLiteral("https://example.com/page.html"), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        // Unlike OpenFile, this call also reports success for a file that was open before, since
        // the caller wants to know whether an editor now shows it.
        EXPECT_EQ(FWorkspace->OpenUrlInNewWebPreviewTab(c.Url, true), c.Opened)
            << qPrintable(c.Url);
        SettleEvents();
    }
    // One is open.css and the other is the page. The URL with #top led to the same editor and made
    // no second tab.
    EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 2);
    EXPECT_TRUE(FShell.Opened.isEmpty());
}

TEST_F(TWorkspace, ClickedLinksOpenLocalPagesOnly)
{
    const QString next = WriteFile(QStringLiteral("next.html"));
    const QString image = WriteFile(QStringLiteral("photo.png"), TestPngBytes());
    QObject preview;
    const QString base = PathToFileUrl(FDir.filePath(QStringLiteral("index.html")), false);
    // The page carries a query that must be dropped before the link is used as a file name: the
    // check below looks for next.html without it. It comes last, so the two refused links must not
    // stop later ones from being handled.
    for (const QString& link : {PathToFileUrl(image, false), QStringLiteral("https://example.com/"),
                                PathToFileUrl(next, false) + QStringLiteral("?q=1")})
        TVaEventBus::Default().Post(TEventUserClickedOnLink(&preview, link, base));
    SettleEvents();

    // The same image given to OpenFile goes to the desktop. Reached through a link it does not, so
    // a click in a page starts no other program.
    EXPECT_TRUE(FShell.Opened.isEmpty());
    EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 1);
    EXPECT_TRUE(FWorkspace->IsFileOpened(next));
}

// ---- Tabs --------------------------------------------------------------------------------

TEST_F(TWorkspace, ModifiedTabsCarryAStarUntilSaved)
{
    auto* a = Open(WriteFile(QStringLiteral("a.css")));
    ASSERT_NE(Open(WriteFile(QStringLiteral("b.css"))), nullptr);
    a->SetModified(true);
    SettleEvents();
    EXPECT_EQ(TabCaptions(), (QStringList{QStringLiteral("a.css *"), QStringLiteral("b.css")}));

    // Opening the two files has already put them in the history. Emptying it here leaves only the
    // entry that saving adds.
    FHistory.clear();
    a->Save(false);
    SettleEvents();
    EXPECT_EQ(TabCaptions(), (QStringList{QStringLiteral("a.css"), QStringLiteral("b.css")}));
    EXPECT_EQ(FHistory, QStringList{a->GetFileName()});
}

TEST_F(TWorkspace, FilesOfOneNameShowTheFoldersThatTellThemApartWhereverTheyAreNamed)
{
    // Builds the expected caption from the bare name, the separator and the folders. Markers are
    // passed along with the folders because they follow them: index("examples/site *") stands for
    // a modified tab.
    const auto index = [](const char* aFolders) {
        return QStringLiteral("index.html") + TDocumentNames::Separator() +
               QString::fromUtf8(aFolders);
    };
    const QString bare = QStringLiteral("index.html");
    QString title;
    QObject::connect(FWorkspace, &TfraWorkspace::activeDocumentTitleChanged,
                     [&](const QString& aTitle) { title = aTitle; });
    // Asks for the panel anew at each use, because there is none until the first page has been
    // opened.
    const auto previewCaption = [&] { return FWorkspace->PreviewPanel()->Caption(); };
    auto* first = Open(WriteFile(QStringLiteral("examples/site/index.html")));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TabCaptions(), QStringList{bare});
    EXPECT_EQ(previewCaption(), QStringLiteral("Preview - ") + bare);

    // The second one renames the first as well, in its tab, the title and the preview's caption.
    auto* second = Open(WriteFile(QStringLiteral("other/site/index.html")));
    ASSERT_NE(second, nullptr);
    // The last folder is site for both files and would not tell them apart, so the captions go one
    // level further up, to examples/site and other/site. The file that was open first changes its
    // caption too.
    EXPECT_EQ(TabCaptions(), (QStringList{index("examples/site"), index("other/site")}));
    EXPECT_EQ(title, index("other/site"));
    EXPECT_EQ(previewCaption(), QStringLiteral("Preview - ") + index("other/site"));
    first->SetModified(true);
    FWorkspace->ActivateEditor(first, true);
    SettleEvents();
    // The tab puts a space before the star, the title does not.
    EXPECT_EQ(TabCaptions().first(), index("examples/site *"));
    EXPECT_EQ(title, index("examples/site*"));

    // Saved under another name: both go back to their bare names.
    const QStringList apart = {QStringLiteral("home.html"), bare};
    // The fake is renamed by hand, and the workspace hears of it only through the event. Both
    // fields must be set before the event is posted, since the new captions are worked out from
    // them.
    first->FileName = FDir.filePath(QStringLiteral("examples/site/home.html"));
    first->Modified = false;
    TVaEventBus::Default().Post(TEventCodeEditorSavedToFile(first, first->GetFileName()));
    SettleEvents();
    EXPECT_EQ(TabCaptions(), apart);
    EXPECT_EQ(title, QStringLiteral("home.html"));

    // A namesake that closes leaves the other with its bare name.
    auto* third = Open(WriteFile(QStringLiteral("third/index.html")));
    ASSERT_NE(third, nullptr);
    // The names are worked out again for the pair now open: other/site/index.html and
    // third/index.html already differ in their last folder, so site and third are enough. mid(1)
    // leaves out home.html, which has no namesake.
    EXPECT_EQ(TabCaptions().mid(1), (QStringList{index("site"), index("third")}));
    ASSERT_TRUE(FWorkspace->ClosePanel(FWorkspace->GetPanelByFileName(third->GetFileName())));
    SettleEvents();
    EXPECT_EQ(TabCaptions(), apart);
}

TEST_F(TWorkspace, AFileOpenedReadOnlySaysSoInItsTab)
{
    auto* notes = dynamic_cast<TFakeCodeEditor*>(
        FWorkspace->OpenFile(WriteFile(QStringLiteral("notes.txt")), /*aReadOnly*/ true));
    auto* page = Open(WriteFile(QStringLiteral("page.html")));
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(page, nullptr);
    SettleEvents();
    EXPECT_TRUE(notes->LoadedReadOnly);
    EXPECT_EQ(TabCaptions(), (QStringList{QStringLiteral("notes.txt [read-only]"),
                                          QStringLiteral("page.html")}));
    // A file deleted by another program counts as modified, read-only or not.
    notes->SetModified(true);
    SettleEvents();
    // Both markers can stand together; the star comes after the read-only one.
    EXPECT_EQ(TabCaptions().first(), QStringLiteral("notes.txt [read-only] *"));
}

TEST_F(TWorkspace, TheActiveDocumentsTitleFollowsTabsEditsAndCloses)
{
    QStringList titles;
    QObject::connect(FWorkspace, &TfraWorkspace::activeDocumentTitleChanged,
                     [&](const QString& aTitle) { titles.append(aTitle); });
    auto* page = Open(WriteFile(QStringLiteral("index.html")));
    auto* sheet = dynamic_cast<TFakeCodeEditor*>(
        FWorkspace->OpenFile(WriteFile(QStringLiteral("site.css")), /*aReadOnly*/ true));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(sheet, nullptr);
    SettleEvents();
    EXPECT_EQ(FWorkspace->ActiveDocumentTitle(), QStringLiteral("site.css [read-only]"));

    FWorkspace->ActivateTabByIndex(0, true);
    SettleEvents();
    page->SetModified(true);
    SettleEvents();
    EXPECT_EQ(FWorkspace->ActiveDocumentTitle(), QStringLiteral("index.html*"));

    ASSERT_TRUE(FWorkspace->ClosePanel(FWorkspace->GetPanelByFileName(sheet->GetFileName())));
    SettleEvents();
    page->Modified = false;  // saved
    TVaEventBus::Default().Post(TEventCodeEditorSavedToFile(page, page->GetFileName()));
    SettleEvents();
    ASSERT_TRUE(FWorkspace->ClosePanel(FWorkspace->GetPanelByFileName(page->GetFileName())));
    SettleEvents();
    // The six titles come from the two openings, the switch back to the page, the edit, the save
    // and the last close, which leaves no document and an empty title. Closing site.css adds
    // nothing, because it was in the background and the title stayed the same.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("index.html"),
                                   QStringLiteral("site.css [read-only]"),
                                   QStringLiteral("index.html"), QStringLiteral("index.html*"),
                                   QStringLiteral("index.html"), QString()}));
}

TEST_F(TWorkspace, NewTabIsAlwaysTheLast)
{
    Open(WriteFile(QStringLiteral("1.txt")));
    Open(WriteFile(QStringLiteral("2.txt")));
    // With the first tab in front, a tab placed next to the current one would land between 1.txt
    // and 2.txt. Only adding at the end gives the order checked below.
    FWorkspace->ActivateTabByIndex(0, true);
    Open(WriteFile(QStringLiteral("3.txt")));
    EXPECT_EQ(TabCaptions(), (QStringList{QStringLiteral("1.txt"), QStringLiteral("2.txt"),
                                          QStringLiteral("3.txt")}));
    EXPECT_TRUE(SamePath(FWorkspace->GetActiveFileName(), FDir.filePath(QStringLiteral("3.txt"))));
}

TEST_F(TWorkspace, TabKeysWrapAroundAndStopAtTheLastTab)
{
    for (const char* name : {"1.txt", "2.txt", "3.txt"})
        Open(WriteFile(QLatin1String(name)));
    auto activeName = [this] { return QFileInfo(FWorkspace->GetActiveFileName()).fileName(); };

    FWorkspace->ActivateNextTab(); // from the last
    EXPECT_EQ(activeName(), QStringLiteral("1.txt"));
    FWorkspace->ActivatePreviousTab();
    EXPECT_EQ(activeName(), QStringLiteral("3.txt"));
    FWorkspace->ActivateTabByIndex(1, true);
    EXPECT_EQ(activeName(), QStringLiteral("2.txt"));
    // Indexes start at 0, so 1 above meant 2.txt. With three tabs, 8 is past the end and is
    // brought back to the last tab instead of being ignored.
    FWorkspace->ActivateTabByIndex(8, true);
    EXPECT_EQ(activeName(), QStringLiteral("3.txt"));
}

TEST_F(TWorkspace, ActiveCodeEditorFollowsTheFocusUntilItCloses)
{
    auto* a = Open(WriteFile(QStringLiteral("a.txt")));
    auto* b = Open(WriteFile(QStringLiteral("b.txt")));
    EXPECT_EQ(FWorkspace->GetActiveCodeEditor(), static_cast<ICodeEditor*>(b));
    EXPECT_EQ(FWorkspace->GetFocusedCodeEditor(), static_cast<ICodeEditor*>(b));

    FWorkspace->ActivateEditor(a, true);
    SettleEvents();
    EXPECT_EQ(FWorkspace->GetActiveCodeEditor(), static_cast<ICodeEditor*>(a));

    // Another control takes the focus: a stays active, but is no longer focused.
    FWorkspace->MainSite()->setFocus();
    SettleEvents();
    EXPECT_EQ(FWorkspace->GetActiveCodeEditor(), static_cast<ICodeEditor*>(a));
    EXPECT_EQ(FWorkspace->GetFocusedCodeEditor(), nullptr);

    // The closed editor was still the active one although it had lost the focus. The workspace
    // must drop it and take the editor that is left, or it would go on returning a destroyed
    // object.
    ASSERT_TRUE(FWorkspace->CloseEditorByFileName(a->GetFileName()));
    SettleEvents();
    EXPECT_EQ(FWorkspace->GetActiveCodeEditor(), static_cast<ICodeEditor*>(b));
    FWorkspace->MainSite()->setFocus();
    // Gives the focus back to the active editor, so the active and the focused editor are the same
    // again.
    FWorkspace->FocusWorkspace();
    EXPECT_EQ(FWorkspace->GetFocusedCodeEditor(), static_cast<ICodeEditor*>(b));

    auto* c = Open(WriteFile(QStringLiteral("c.txt")));
    // A QPointer turns null when its object is destroyed. It can be asked after the close, where
    // the plain pointer c must no longer be used.
    QPointer<TFakeCodeEditor> closing(c);
    FWorkspace->CloseActiveEditor();
    SettleEvents();
    EXPECT_FALSE(closing);
    EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 1);

    // b.txt is still open at this point, so the null results below come from the workspace being
    // hidden and not from a lack of editors.
    FHost->hide();
    EXPECT_EQ(FWorkspace->GetActiveCodeEditor(), nullptr);
    EXPECT_EQ(FWorkspace->GetActiveEditor(), nullptr);
}

// ---- Closing -----------------------------------------------------------------------------

TEST_F(TWorkspace, AnEditorWithUnsavedChangesCanRefuseToClose)
{
    auto* kept = Open(WriteFile(QStringLiteral("kept.html")));
    auto* other = Open(WriteFile(QStringLiteral("other.css")));
    kept->RefuseClose = true;

    EXPECT_FALSE(FWorkspace->CloseEditorByFileName(kept->GetFileName()));
    // This call only asks. other.css would agree to close, yet it is still open afterwards, as the
    // count of two shows; closing is a separate step for the caller.
    EXPECT_FALSE(FWorkspace->QueryCloseAllTabs());
    SettleEvents();
    EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 2);
    EXPECT_EQ(kept->CloseCount, 0);

    // "Close Other Tabs" on the other tab asks the refusing editor, which stays.
    FWorkspace->CloseAllTabsExceptOne(FWorkspace->GetPanelByInnerCtrl(other));
    SettleEvents();
    // One question for each attempt so far: the close by name, the query for all tabs and the
    // closing of the other tabs. A refusal is not remembered; the editor is asked afresh each
    // time.
    EXPECT_EQ(kept->QueryCloseCount, 3);
    EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 2);

    kept->RefuseClose = false;
    // Copied while the editor exists: the name is needed again after the close, when kept may no
    // longer be used.
    const QString keptFile = kept->GetFileName();
    EXPECT_TRUE(FWorkspace->CloseEditorByFileName(keptFile));
    SettleEvents();
    EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 1);
    // Nothing of this name is open any more, and that counts as success. True means that no editor
    // of the file is left, not that one was closed just now.
    EXPECT_TRUE(FWorkspace->CloseEditorByFileName(keptFile));
}

TEST_F(TWorkspace, CloseOtherTabsFromTheTabMenuKeepsTheRightClickedTab)
{
    Open(WriteFile(QStringLiteral("1.txt")));
    auto* second = Open(WriteFile(QStringLiteral("2.txt")));
    Open(WriteFile(QStringLiteral("3.txt")));
    auto* tabs = FWorkspace->MainSite()->findChild<QTabWidget*>(QStringLiteral("upperTabs"));
    ASSERT_NE(tabs, nullptr);
    QPointer<TFakeCodeEditor> watched(second);

    // 3.txt is the active tab and 2.txt, at index 1, the clicked one, so a menu that went by the
    // active tab would keep the wrong file. The signal is sent by hand, with a point inside the
    // tab from which the workspace finds out which one is meant.
    emit tabs->tabBar()->customContextMenuRequested(tabs->tabBar()->tabRect(1).center());
    // The menu is gone before its action runs, so the workspace must still know the clicked tab
    // after the menu has closed.
    FWorkspace->TabMenu()->hide();
    FWorkspace->TabMenu()->actions().at(1)->trigger();
    SettleEvents();
    EXPECT_EQ(TabCaptions(), QStringList{QStringLiteral("2.txt")});
    ASSERT_TRUE(watched);

    // 2.txt is now the only tab and has moved to index 0. The first action closes the clicked tab,
    // the second one used above closes all the others.
    emit tabs->tabBar()->customContextMenuRequested(tabs->tabBar()->tabRect(0).center());
    FWorkspace->TabMenu()->hide();
    FWorkspace->TabMenu()->actions().at(0)->trigger();
    SettleEvents();
    EXPECT_FALSE(watched);
    EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 0);
}

TEST_F(TWorkspace, ClosingEverythingAsksFromTheLastPanelToTheFirst)
{
    for (const char* name : {"1.txt", "2.txt", "3.html"})
        Open(WriteFile(QLatin1String(name)));
    // The log is shared by all fake editors and would still hold questions from earlier closes, so
    // it is emptied before each round that is checked.
    TFakeCodeEditor::QueryCloseLog().clear();
    EXPECT_TRUE(FWorkspace->QueryCloseAllTabs());
    EXPECT_EQ(
        TFakeCodeEditor::QueryCloseLog(),
        (QStringList{QStringLiteral("3.html"), QStringLiteral("2.txt"), QStringLiteral("1.txt")}));

    // The preview panel answers for its previews.
    ASSERT_EQ(FPreviews.size(), 1);
    FPreviews.first()->RefuseClose = true;
    TFakeCodeEditor::QueryCloseLog().clear();
    EXPECT_FALSE(FWorkspace->QueryCloseAllTabs());
    // No editor was asked, so the refusal of the preview came first and ended the round at once.
    // The user is not troubled about files when the closing has already been called off.
    EXPECT_TRUE(TFakeCodeEditor::QueryCloseLog().isEmpty());
}

TEST_F(TWorkspace, ClosingAFolderClosesTheEditorsOfFilesInsideIt)
{
    auto* inside = Open(WriteFile(QStringLiteral("w/css/a.css")));
    auto* deeper = Open(WriteFile(QStringLiteral("w/css/deep/b.css")));
    // The path w/css-old begins with the same letters as w/css. A bare comparison of beginnings
    // would close this editor too; the match has to end at a folder boundary.
    auto* sibling = Open(WriteFile(QStringLiteral("w/css-old/c.css")));
    QPointer<TFakeCodeEditor> insideGone(inside), deeperGone(deeper);

    // One refusing editor makes the whole call return false. The two calls also differ in the
    // slash at the end, and both spellings must name the same folder.
    deeper->RefuseClose = true;
    EXPECT_FALSE(FWorkspace->CloseEditorByFileName(FDir.filePath(QStringLiteral("w/css/"))));
    deeper->RefuseClose = false;
    EXPECT_TRUE(FWorkspace->CloseEditorByFileName(FDir.filePath(QStringLiteral("w/css"))));
    SettleEvents();
    EXPECT_FALSE(insideGone);
    EXPECT_FALSE(deeperGone);
    EXPECT_EQ(FWorkspace->GetCodeEditorByFileName(sibling->GetFileName()),
              static_cast<ICodeEditor*>(sibling));
}

// ---- New files ---------------------------------------------------------------------------

TEST_F(TWorkspace, NewFilesShareOneCounterAndEveryHtmlOneGetsAPreview)
{
    QStringList names;
    for (TZoLangType lang : {ltHtml, ltHtml, ltHtml, ltCss}) {
        ICodeEditor* editor = FWorkspace->CreateNewFile(lang, QString(), QString(), QString(),
                                                        QString(), false, false);
        ASSERT_NE(editor, nullptr);
        names.append(editor->GetFileName());
    }
    // The number runs on across kinds of file: the style sheet is number 4, although it is the
    // first .css file made.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("New File 1.html"), QStringLiteral("New File 2.html"),
                           QStringLiteral("New File 3.html"), QStringLiteral("New File 4.css")}));
    EXPECT_TRUE(FPreviews.isEmpty()) << "made on a later turn";
    SettleEvents();
    // The three pages were made within one turn, and each request must survive until the events
    // run. If a later request replaced an earlier one, only the last page would have a preview.
    // The style sheet gets none.
    ASSERT_EQ(FPreviews.size(), 3);
    EXPECT_EQ(FWorkspace->PreviewPanel()->Caption(), QStringLiteral("Preview - New File 3.html"));
}

TEST_F(TWorkspace, NewFileTakesContentOrTemplateThenSavesAndRemembersItsUrl)
{
    // Both a text and a template are given here, and the text wins: the template is never loaded.
    // The file is saved once, and the address is kept with the editor for later lookups.
    auto* withText = dynamic_cast<TFakeCodeEditor*>(
        FWorkspace->CreateNewFile(ltCss, QStringLiteral("a{}"), QStringLiteral("/t.css"),
                                  FDir.filePath(QStringLiteral("s.css")),
                                  QStringLiteral("https://x.org/s.css"), true, false));
    ASSERT_NE(withText, nullptr);
    EXPECT_EQ(withText->Text, QStringLiteral("a{}"));
    EXPECT_TRUE(withText->TemplateLoaded.isEmpty());
    EXPECT_EQ(withText->SaveCount, 1);
    EXPECT_EQ(withText->GetRemoteUrl(), QStringLiteral("https://x.org/s.css"));

    // With no text given, the template is used. This time the flag for saving is false, so the
    // save count stays at 0.
    auto* fromTemplate = dynamic_cast<TFakeCodeEditor*>(FWorkspace->CreateNewFile(
        ltPlainText, QString(), QStringLiteral("/t.txt"), QString(), QString(), false, false));
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_EQ(fromTemplate->TemplateLoaded, QStringLiteral("/t.txt"));
    EXPECT_EQ(fromTemplate->SaveCount, 0);

    // No editor kind here takes scripts: nothing is made.
    const int count = FWorkspace->GetGenericEditorCount();
    EXPECT_EQ(
        FWorkspace->CreateNewFile(ltJs, QString(), QString(), QString(), QString(), false, false),
        nullptr);
    EXPECT_EQ(FWorkspace->GetGenericEditorCount(), count);
}

TEST_F(TWorkspace, PreviewOfANewPageClosedAtOnceIsNeverMade)
{
    ICodeEditor* editor =
        FWorkspace->CreateNewFile(ltHtml, QString(), QString(), QString(), QString(), false, true);
    ASSERT_NE(editor, nullptr);
    // Closes the page while the request for its preview is still waiting. When its turn comes, the
    // request must notice that the editor is gone instead of using a stale pointer.
    ASSERT_TRUE(FWorkspace->CloseEditorByFileName(editor->GetFileName()));
    SettleEvents();
    EXPECT_TRUE(FPreviews.isEmpty());
}

TEST_F(TWorkspace, NewFileFromTheNameAtTheCursorIsMadeBesideThePage)
{
    auto* page = Open(WriteFile(QStringLiteral("site/index.html")));
    // The name is taken relative to the folder of the page, not to the working folder:
    // site/index.html and css/new.css give site/css/new.css.
    page->NameAtCursor = QStringLiteral("css/new.css");
    FWorkspace->CreateNewFileUsingFileNameAtCursorInEditor();
    SettleEvents();
    auto* created = dynamic_cast<TFakeCssEditor*>(
        FWorkspace->GetCodeEditorByFileName(FDir.filePath(QStringLiteral("site/css/new.css"))));
    ASSERT_NE(created, nullptr);
    // The template follows from the kind of the new file, not from the page: the .css name leads
    // to the default style sheet. The new file is also saved at once, so it exists under the name
    // that the page refers to.
    EXPECT_EQ(created->TemplateLoaded, QStringLiteral("/templates/Default.css"));
    EXPECT_EQ(created->SaveCount, 1);

    // The name of an existing file, and a page never saved, make nothing.
    const int count = FWorkspace->GetGenericEditorCount();
    // The new style sheet has become the active editor. The command reads the name from the active
    // editor, so the page must be brought back to the front first.
    FWorkspace->ActivateEditor(page, true);
    page->NameAtCursor = QStringLiteral("index.html");
    FWorkspace->CreateNewFileUsingFileNameAtCursorInEditor();
    auto* unsaved = dynamic_cast<TFakeCodeEditor*>(FWorkspace->CreateNewFile(
        ltHtml, QString(), QString(), QString(), QString(), false, false));
    SettleEvents();
    unsaved->NameAtCursor = QStringLiteral("other.css");
    FWorkspace->ActivateEditor(unsaved, true);
    SettleEvents();
    FWorkspace->CreateNewFileUsingFileNameAtCursorInEditor();
    SettleEvents();
    // The one extra editor is the unsaved page made above by the test itself. Neither of the two
    // commands added any: index.html exists already, and a page without a folder gives no place to
    // put other.css.
    EXPECT_EQ(FWorkspace->GetGenericEditorCount(), count + 1);
}

// ---- Lookups -----------------------------------------------------------------------------

TEST_F(TWorkspace, RemoteUrlsMatchOnlyWhatTheyName)
{
    // This editor has no remote address. It is here so that a search for an empty one must return
    // null and not the first editor whose address is empty too.
    auto* plain = Open(WriteFile(QStringLiteral("plain.css")));
    auto* remote = Open(WriteFile(QStringLiteral("remote.css")));
    auto* local = Open(WriteFile(QStringLiteral("local.css")));
    remote->SetRemoteUrl(QStringLiteral("https://cdn.example.com/Site.css"));
    local->SetRemoteUrl(FDir.filePath(QStringLiteral("x/y.css")));
    Q_UNUSED(plain);

    // Web addresses match in any letter case, even in the path. Local files match by exact
    // letters, so x/Y.css does not find x/y.css, but they may be given as a file URL or as an
    // untidy path such as x/./y.css.
    const struct
    {
        QString Url;
        ICodeEditor* Found;
    } cases[] = {
        {QString(), nullptr},
        {QStringLiteral("https://cdn.example.com/Site.css"), remote},
        {QStringLiteral("HTTPS://CDN.EXAMPLE.COM/site.css"), remote},
        {PathToFileUrl(FDir.filePath(QStringLiteral("x/y.css")), false), local},
        {FDir.filePath(QStringLiteral("x/./y.css")), local},
        {FDir.filePath(QStringLiteral("x/Y.css")), nullptr},
        {QStringLiteral("https://cdn.example.com/other.css"), nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FWorkspace->GetCodeEditorByRemoteUrl(c.Url), c.Found) << qPrintable(c.Url);
    EXPECT_EQ(FWorkspace->GetCodeEditorByFileNameOrUrl(
                  QStringLiteral("https://cdn.example.com/Site.css")),
              static_cast<ICodeEditor*>(remote));
}

TEST_F(TWorkspace, EditorsAreFoundByIdContentAndReferencedFile)
{
    auto* page = Open(WriteFile(QStringLiteral("page.html")));
    auto* frame = Open(WriteFile(QStringLiteral("frame.html")));
    auto* style = Open(WriteFile(QStringLiteral("style.css")));
    style->Text = QStringLiteral("body{}");
    const QString sheet = style->GetFileName();
    page->References = {{sheet, 1}};
    frame->References = {{sheet, 2}};

    EXPECT_EQ(FWorkspace->GetCodeEditorById(style->Id), static_cast<ICodeEditor*>(style));
    EXPECT_EQ(FWorkspace->GetCodeEditorById(-7), nullptr);
    EXPECT_EQ(FWorkspace->GetEditorContentByFileName(sheet, false), QStringLiteral("body{}"));
    EXPECT_EQ(FWorkspace->GetEditorContentByFileName(sheet, true),
              QStringLiteral("<processed>body{}"));
    EXPECT_TRUE(
        FWorkspace->GetEditorContentByFileName(sheet + QStringLiteral("x"), false).isEmpty());
    EXPECT_EQ(FWorkspace->GetTopParentPageCodeEditor(sheet), static_cast<ICodeEditor*>(frame));
    // Above, the page with the greater number was taken, 2 against 1. Now both have 1, and the tie
    // goes to the page that was opened first.
    frame->References = {{sheet, 1}};
    EXPECT_EQ(FWorkspace->GetTopParentPageCodeEditor(sheet), static_cast<ICodeEditor*>(page));
    EXPECT_EQ(FWorkspace->GetTopParentPageCodeEditor(QStringLiteral("/none.css")), nullptr);

    // The list starts with a null entry to show that the call replaces what it is given:
    // afterwards only the three editors are in it, in the order of their tabs.
    QList<ICodeEditor*> all{nullptr};
    EXPECT_TRUE(FWorkspace->GetAllCodeEditors(all));
    EXPECT_EQ(all, (QList<ICodeEditor*>{page, frame, style}));
    EXPECT_EQ(FWorkspace->GetCodeEditorCount(), 3);
}

// ---- Panels ------------------------------------------------------------------------------

TEST_F(TWorkspace, PreviewPanelKeepsToHalfTheSiteAfterAResize)
{
    Open(WriteFile(QStringLiteral("index.html")));
    TZoDockPanel* panel = FWorkspace->PreviewPanel();
    ASSERT_NE(panel, nullptr);
    QDockWidget* dock = FWorkspace->MainSite()->DockOf(panel);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(FWorkspace->MainSite()->dockWidgetArea(dock), Qt::TopDockWidgetArea);
    EXPECT_FALSE(dock->features().testFlag(QDockWidget::DockWidgetClosable));

    // Makes the panel taller than half of the coming window: 520 pixels, against a half of about
    // 300 once the host is 600 high. Without this head start the resize would have nothing to
    // correct.
    FWorkspace->MainSite()->resizeDocks({dock}, {520}, Qt::Vertical);
    SettleEvents();
    const int tallBefore = dock->height();
    FHost->resize(1000, 600);
    SettleEvents();
    const int half = FWorkspace->MainSite()->height() / 2;
    ASSERT_GT(tallBefore, half) << "the panel must start taller than the new half";
    EXPECT_LE(dock->height(), half);
    // The panel must be cut down to the half and no further, so it may fall short by less than 20
    // pixels.
    EXPECT_GT(dock->height(), half - 20);
}

TEST_F(TWorkspace, PreviewPanelGetsItsShareBackWhenTheWindowGrowsAgain)
{
    Open(WriteFile(QStringLiteral("index.html")));
    TWorkspaceSite* site = FWorkspace->MainSite();
    QDockWidget* dock = site->DockOf(FWorkspace->PreviewPanel());
    ASSERT_NE(dock, nullptr);
    // The user gives the preview two fifths of the site.
    site->resizeDocks({dock}, {site->height() * 2 / 5}, Qt::Vertical);
    SettleEvents();
    const double share = double(dock->height()) / site->height();
    ASSERT_NEAR(share, 0.4, 0.02);

    // Squeezes the site so far that the height of the panel may be set by the lack of room rather
    // than by the user's choice. That height must not be stored as the new share.
    FHost->resize(1000, 250);
    SettleEvents();
    EXPECT_LE(dock->height(), site->height() / 2);
    FHost->resize(1000, 900);
    SettleEvents();
    // What is kept is a fraction, not a number of pixels: 0.4 of a site about 900 high is about
    // 360, far more than the panel could have had in the small window. The tolerance leaves room
    // for rounding.
    EXPECT_NEAR(double(dock->height()) / site->height(), share, 0.02)
        << dock->height() << " of " << site->height();
}

TEST_F(TWorkspace, PreviewPanelCaptionNamesTheShowingPage)
{
    auto* page = Open(WriteFile(QStringLiteral("home.html")));
    EXPECT_EQ(FWorkspace->PreviewPanel()->Caption(), QStringLiteral("Preview - home.html"));
    ASSERT_EQ(FPreviews.size(), 1);
    EXPECT_EQ(FPreviews.first()->Source, static_cast<ICodeEditor*>(page));
    EXPECT_EQ(FWorkspace->GetActiveWebPreview(), static_cast<IWebPreview*>(FPreviews.first()));

    FWorkspace->ActivateWebPreviewForCodeEditor(true, page);
    ASSERT_EQ(FPreviewHost->Activations.size(), 1);
    EXPECT_EQ(FPreviewHost->Activations.first().second, static_cast<IGenericEditor*>(page));

    auto* about = Open(WriteFile(QStringLiteral("about.html")));
    EXPECT_EQ(FWorkspace->PreviewPanel()->Caption(), QStringLiteral("Preview - about.html"));
    // Whatever page the container shows when an editor is entered, the caption names it.
    FPreviewHost->setCurrentIndex(0);
    // The event names about.html, but the container now shows its first page, home.html. The
    // caption must be read from the container and not taken from the sender of the event.
    TVaEventBus::Default().Post(TEventCodeEditorActivated(about, about->GetFileName()));
    SettleEvents();
    EXPECT_EQ(FWorkspace->PreviewPanel()->Caption(), QStringLiteral("Preview - home.html"));
}

TEST_F(TWorkspace, PreviewPanelCaptionNamesNoPageOnceTheLastPageCloses)
{
    auto* page = Open(WriteFile(QStringLiteral("home.html")));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(FWorkspace->PreviewPanel()->Caption(), QStringLiteral("Preview - home.html"));
    ASSERT_TRUE(FWorkspace->ClosePanel(FWorkspace->GetPanelByFileName(page->GetFileName())));
    // The container drops the closed editor's page at once.
    delete FPreviewHost->widget(0);
    SettleEvents();
    // The panel outlives its last page, so its caption has to fall back to the bare word and not
    // keep the name of a closed file.
    EXPECT_EQ(FWorkspace->PreviewPanel()->Caption(), QStringLiteral("Preview"));
}

TEST_F(TWorkspace, WithoutPreviewsOrFolderPaneThereAreNoSuchPanels)
{
    TWorkspaceServices bare = Services();
    bare.CreatePreviewHost = nullptr;
    bare.CreateFolderPane = nullptr;
    // Replaces the workspace that SetUp made. Pointers taken from the first one, FPreviewHost and
    // FFolderPane among them, are not valid after this call.
    MakeWorkspace(std::move(bare));
    EXPECT_NE(Open(WriteFile(QStringLiteral("index.html"))), nullptr);
    EXPECT_EQ(FWorkspace->PreviewPanel(), nullptr);
    EXPECT_EQ(FWorkspace->FolderPanel(), nullptr);
    EXPECT_EQ(FWorkspace->AddParentControlForHostingPreviewFrame(), nullptr);
    EXPECT_EQ(FWorkspace->GetActiveWebPreview(), nullptr);
    EXPECT_FALSE(FWorkspace->OpenFolder(FDir.path()));
    EXPECT_TRUE(FWorkspace->GetCurrentWorkingFolder().isEmpty());
    // There is no result to compare: without a folder pane the call simply has to return.
    FWorkspace->JumpToFolderViewPane();
}

TEST_F(TWorkspace, FolderPanelHoldsTheFolderPane)
{
    ASSERT_NE(FWorkspace->FolderPanel(), nullptr);
    QDockWidget* dock = FWorkspace->MainSite()->DockOf(FWorkspace->FolderPanel());
    EXPECT_EQ(FWorkspace->MainSite()->dockWidgetArea(dock), Qt::LeftDockWidgetArea);

    // One call has three effects, checked in turn: the pane loads the folder, the service is told
    // to remember it, and it becomes the current working folder.
    EXPECT_TRUE(FWorkspace->OpenFolder(FDir.path()));
    EXPECT_EQ(FFolderPane->Loaded, QStringList{FDir.path()});
    EXPECT_EQ(FRememberedFolders, QStringList{FDir.path()});
    EXPECT_EQ(FWorkspace->GetCurrentWorkingFolder(), FDir.path());
    FWorkspace->JumpToFolderViewPane();
    EXPECT_EQ(FFolderPane->FilterFocusCount, 1);
}

TEST_F(TWorkspace, ToolPanelsGoOnlyToTheFourEdges)
{
    // An area must be exactly one edge. All areas together are a mix of four flags and none is
    // zero, so both are refused with null instead of being put at some default edge.
    EXPECT_EQ(FWorkspace->AddToolPanel(QStringLiteral("x"), Qt::AllDockWidgetAreas, 0), nullptr);
    EXPECT_EQ(FWorkspace->AddToolPanel(QStringLiteral("x"), Qt::NoDockWidgetArea, 0), nullptr);
    TZoDockPanel* right =
        FWorkspace->AddToolPanel(QStringLiteral("Right"), Qt::RightDockWidgetArea, 0);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->ClientKind(), TZoDockClientKind::Tool);

    // This panel is a document by its kind but not one of the main tabs. Code that walks
    // MainTabs(), as TabCaptions() does, will not meet it; Panels() holds both sorts.
    TZoDockPanel* lower = FWorkspace->AddTabbedMainPanelToBottom(QStringLiteral("Lower"), 200);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->ClientKind(), TZoDockClientKind::Document);
    EXPECT_TRUE(FWorkspace->MainSite()->Panels().contains(lower));
    EXPECT_FALSE(FWorkspace->MainSite()->MainTabs().contains(lower));
}

TEST_F(TWorkspace, AFloatedEditorStaysFoundAndComesBackAsTheLastTab)
{
    auto* floated = Open(WriteFile(QStringLiteral("1.txt")));
    Open(WriteFile(QStringLiteral("2.txt")));
    ASSERT_TRUE(FWorkspace->FloatAndMaximizetPanelByInnerCodeEditor(floated));
    SettleEvents();
    // Floating gives the editor another top-level window. The pointer is kept to close that window
    // later, after which the editor must report the host as its window again.
    QWidget* window = floated->window();
    EXPECT_NE(window, FHost.get());
    EXPECT_TRUE(FWorkspace->IsOwnFloatingWindow(window));
    EXPECT_FALSE(FWorkspace->IsOwnFloatingWindow(FHost.get()));
    EXPECT_EQ(TabCaptions(), QStringList{QStringLiteral("2.txt")});
    // Lookups and counts include floated editors, though the tab row no longer shows them.
    // Otherwise opening the file again would make a second editor for it.
    EXPECT_EQ(FWorkspace->GetCodeEditorByFileName(floated->GetFileName()),
              static_cast<ICodeEditor*>(floated));
    EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 2);

    // Closing the floating window does not close the editor but docks it again. It is added at the
    // end, so 1.txt, once the first tab, now follows 2.txt.
    window->close();
    SettleEvents();
    EXPECT_EQ(TabCaptions(), (QStringList{QStringLiteral("2.txt"), QStringLiteral("1.txt")}));
    EXPECT_EQ(floated->window(), FHost.get());
    EXPECT_FALSE(FWorkspace->FloatAndMaximizetPanelByInnerCodeEditor(nullptr));
}

TEST_F(TWorkspace, ActiveFileGoesToTheClipboardAndTheFileManager)
{
    // The space in the name shows that the path is copied and passed on as it is, with no quotes
    // and no URL escapes.
    auto* page = Open(WriteFile(QStringLiteral("a b.html")));
    FWorkspace->CopyActiveFileFullPathToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), page->GetFileName());
    FWorkspace->ShowActiveFileInWindowsExplorer();
    EXPECT_EQ(FShell.Shown, QStringList{page->GetFileName()});
}

} // namespace
