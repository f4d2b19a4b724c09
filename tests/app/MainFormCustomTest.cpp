/*
 * Runs the real main window over fake editors and checks what it does with startup arguments,
 * drops, closing, its content server and requests to locate a CSS rule. Services() builds the
 * window's dependencies with callbacks that record into the fixture's fields, MakeWindow() creates
 * and shows the window, and the tests then act on it and read those records. Much of the work
 * happens in later event loop turns, so SettleEvents() stands between an action and its checks.
 * Tests that build several windows in a row destroy one before making the next.
 */
#include "app/MainFormCustom.h"

#include "app/MyApp.h"

#include "app/WorkspaceFrame.h"
#include "foundation/ZoErrorBoundary.h"
#include "foundation/ZoFileUtils.h"
#include "foundation/ZoNetUtils.h"
#include "preview/VaBrowserEngine.h"
#include "preview/VaHostApiSvr.h"

#include "WorkspaceFixture.h"
#include "support/DragDropTestHelpers.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A main window over the fake editors, with a content server and a runtime folder of its
// own, shown and past its first turns.
class MainFormTest : public TWorkspaceFixture
{
protected:
    std::unique_ptr<TScopedEnv> FRuntimeDir;
    std::unique_ptr<TfrmMainCustom> FWindow;
    QList<QPoint> FMenuPoints;
    QStringList FQuestions;
    // The answer given to each yes/no question about a CSS sheet; a test may change it between
    // events.
    bool FAnswerYes = false;
    QList<TExternalFileInfo> FAskedForLocalFile;
    QStringList FForgottenUrls;
    // What the fake "choose a local file" dialog returns; null stands for no editor chosen.
    ICodeEditor* FDialogEditor = nullptr;

    void SetUp() override
    {
        FRuntimeDir =
            std::make_unique<TScopedEnv>("XDG_RUNTIME_DIR", QFile::encodeName(FDir.path()));
    }

    void TearDown() override
    {
        // The window goes first and its leftover events run while XDG_RUNTIME_DIR still names the
        // test's folder; only then is the variable let go.
        FWindow.reset();
        SettleEvents();
        FRuntimeDir.reset();
    }

    TMainFormServices Services(const QString& aStartupFile = QString())
    {
        TMainFormServices services;
        services.Workspace = TWorkspaceFixture::Services();
        // A fresh name for each call keeps windows from meeting on one server. A test that wants
        // such a clash passes the same services object twice.
        services.ContentServerName =
            QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::Id128);
        // The callbacks capture the fixture, so a window built from these services must not
        // outlive it.
        services.ShowMenuAtScreenPoint = [this](const QPoint& aPos) { FMenuPoints.append(aPos); };
        services.CssLocate.AskYesNo = [this](const QString& aQuestion) {
            FQuestions.append(aQuestion);
            return FAnswerYes;
        };
        services.CssLocate.AskLocalFileForUrl = [this](const TExternalFileInfo& aFile,
                                                       const QString&) {
            FAskedForLocalFile.append(aFile);
            return FDialogEditor;
        };
        services.CssLocate.DeleteUrlMapping = [this](const QString& aUrl) {
            FForgottenUrls.append(aUrl);
        };
        services.StartupFile = aStartupFile;
        return services;
    }

    void MakeWindow(TMainFormServices aServices)
    {
        FWindow = std::make_unique<TfrmMainCustom>(std::move(aServices));
        Activate(FWindow.get());
        // The fixture's workspace pointer now refers to the window's own workspace, so it is valid
        // only until FWindow is reset. It can be read here because Activate() has already run the
        // turn in which the window creates it.
        FWorkspace = FWindow->Workspace();
        ASSERT_NE(FWorkspace, nullptr);
    }

    // aShift picks the proposed action as a file manager does: Shift proposes a move.
    Qt::DropAction Drop(const QMimeData& aData,
                        Qt::DropActions aPossible = Qt::CopyAction | Qt::MoveAction,
                        Qt::KeyboardModifiers aShift = Qt::NoModifier)
    {
        // A drop is preceded by an enter event, and the window has to accept that one for a real
        // drag to get any further.
        QDragEnterEvent enter(QPoint(10, 10), aPossible, &aData, Qt::LeftButton, aShift);
        QApplication::sendEvent(FWindow.get(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), aPossible, &aData, Qt::LeftButton, aShift);
        QApplication::sendEvent(FWindow.get(), &drop);
        SettleEvents();
        // This is the action the drag's source would see, and a source that sees a move may delete
        // its data.
        return drop.dropAction();
    }
};

TEST_F(MainFormTest, WorkspaceComesOnTheFirstTurnAndTheStartupFileOnceShown)
{
    const QString page = WriteFile(QStringLiteral("site/index.html"));
    TfrmMainCustom window(Services(page));
    // Construction alone makes no workspace; one round of events does, still without the startup
    // file, which waits until the window is shown.
    EXPECT_EQ(window.GetWorkSpace(), nullptr);
    QCoreApplication::processEvents();
    ASSERT_NE(window.GetWorkSpace(), nullptr);
    EXPECT_FALSE(window.GetWorkSpace()->IsFileOpened(page)) << "not before the window shows";

    window.show();
    SettleEvents();
    auto* editor = dynamic_cast<TFakeHtmlEditor*>(window.GetWorkSpace()->GetEditorByFileName(page));
    ASSERT_NE(editor, nullptr);
    // Compared with the file's real state instead of a fixed value, so the result holds whatever
    // rights the test runs with.
    EXPECT_EQ(editor->LoadedReadOnly, IsFileReadOnly(page));
}

TEST_F(MainFormTest, AStartupPathThatCannotBeOpenedIsToldWithItsReason)
{
    const QString fifo = FDir.filePath(QStringLiteral("pipe.html"));
    // Opening a pipe for reading blocks while nobody writes to it, so the window has to find out
    // what the path is before it tries to load it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = FDir.filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A name with a byte that is not UTF-8: Qt gives it with U+FFFD, as on a command line.
    const QByteArray latin1Name = QFile::encodeName(FDir.path()) + "/caf\xE9.html";
    // Created through the system call with raw bytes, because a QString cannot carry the lone byte
    // E9 back to the file system.
    const int latin1File = ::open(latin1Name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(latin1File, 0);
    ::close(latin1File);
    // The decoded name holds U+FFFD in place of E9; encoded again it names a different file, which
    // is why the path cannot be opened.
    const QString latin1 = QFile::decodeName(latin1Name);
    ASSERT_TRUE(latin1.contains(QChar::ReplacementCharacter));
    // FolderPane says whether the window can show a folder. The folder row turns it off, since
    // with a pane the same path is a valid argument, as the end of this test shows.
    const struct
    {
        QString Path;
        bool FolderPane;
        QString Reason;
    } cases[] = {
        {FDir.filePath(QStringLiteral("no/such.html")), true, QStringLiteral("no such file")},
        {folder, false, QStringLiteral("it is a folder")},
        {fifo, true, QStringLiteral("it is not a regular file")},
        {latin1, true,
         QStringLiteral("its name holds bytes that are not valid UTF-8 (shown as \uFFFD), and "
                        "such a name cannot be opened here; rename the file and open it again")},
    };
    for (const auto& c : cases) {
        TMainFormServices services = Services(c.Path);
        if (!c.FolderPane)
            services.Workspace.CreateFolderPane = nullptr;
        // FErrors collects across windows, so it is emptied before each case to leave just this
        // window's message.
        FErrors.clear();
        MakeWindow(std::move(services));
        SettleEvents();
        // The whole list is compared, so a second message about the same path would fail as well.
        EXPECT_EQ(FErrors, QStringList{QStringLiteral("Cannot open \"%1\": %2.").arg(c.Path, c.Reason)});
        EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 0) << qPrintable(c.Path);
        // Destroyed before the next case builds its window, so that two windows never run side by
        // side here.
        FWindow.reset();
        SettleEvents();
    }

    // Where there is a folder pane, a folder becomes the working folder.
    FErrors.clear();
    MakeWindow(Services(folder));
    SettleEvents();
    EXPECT_TRUE(FErrors.isEmpty());
    ASSERT_NE(FFolderPane, nullptr);
    EXPECT_EQ(FFolderPane->Loaded, QStringList{folder});
}

// A desktop hands over file URLs, a user may paste a web address: a file URL opens its file,
// a web address is told plainly instead of being read as a relative path.
TEST_F(MainFormTest, AStartupAddressOpensItsFileOrIsToldPlainly)
{
    // The space, the # and the é each have to be percent-encoded in a URL, so opening the right
    // file proves that the address was decoded.
    const QString page = WriteFile(QStringLiteral("my site/a#b é.html"));
    const QString encoded = QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded);
    const struct
    {
        QString Argument;
        QString Opened;
        QString Error;
    } cases[] = {
        {encoded, page, {}},
        {QStringLiteral("FILE:") + encoded.mid(5), page, {}},
        {QStringLiteral("file://localhost") + encoded.mid(7), page, {}},
        {QStringLiteral("https://example.com/index.html"),
         {},
         QStringLiteral("Cannot open \"https://example.com/index.html\": it is a web address, "
                        "and Vantle edits files on this computer; save the page to a file and "
                        "open that.")},
        {QStringLiteral("http://example.com/"),
         {},
         QStringLiteral("Cannot open \"http://example.com/\": it is a web address, and Vantle "
                        "edits files on this computer; save the page to a file and open that.")},
        {QStringLiteral("file://server/share/a.html"),
         {},
         QStringLiteral("Cannot open \"file://server/share/a.html\": it is not the address of "
                        "a file on this computer.")},
        {QStringLiteral("ftp://example.com/a.html"),
         {},
         QStringLiteral("Cannot open \"ftp://example.com/a.html\": it is an address, not a "
                        "file.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Argument.toStdString());
        FErrors.clear();
        MakeWindow(Services(c.Argument));
        SettleEvents();
        EXPECT_EQ(FErrors, c.Error.isEmpty() ? QStringList() : QStringList{c.Error});
        EXPECT_EQ(FWorkspace->GetGenericEditorCount(), c.Opened.isEmpty() ? 0 : 1);
        // The count above would accept any one editor; this makes sure that it holds the file the
        // address names.
        EXPECT_TRUE(c.Opened.isEmpty() || FWorkspace->IsFileOpened(c.Opened));
        FWindow.reset();
        SettleEvents();
    }
}

TEST_F(MainFormTest, AFileThatCannotBeReadIsToldOnceAndNeverReachesTheCrashReport)
{
    int boundaryErrors = 0;
    // The handler is shared by the whole program and this one refers to a local counter. The
    // previous handler is therefore put back before the checks, where a failed ASSERT would leave
    // the function early.
    TBoundaryErrorHandler previous =
        SetBoundaryErrorHandler([&](const TBoundaryError&) { ++boundaryErrors; });
    MakeWindow(Services());
    const QString page = WriteFile(QStringLiteral("vanishing.html"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(page)});
    Drop(data);
    SetBoundaryErrorHandler(std::move(previous));

    // The failure has to be dealt with where the file is opened: no error at the boundary, one
    // message naming the file, and no empty tab left behind.
    EXPECT_EQ(boundaryErrors, 0);
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_TRUE(FErrors.first().contains(page));
    EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 0);
}

TEST_F(MainFormTest, TitleNamesTheActiveFileAndItsUnsavedChanges)
{
    const QString app = QGuiApplication::applicationDisplayName();
    MakeWindow(Services());
    EXPECT_EQ(FWindow->windowTitle(), app);
    auto* page = Open(WriteFile(QStringLiteral("index.html")));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(FWindow->windowTitle(), QStringLiteral("index.html - ") + app);
    // The star comes straight after the file name, so "index.html" becomes "index.html*" ahead of
    // the application name.
    page->SetModified(true);
    SettleEvents();
    EXPECT_EQ(FWindow->windowTitle(), QStringLiteral("index.html* - ") + app);
    // The page is still marked as modified, so the fake is told to let its tab close without
    // objecting.
    page->RefuseClose = false;
    ASSERT_TRUE(FWorkspace->ClosePanel(FWorkspace->GetPanelByFileName(page->GetFileName())));
    SettleEvents();
    EXPECT_EQ(FWindow->windowTitle(), app);
}

TEST_F(MainFormTest, ApplicationObjectHandsOutTheWindowAndItsWorkspace)
{
    MakeWindow(Services());
    TVaApp app(FDir.filePath(QStringLiteral("bin")));
    app.SetMainForm(FWindow.get());
    EXPECT_EQ(app.GetMainForm(), static_cast<IMainForm*>(FWindow.get()));
    EXPECT_EQ(app.GetWorkspace(), static_cast<IWorkSpace*>(FWorkspace));
}

TEST_F(MainFormTest, ContentServiceRunsUntilEveryTabAgreesToClose)
{
    MakeWindow(Services());
    TVaHostApiSvr* server = FWindow->ContentServer();
    ASSERT_NE(server, nullptr);
    // Copied now, because the server is gone after the window closes and the path is still needed
    // to check that the socket went with it.
    const QString socket = server->SocketPath();
    EXPECT_TRUE(QFileInfo::exists(socket));
    EXPECT_EQ(TVaBrowserEngine::EditorContentService(), &server->Service());

    auto* page = Open(WriteFile(QStringLiteral("page.html")));
    // One tab that refuses keeps the whole window open. The service must then go on as the same
    // object with its socket in place, since the remaining tabs may still need it.
    page->RefuseClose = true;
    EXPECT_FALSE(FWindow->close());
    EXPECT_TRUE(FWindow->isVisible());
    EXPECT_EQ(FWindow->ContentServer(), server);
    EXPECT_TRUE(QFileInfo::exists(socket));

    page->RefuseClose = false;
    EXPECT_TRUE(FWindow->close());
    EXPECT_FALSE(FWindow->isVisible());
    // Once the close goes through, both the server object and its socket file are gone, although
    // the window object itself still exists.
    EXPECT_EQ(FWindow->ContentServer(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(socket));
}

TEST_F(MainFormTest, WindowRunsOnWhenTheContentServiceCannotStart)
{
    // Kept in a variable and passed by value to both windows, so that the two carry the same
    // ContentServerName.
    TMainFormServices services = Services();
    MakeWindow(services);
    // A second server under the same name finds the first one listening.
    TfrmMainCustom second(services);
    EXPECT_EQ(second.ContentServer(), nullptr);
    EXPECT_NE(FWindow->ContentServer(), nullptr);
}

TEST_F(MainFormTest, DroppedFilesOpenInOrderAndLinksNeverReachTheDesktop)
{
    MakeWindow(Services());
    const QString first = WriteFile(QStringLiteral("d/b.css"));
    const QString second = WriteFile(QStringLiteral("d/a.txt"));
    const QString image = WriteFile(QStringLiteral("d/pic.png"), TestPngBytes());

    QMimeData files;
    // Of the four, the missing file and the web link are skipped without stopping the rest. b.css
    // comes before a.txt in the drop, so the tabs also show that names are not sorted.
    files.setUrls({QUrl::fromLocalFile(first),
                   QUrl::fromLocalFile(FDir.filePath(QStringLiteral("d/none.txt"))),
                   QUrl::fromLocalFile(second),
                   QUrl(QStringLiteral("https://example.com/x.html"))});
    Drop(files);
    EXPECT_EQ(TabCaptions(), (QStringList{QStringLiteral("b.css"), QStringLiteral("a.txt")}));
    auto* opened = dynamic_cast<TFakeCodeEditor*>(FWorkspace->GetEditorByFileName(first));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->LoadedReadOnly, IsFileReadOnly(first));

    const QString page = WriteFile(QStringLiteral("d/page.html"));
    // Dropped text opens a file only when it is an absolute path to one, and blanks around it are
    // ignored. The file URL of an image, ordinary words and a relative path open no tab.
    const QString dropped[] = {QStringLiteral("  ") + page + QStringLiteral("\n"),
                               PathToFileUrl(image, false), QStringLiteral("no file here"),
                               QStringLiteral("relative/d/page.html")};
    for (const QString& text : dropped) {
        QMimeData data;
        data.setText(text);
        Drop(data);
    }
    EXPECT_EQ(TabCaptions(), (QStringList{QStringLiteral("b.css"), QStringLiteral("a.txt"),
                                          QStringLiteral("page.html")}));
    // A user's dropped file of no editor's kind goes to the desktop; a link never does.
    QMimeData picture;
    picture.setUrls({QUrl::fromLocalFile(image)});
    Drop(picture);
    // The single entry comes from the picture dropped as a file just above. The same image given
    // as text earlier must not have added another.
    EXPECT_EQ(FShell.Opened, QStringList{image});
}

TEST_F(MainFormTest, FilesDroppedOnAnEditorOpenWhileTextDraggedIntoItStaysText)
{
    MakeWindow(Services());
    auto* page = Open(WriteFile(QStringLiteral("page.html"), ""));
    ASSERT_NE(page, nullptr);
    // The text box takes drops itself, as the editor control and the preview do.
    QWidget* surface = page->Control->viewport();
    ASSERT_TRUE(surface->acceptDrops());

    const QString sheet = WriteFile(QStringLiteral("d/style.css"));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(sheet)});
    files.setText(sheet);  // file managers offer the path as text too
    // Shift proposes a move, yet the answer must be a copy, so the file manager keeps its file.
    EXPECT_EQ(DropOntoWidget(surface, files, Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier),
              Qt::CopyAction);
    SettleEvents();
    EXPECT_NE(FWorkspace->GetEditorByFileName(sheet), nullptr);
    // The path was on offer as text too; an empty page shows that the drop was not also typed into
    // it.
    EXPECT_TRUE(page->Control->toPlainText().isEmpty());

    FWorkspace->ActivateEditor(page, true);  // the sheet's tab came to the front
    SettleEvents();
    const QString other = WriteFile(QStringLiteral("d/other.txt"));
    QMimeData text;
    // This is the path of an existing file but with no URL beside it. Dropped on the window itself
    // such text opens the file; dropped into an editor it belongs to the text.
    text.setText(other);
    DropOntoWidget(surface, text);
    SettleEvents();
    EXPECT_EQ(page->Control->toPlainText(), other);
    EXPECT_EQ(FWorkspace->GetEditorByFileName(other), nullptr);
}

TEST_F(MainFormTest, AMovedDropNeverLetsTheSourceDeleteWhatItDropped)
{
    MakeWindow(Services());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(WriteFile(QStringLiteral("moved.txt")))});
    // A source that is told its move succeeded removes the original, so the window answers with a
    // copy even when a move is proposed.
    EXPECT_EQ(Drop(data, Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier), Qt::CopyAction);
    // With no copy allowed there is no harmless action to report, so the source is told that
    // nothing was taken.
    EXPECT_EQ(Drop(data, Qt::MoveAction), Qt::IgnoreAction);
    EXPECT_EQ(Drop(data, Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    // The same file was dropped three times; a file that is already open gets no second tab.
    EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 1);
}

TEST_F(MainFormTest, MenuAtTheCaretNeedsAFocusedCodeEditor)
{
    MakeWindow(Services());
    // With no editor open there is no caret to place the menu at, so the call answers false and
    // shows none.
    EXPECT_FALSE(FWindow->ShowSearchableMenuAtCaret());
    auto* page = Open(WriteFile(QStringLiteral("m.html")));
    page->CaretLineTop = QPoint(300, 120);
    // Checked first, because the menu depends on the focused editor; without focus the next line
    // would fail for a reason unrelated to the menu.
    ASSERT_EQ(FWorkspace->GetFocusedCodeEditor(), static_cast<ICodeEditor*>(page));
    EXPECT_TRUE(FWindow->ShowSearchableMenuAtCaret());
    // The menu opens ten pixels to the right of the caret's line top and at the same height: 300
    // becomes 310 and 120 stays.
    EXPECT_EQ(FMenuPoints, QList<QPoint>{QPoint(310, 120)});

    EXPECT_TRUE(FWindow->IsOwnWindow(FWindow.get()));
    FWindow->move(FWindow->pos() + QPoint(5, 5));
    SettleEvents();
    // At least one, because a platform may report a single move in several steps.
    EXPECT_GE(page->MainWindowMoves, 1);
}

// ---- Locating a CSS rule -----------------------------------------------------------------

TCSSInfoItem Rule(const QString& aLink, const QString& aSelector = QStringLiteral(".box"))
{
    TCSSInfoItem item;
    item.CssFileLink = aLink;
    item.Selector = aSelector;
    item.AttrName = QStringLiteral("color");
    return item;
}

TEST_F(MainFormTest, RuleOfALocalSheetNotOpenOpensItAndLocatesTheRule)
{
    MakeWindow(Services());
    Open(WriteFile(QStringLiteral("c/index.html")));
    const QString sheet = WriteFile(QStringLiteral("c/my style.css"));
    const QString link = PathToFileUrl(sheet, false);

    // The event names a sheet that no tab holds yet, so the window has to find the file behind the
    // link, open it and pass the rule on.
    TVaEventBus::Default().Post(TEventNeedLocateCSS(nullptr, Rule(link)));
    SettleEvents();
    auto* css = dynamic_cast<TFakeCssEditor*>(FWorkspace->GetCodeEditorByFileName(sheet));
    ASSERT_NE(css, nullptr);
    // The new editor keeps the link exactly as the event gave it, with the space in the file name
    // still encoded.
    EXPECT_EQ(css->GetRemoteUrl(), link);
    // The editor did not exist when the event was posted: it is told about the rule.
    ASSERT_EQ(css->PendingStyles.size(), 1);
    EXPECT_EQ(css->PendingStyles.first().Selector, QStringLiteral(".box"));
    EXPECT_EQ(FWorkspace->GetActiveCodeEditor(), static_cast<ICodeEditor*>(css));

    // Now active, it handles the event itself.
    TVaEventBus::Default().Post(TEventNeedLocateCSS(nullptr, Rule(link, QStringLiteral("p"))));
    SettleEvents();
    // Still one: the window leaves an active editor to deal with the event, and passing the rule
    // on as well would locate it twice.
    EXPECT_EQ(css->PendingStyles.size(), 1);

    // Rules without a sheet, and sheets that are gone, open nothing.
    TVaEventBus::Default().Post(TEventNeedLocateCSS(nullptr, Rule(QString())));
    TVaEventBus::Default().Post(TEventNeedLocateCSS(
        nullptr, Rule(PathToFileUrl(FDir.filePath(QStringLiteral("gone.css")), false))));
    SettleEvents();
    // The two are index.html and the sheet from the first event. A sheet that is gone must not be
    // handed to the desktop either.
    EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 2);
    EXPECT_TRUE(FShell.Opened.isEmpty());
}

TEST_F(MainFormTest, RuleMissingFromTheLocalCopyOfARemoteSheetLetsTheUserNameAnother)
{
    MakeWindow(Services());
    const QString url = QStringLiteral("https://cdn.example.com/site.css");
    // The order of opening fixes the tab numbers used below: copy is 0, better is 1 and the page
    // is 2.
    auto* copy = Open<TFakeCssEditor>(WriteFile(QStringLiteral("copy.css")));
    auto* better = Open<TFakeCssEditor>(WriteFile(QStringLiteral("better.css")));
    Open(WriteFile(QStringLiteral("page.html")));
    copy->SetRemoteUrl(url);
    // The copy stands for the remote sheet but knows only h1, so a search for .box fails in it and
    // raises the question.
    copy->Selectors = {QStringLiteral("h1")};

    // No: the copy shows anyway.
    TVaEventBus::Default().Post(TEventNeedLocateCSS(nullptr, Rule(url)));
    SettleEvents();
    ASSERT_EQ(FQuestions.size(), 1);
    EXPECT_TRUE(FQuestions.first().contains(copy->GetFileName()));
    EXPECT_TRUE(FQuestions.first().endsWith(url));
    EXPECT_EQ(FWorkspace->GetActiveCodeEditor(), static_cast<ICodeEditor*>(copy));
    EXPECT_TRUE(FAskedForLocalFile.isEmpty());

    // Yes: the mapping is forgotten and the dialog's editor takes the URL.
    FWorkspace->ActivateTabByIndex(2, true);
    SettleEvents();
    FAnswerYes = true;
    FDialogEditor = better;
    TVaEventBus::Default().Post(TEventNeedLocateCSS(nullptr, Rule(url)));
    SettleEvents();
    EXPECT_EQ(FForgottenUrls, QStringList{url});
    // The URL leaves the old copy before the new editor takes it, so two open sheets do not both
    // claim the same address.
    EXPECT_TRUE(copy->GetRemoteUrl().isEmpty());
    ASSERT_EQ(FAskedForLocalFile.size(), 1);
    EXPECT_EQ(FAskedForLocalFile.first().FullUrl, url);
    // The dialog receives the address already split: site.css arrives as the name "site" and the
    // extension ".css", dot included.
    EXPECT_EQ(FAskedForLocalFile.first().FileName, QStringLiteral("site"));
    EXPECT_EQ(FAskedForLocalFile.first().FileExt, QStringLiteral(".css"));
    EXPECT_EQ(better->GetRemoteUrl(), url);
    // The chosen editor is also told which rule to look for, just like a sheet that the window has
    // newly opened.
    EXPECT_EQ(better->PendingStyles.size(), 1);
    EXPECT_EQ(FWorkspace->GetActiveCodeEditor(), static_cast<ICodeEditor*>(better));

    // A copy that holds the rule asks nothing.
    better->Selectors = {QStringLiteral(".box")};
    // Emptied so that the check below sees only this event. FAnswerYes is still true, so a
    // question asked by mistake would be recorded here.
    FQuestions.clear();
    TVaEventBus::Default().Post(TEventNeedLocateCSS(nullptr, Rule(url)));
    SettleEvents();
    EXPECT_TRUE(FQuestions.isEmpty());
}

} // namespace
