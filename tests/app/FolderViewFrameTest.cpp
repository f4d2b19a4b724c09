// The real folder pane in a shown workspace (over fake editors), on a folder of its own
// with its own trash (XDG_DATA_HOME inside the test's folder).
#include "app/FolderViewFrame.h"

#include "app/FolderTreeBinding.h"
#include "app/FolderTreeWatch.h"
#include "toolkit/NotificationWindowHelper.h"
#include "toolkit/ZoStringTree.h"
#include "toolkit/ZoTreeFilter.h"

#include "WorkspaceFixture.h"
#include "foundation/FileTestHelpers.h"

#include "support/FileTreeShape.h"
#include "support/TestText.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <cstdio>
#include <filesystem>

#include <sys/stat.h>

namespace {

// Reads the folder from disk into a tree of its own. Tests compare it with the pane's tree, which
// was changed step by step, to see that both end up the same.
QString FreshShape(const QString& aFolder)
{
    TFileSysObj root;
    TFolderMgr::LoadFolderAsTree(aFolder, root);
    if (root.HasChildren())
        root.Children().SortByFileName(true);
    return Shape(root);
}

// Delivers only the press, and synchronously: the widget has handled the key when this returns,
// whether or not it had the focus.
void SendKey(QWidget* aTo, int aKey, Qt::KeyboardModifiers aModifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, aKey, aModifiers);
    QCoreApplication::sendEvent(aTo, &press);
}

// Puts the real pane into the workspace and replaces what would need a user, such as questions,
// text input and the file picker, by answers taken from the fields below. The callbacks read those
// fields when they are called, so a test can change an answer between two steps. What the pane
// asks and reports is collected in FAsked and FTold.
class TFolderPaneInWorkspace : public TWorkspaceFixture
{
protected:
    void SetUp() override
    {
        // Saved before it is replaced, for TearDown to put back. The new value has to stand before
        // the workspace is made.
        FOldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(FData.path()));
        FTemplate = FData.filePath(S("Default.html"));
        QFile tpl(FTemplate);
        ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
        tpl.write("<p>new</p>");
        tpl.close();
        // The template is read-only on purpose: a new file that merely took over its mode would
        // not be writable, and the test on new files checks for that.
        QFile::setPermissions(FTemplate, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

        MakeWorkspace(PaneServices());
        // The pointer is set by the CreateFolderPane callback while the workspace is being made,
        // so null means the callback did not run.
        ASSERT_NE(FPane, nullptr);
    }

    // Builds the services anew for each workspace. Tests that need other start-up settings change
    // the fields first and then call MakeWorkspace with a fresh set.
    TWorkspaceServices PaneServices()
    {
        TWorkspaceServices services = Services();
        services.CreateFolderPane = [this](QWidget* aParent, IWorkSpace* aWorkSpace) {
            TFolderViewServices pane;
            // Copied when the pane is created, unlike the callbacks, which look at their fields
            // later. Changing FReopenRecentFile takes effect only with a new workspace.
            pane.ReopenRecentFile = FReopenRecentFile;
            pane.ReadSetting = [this](const QString& aKey) { return FSettings.value(aKey); };
            // Only HTML has a template here; other languages get an empty path.
            pane.DefaultTemplateFile = [this](TZoLangType aLang) {
                return aLang == ltHtml ? FTemplate : QString();
            };
            pane.Confirm = [this](const QString& aText) {
                // The question is recorded before the answer is given, so a refused one shows up
                // in FAsked too.
                FAsked.append(aText);
                return FConfirm;
            };
            pane.InputText = [this](QString& aAnswer, const QString&, const QString&) {
                aAnswer = FInput;
                return true;
            };
            pane.PickFilesToImport = [this](QStringList& aFiles) {
                aFiles = FImport;
                return true;
            };
            pane.Notify = [this](const QString& aText, int) { FTold.append(aText); };
            pane.Shell = &FShell;
            // The pane goes away with its window, not with the fixture, so FPane is just a
            // borrowed pointer. A new workspace overwrites it.
            FPane = new TfraFolderView(aParent, aWorkSpace, std::move(pane));
            return FPane;
        };
        return services;
    }

    void TearDown() override
    {
        // The base class goes first, so whatever it still does runs with the test's own data
        // folder.
        TWorkspaceFixture::TearDown();
        // An unset variable and an empty one both read as empty, so either ends up unset.
        if (FOldDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", FOldDataHome);
    }

    // Loads the workspace's folder and waits until the tree shows and every folder has
    // been rescanned under its watch.
    void LoadAndWait(const QString& aFolder = QString())
    {
        // An empty argument stands for the test's own folder.
        FWorkspace->OpenFolder(aFolder.isEmpty() ? FDir.path() : aFolder);
        WaitForQuiet();
    }
    // Quiet means that a root exists, no load is running and no watched folder waits for a rescan.
    // It can already hold before the first notice of a change on disk arrives, so after changing
    // files behind the pane's back wait for the expected result first.
    void WaitForQuiet()
    {
        ASSERT_TRUE(WaitUntil([&] {
            return FPane->Root() && !FPane->IsLoading() && FPane->Watch().PendingRescans() == 0;
        }));
        SettleEvents();
    }

    TzoStringTree& Tree() const { return *FPane->Tree(); }
    // Looking up a node this way also selects it and moves the focus. Where the selection matters,
    // select again afterwards or use NodeFor, which changes nothing.
    TZoNodeId NodeOf(const QString& aRel)
    {
        FPane->SelectNodeByPath(FDir.filePath(aRel));
        return Tree().FocusedNode();
    }
    // The node of a path whose node exists (the filter makes every node).
    TZoNodeId NodeFor(const QString& aRel) const
    {
        // Gives ZoNoNode when the path has no object.
        const TFileSysObj* obj = FPane->Root()->FindByPath(FDir.filePath(aRel));
        return obj ? obj->ViewNode : ZoNoNode;
    }
    QString SelectedPath() const { return FPane->PathOf(Tree().FirstSelectedNode()); }
    // Describes the objects, not the nodes on screen: files hidden by the filter are still in it,
    // and ExpectNodesMirrorObjects is needed to check the nodes.
    QString TreeShape() const { return Shape(*FPane->Root()); }

    // Every node that exists stands for the object at its place.
    void ExpectNodesMirrorObjects()
    {
        const TZoNodeStore& nodes = Tree().Nodes();
        for (TZoNodeId n = nodes.Next(ZoRootNode); n != ZoNoNode; n = nodes.Next(n)) {
            auto* obj = reinterpret_cast<TFileSysObj*>(nodes.Data(n));
            ASSERT_NE(obj, nullptr);
            EXPECT_EQ(obj->ViewNode, n);
            const TZoNodeId parent = nodes.Parent(n);
            // The invisible root node carries no object of its own to compare with; the pane's
            // root object stands in its place.
            const TFileSysObj* parentObj = parent == ZoRootNode
                                               ? FPane->Root()
                                               : reinterpret_cast<TFileSysObj*>(nodes.Data(parent));
            EXPECT_EQ(obj->Parent(), parentObj);
            EXPECT_EQ(parentObj->ChildList()->IndexOf(obj), int(nodes.Index(n)));
        }
    }

    // Holds the template, the trash and files to import. It is separate from the shown folder, so
    // none of these turn up in the tree.
    QTemporaryDir FData;
    QByteArray FOldDataHome;
    QString FTemplate;
    TfraFolderView* FPane = nullptr;
    QMap<QString, QString> FSettings;
    QStringList FAsked;
    QStringList FTold;
    bool FConfirm = true;
    bool FReopenRecentFile = true;
    // The text the next input question gets. It has to be set before the action that asks.
    QString FInput;
    QStringList FImport;
};

} // namespace

TEST_F(TFolderPaneInWorkspace, ShowsTheFolderSortedWithTextsAndCaption)
{
    WriteFile(S("index.html"));
    WriteFile(S("css/site.css"));
    WriteFile(S("page10.html"));
    WriteFile(S("page9.html"));
    WriteFile(S(".hidden"));
    LoadAndWait();
    EXPECT_EQ(TreeShape(), S("css/[site.css] index.html page9.html page10.html"));
    // The root folder is reported with a trailing slash.
    EXPECT_EQ(FPane->GetRootFolder(), MakePathKey(FDir.path()) + u'/');
    EXPECT_EQ(FWorkspace->FolderPanel()->Caption(), QDir(FDir.path()).dirName());
    const TZoNodeId index = NodeOf(S("index.html"));
    // Column 0 shows the name without its extension, column 1 the full file name.
    EXPECT_EQ(Tree().Text(index, 0), S("index"));
    EXPECT_EQ(Tree().Text(index, 1), S("index.html"));
    // The css folder's children are made only when needed.
    EXPECT_TRUE(Tree().Nodes().HasLazyChildren(NodeOf(S("css"))) ||
                Tree().IsExpanded(NodeOf(S("css"))));
    ExpectNodesMirrorObjects();
}

TEST_F(TFolderPaneInWorkspace, TheRecentFileReopensOnTheFirstLoadOnly)
{
    const QString recent = WriteFile(S("recent.html"));
    FSettings[S("confRecentFile")] = recent;
    FSettings[S("lastUsedfolder")] = FDir.path();
    // SetUp has already made a pane while the settings were empty. A second workspace is needed
    // for a start that finds them filled in.
    MakeWorkspace(PaneServices());
    WaitForQuiet();
    ASSERT_TRUE(WaitUntil([&] { return FWorkspace->IsFileOpened(recent); }));
    // Closed again, so that the final check can tell whether a later load reopens it.
    ASSERT_TRUE(FWorkspace->CloseEditorByFileName(recent));
    SettleEvents();

    FPane->Tree()->SelectTopmostNode();
    FPane->NewFileFromTemplate(ltHtml);
    // NewFolder asks for its name through InputText, which hands out this text.
    FInput = S("made");
    FPane->NewFolder();
    LoadAndWait();
    SettleEvents();
    EXPECT_FALSE(FWorkspace->IsFileOpened(recent));
}

// Started without a folder to show (none opened yet, or gone), the recent file reopens all
// the same, and its folder shows.
TEST_F(TFolderPaneInWorkspace, WithoutALastFolderTheRecentFileReopensAndShowsItsFolder)
{
    const QString recent = WriteFile(S("site/recent.html"));
    FSettings[S("confRecentFile")] = recent;
    // Two starts: no folder stored at all, and a stored one that no longer exists. Both must end
    // in "site", the recent file's own folder, not in its parent.
    for (const QString& last : {QString(), FDir.filePath(S("gone"))}) {
        SCOPED_TRACE(last.toStdString());
        FSettings[S("lastUsedfolder")] = last;
        MakeWorkspace(PaneServices());
        ASSERT_TRUE(WaitUntil([&] { return FWorkspace->IsFileOpened(recent); }));
        WaitForQuiet();
        EXPECT_EQ(FPane->GetRootFolder(), MakePathKey(FDir.filePath(S("site"))) + u'/');
    }
}

TEST_F(TFolderPaneInWorkspace, TheRecentFileNeverOpensOverWhatTheUserOpened)
{
    const QString recent = WriteFile(S("last/index.html"));
    // The pane from SetUp exists already, but ReadSetting looks into FSettings at each call, so a
    // value stored now is still found.
    FSettings[S("confRecentFile")] = recent;
    {
        SCOPED_TRACE("a file opened before the first load ends keeps the keys");
        auto* mine = Open(WriteFile(S("mine/index.html")));
        ASSERT_NE(mine, nullptr);
        LoadAndWait();
        SettleEvents();
        EXPECT_FALSE(FWorkspace->IsFileOpened(recent));
        EXPECT_EQ(FWorkspace->GetActiveEditor(), static_cast<IGenericEditor*>(mine));
        EXPECT_TRUE(mine->IsFocused());
    }
    {
        SCOPED_TRACE("the start-up named a file: nothing reopens, even before it opened");
        // The flag is copied into the pane on creation, so it must change before MakeWorkspace,
        // not after.
        FReopenRecentFile = false;
        MakeWorkspace(PaneServices());
        LoadAndWait();
        SettleEvents();
        EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 0);
    }
}

TEST_F(TFolderPaneInWorkspace, TypingFiltersAtMostOncePer200msAndKeepsFoldersOfMatches)
{
    WriteFile(S("deep/er/match-me.html"));
    WriteFile(S("other/nothing.html"));
    WriteFile(S("top.html"));
    // Matches every text typed but the last.
    WriteFile(S("matc.css"));
    LoadAndWait();
    // The count runs on over the pane's life, so only the difference to this value says how many
    // passes the typing caused. The file matc.css serves as the marker for the last text: it fits
    // "matc" but not "match", whereas top.html is already out at "ma" and would end the wait too
    // early.
    const int before = FPane->Filter().PassCount();
    for (const char* text : {"m", "ma", "mat", "matc", "match"})
        FPane->SearchBox()->setText(S(text));
    // The last text typed is applied: every pass for the texts before it came first.
    ASSERT_TRUE(WaitUntil([&] { return !Tree().IsVisible(NodeFor(S("matc.css"))); }));
    // Lets work that is already queued run, so that a surplus pass would be counted below.
    RunQueued();
    // A pass at once and the trailing one after the interval; never one per keystroke.
    EXPECT_LE(FPane->Filter().PassCount() - before, 2);
    EXPECT_FALSE(Tree().IsVisible(NodeFor(S("top.html"))));
    // Neither "deep" nor "er" contains the text; they stay visible because a match lies below
    // them. The folder "other" has none and goes.
    EXPECT_TRUE(Tree().IsVisible(NodeFor(S("deep"))));
    EXPECT_TRUE(Tree().IsVisible(NodeFor(S("deep/er"))));
    EXPECT_TRUE(Tree().IsVisible(NodeFor(S("deep/er/match-me.html"))));
    EXPECT_FALSE(Tree().IsVisible(NodeFor(S("other"))));

    // Enter on a matching folder clears the filter and expands the folder.
    const TZoNodeId deep = NodeFor(S("deep"));
    // The node is selected directly, for the key acts on the tree's current node.
    Tree().ScrollIntoViewAndSelectNode(deep, false);
    SendKey(FPane->Tree(), Qt::Key_Return);
    // A file that did not match comes back only when the cleared filter has been applied, so its
    // return marks that moment.
    ASSERT_TRUE(WaitUntil([&] { return Tree().IsVisible(NodeFor(S("top.html"))); }));
    EXPECT_TRUE(FPane->SearchBox()->text().isEmpty());
    EXPECT_TRUE(Tree().IsExpanded(deep));
}

TEST_F(TFolderPaneInWorkspace, DownInTheSearchBoxSelectsTheFirstNode)
{
    WriteFile(S("a.html"));
    WriteFile(S("b.html"));
    LoadAndWait();
    // With nothing selected beforehand, the selection checked below can only come from the Down
    // key.
    Tree().clearSelection();
    FPane->FocusFileFilterBox();
    SendKey(FPane->SearchBox(), Qt::Key_Down);
    EXPECT_EQ(SelectedPath(), FDir.filePath(S("a.html")));
    EXPECT_TRUE(FPane->Tree()->hasFocus());
    // Up on the first node leads back to the search box, the reverse of the Down key there.
    SendKey(FPane->Tree(), Qt::Key_Up);
    EXPECT_TRUE(FPane->SearchBox()->hasFocus());
}

TEST_F(TFolderPaneInWorkspace, NewHtmlFilesFromTheTemplateAreUniqueWritableAndRenamedInPlace)
{
    WriteFile(S("sub/x.css"));
    LoadAndWait();
    // The selected item decides where a new file goes: with a file selected, it is made beside it,
    // here in "sub".
    FPane->SelectNodeByPath(FDir.filePath(S("sub/x.css")));
    FPane->NewFileFromTemplate(ltHtml);
    EXPECT_EQ(SelectedPath(), FDir.filePath(S("sub/New html File.html")));
    ASSERT_NE(FPane->RenameEditor(), nullptr);
    EXPECT_EQ(FPane->RenameEditor()->text(), S("New html File"));
    // Escape ends the renaming but keeps the file under its default name. The next new file
    // therefore meets a taken name and gets the suffix -002.
    SendKey(FPane->RenameEditor(), Qt::Key_Escape);
    FPane->NewFileFromTemplate(ltHtml);
    EXPECT_EQ(SelectedPath(), FDir.filePath(S("sub/New html File-002.html")));
    FPane->RenameEditor()->setText(S("about"));
    // Emits the line edit's signal by name, which confirms the new name without a key event.
    QMetaObject::invokeMethod(FPane->RenameEditor(), "returnPressed");
    SettleEvents();
    EXPECT_TRUE(QFileInfo(FDir.filePath(S("sub/about.html"))).isWritable());
    EXPECT_EQ(TreeShape(), S("sub/[about.html New html File.html x.css]"));
    WaitForQuiet();
    // Compared again once the watch has reported the pane's own changes: they must not be applied
    // twice or undone.
    EXPECT_EQ(TreeShape(), FreshShape(FDir.path()));
    ExpectNodesMirrorObjects();
}

TEST_F(TFolderPaneInWorkspace, RenameKeepsTheExtensionRefusesClashesAndFollowsCaseExactly)
{
    WriteFile(S("index.html"), "index");
    WriteFile(S("a.html"), "a");
    WriteFile(S("A.html"), "A");
    LoadAndWait();
    // An open editor on the file lets the test see whether a refused rename has bothered it.
    auto* open = Open(FDir.filePath(S("a.html")));
    ASSERT_NE(open, nullptr);

    FPane->SelectNodeByPath(FDir.filePath(S("index.html")));
    // The new name is given without its extension; the file keeps the old one, so "home" makes
    // home.html.
    EXPECT_TRUE(FPane->RenameFocused(S("home")));
    EXPECT_TRUE(QFileInfo::exists(FDir.filePath(S("home.html"))));
    EXPECT_EQ(SelectedPath(), FDir.filePath(S("home.html")));

    // A case-only rename is a rename.
    EXPECT_TRUE(FPane->RenameFocused(S("Home")));
    EXPECT_EQ(SelectedPath(), FDir.filePath(S("Home.html")));

    // a.html -> A.html clashes: refused before the editor of a.html is asked anything.
    FPane->SelectNodeByPath(FDir.filePath(S("a.html")));
    EXPECT_EQ(SelectedPath(), FDir.filePath(S("a.html")));
    EXPECT_FALSE(FPane->RenameFocused(S("A")));
    EXPECT_EQ(open->QueryCloseCount, 0);
    EXPECT_EQ(FTold.size(), 1);
    // The content proves that the existing A.html was not replaced by the file being renamed.
    EXPECT_EQ(ReadTestFile(FDir.filePath(S("A.html"))), QByteArray("A"));
    // An empty name, the two dot names and a name with a slash cannot name a single file in this
    // folder. Each must be refused, leaving Home.html in place and no folder x behind.
    for (const char* bad : {"", ".", "..", "x/y"}) {
        FPane->SelectNodeByPath(FDir.filePath(S("Home.html")));
        EXPECT_FALSE(FPane->RenameFocused(S(bad))) << bad;
    }
    EXPECT_TRUE(QFileInfo::exists(FDir.filePath(S("Home.html"))));
    EXPECT_FALSE(QFileInfo::exists(FDir.filePath(S("x"))));
    WaitForQuiet();
    EXPECT_EQ(TreeShape(), FreshShape(FDir.path()));
}

TEST_F(TFolderPaneInWorkspace, RenamingAFolderAsksTheEditorsBelowItFirst)
{
    const QString inside = WriteFile(S("site/css/a.css"));
    WriteFile(S("site/index.html"));
    LoadAndWait();
    auto* editor = Open(inside);
    ASSERT_NE(editor, nullptr);
    // The fake editor now refuses to close. One refusal below the folder is enough to stop the
    // rename before anything moves on disk.
    editor->RefuseClose = true;
    FPane->SelectNodeByPath(FDir.filePath(S("site")));
    EXPECT_FALSE(FPane->RenameFocused(S("web")));
    EXPECT_EQ(editor->QueryCloseCount, 1);
    EXPECT_TRUE(QFileInfo::exists(inside));

    editor->RefuseClose = false;
    // NodeOf selects the css folder on the way, so "site" has to be selected again before it is
    // renamed.
    Tree().SetExpanded(NodeOf(S("site/css")), true);
    FPane->SelectNodeByPath(FDir.filePath(S("site")));
    EXPECT_TRUE(FPane->RenameFocused(S("web")));
    // Descendants take the new path; what was expanded stays expanded.
    EXPECT_NE(FPane->Root()->FindByPath(FDir.filePath(S("web/css/a.css"))), nullptr);
    EXPECT_TRUE(
        Tree().IsExpanded(FPane->Root()->FindByPath(FDir.filePath(S("web/css")))->ViewNode));
    // The moved objects keep their nodes linked; a stale pointer or index would show here.
    ExpectNodesMirrorObjects();
}

TEST_F(TFolderPaneInWorkspace, DeleteAsksTheEditorThenMovesToTheTrash)
{
    const QString page = WriteFile(S("page.html"), "unsaved");
    LoadAndWait();
    auto* editor = Open(page);
    ASSERT_NE(editor, nullptr);
    editor->Modified = true;
    // The user agrees to the deletion but the editor does not, so file and object both stay.
    editor->RefuseClose = true;
    FPane->SelectNodeByPath(page);
    FPane->DeleteFocused();
    EXPECT_EQ(FAsked, QStringList{S("Delete page.html ?")});
    EXPECT_TRUE(QFileInfo::exists(page));
    EXPECT_NE(FPane->Root()->FindByPath(page), nullptr);

    FConfirm = false;
    editor->RefuseClose = false;
    FPane->DeleteFocused();
    // Still 1 from the first attempt: when the user says no, the editor is not asked again. The
    // question to the user therefore comes before the one to the editor.
    EXPECT_EQ(editor->QueryCloseCount, 1);
    EXPECT_TRUE(QFileInfo::exists(page));

    FConfirm = true;
    FPane->DeleteFocused();
    EXPECT_FALSE(QFileInfo::exists(page));
    EXPECT_EQ(FPane->Root()->FindByPath(page), nullptr);
    // The trash lies in the data folder that SetUp put into XDG_DATA_HOME; the Trash/files layout
    // is that of the freedesktop.org trash.
    EXPECT_TRUE(QFileInfo::exists(FData.filePath(S("Trash/files/page.html"))));
}

// The Delete key on the tree is the menu's Delete; in the search box it edits the text.
TEST_F(TFolderPaneInWorkspace, TheDeleteKeyOnTheTreeMovesTheFileToTheTrash)
{
    const QString page = WriteFile(S("page.html"));
    LoadAndWait();
    FPane->FocusFileFilterBox();
    FPane->SearchBox()->setText(S("pa"));
    // With the cursor in front, Delete removes the "p" and leaves "a", while no question about a
    // file is asked.
    FPane->SearchBox()->setCursorPosition(0);
    SendKey(FPane->SearchBox(), Qt::Key_Delete);
    EXPECT_EQ(FPane->SearchBox()->text(), S("a"));
    EXPECT_TRUE(FAsked.isEmpty());
    FPane->SearchBox()->clear();
    WaitForQuiet();

    FPane->SelectNodeByPath(page);
    FPane->Tree()->setFocus();
    SendKey(FPane->Tree(), Qt::Key_Delete);
    EXPECT_EQ(FAsked, QStringList{S("Delete page.html ?")});
    EXPECT_FALSE(QFileInfo::exists(page));
    EXPECT_EQ(FPane->Root()->FindByPath(page), nullptr);
    EXPECT_TRUE(QFileInfo::exists(FData.filePath(S("Trash/files/page.html"))));
}

TEST_F(TFolderPaneInWorkspace, WithoutATrashDeletingForGoodIsAskedFirst)
{
    const QString page = WriteFile(S("page.html"));
    // The trash would have to be made below a file: it cannot be.
    QFile blocker(FData.filePath(S("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Replaces the value from SetUp for this test. TearDown restores the one saved before that, so
    // nothing has to be undone here.
    qputenv("XDG_DATA_HOME", QFile::encodeName(FData.filePath(S("file/data"))));
    LoadAndWait();
    FPane->SelectNodeByPath(page);
    // The ordinary question, then the one about deleting for good; both answered OK.
    FPane->DeleteFocused();
    ASSERT_EQ(FAsked.size(), 2);
    EXPECT_TRUE(FAsked.last().contains(S("for good")));
    EXPECT_FALSE(QFileInfo::exists(page));
    EXPECT_EQ(FPane->Root()->FindByPath(page), nullptr);
}

TEST_F(TFolderPaneInWorkspace, ALoadStopsWithANoticePastTheEntryLimit)
{
    for (int i = 0; i < 30; ++i)
        WriteFile(QStringLiteral("d%1/f%2.html").arg(i % 3).arg(i));
    // Must be set before the load it is to limit. The disk holds 33 entries, 30 files and 3
    // folders, and the tree may take 10 of them.
    FPane->SetMaxEntries(10);
    LoadAndWait();
    int entries = 0;
    // Counts folders as well as files, the way the limit does.
    FPane->Root()->VisitChildren([&](TFileSysObj&) { ++entries; }, true);
    EXPECT_EQ(entries, 10);
    ASSERT_EQ(FTold.size(), 1);
    EXPECT_TRUE(FTold[0].contains(S("only that many")));
}

TEST_F(TFolderPaneInWorkspace, NewFolderImportAndDuplicateReportClashesAndSelectWhatTheyMade)
{
    WriteFile(S("page.html"), "mine");
    const QString outside = FData.filePath(S("page.html"));
    QFile theirs(outside);
    ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
    theirs.write("theirs");
    theirs.close();
    LoadAndWait();

    // A folder cannot take the name of an existing file: the user is told once, and nothing is
    // made.
    FInput = S("page.html");
    FPane->NewFolder();
    EXPECT_EQ(FTold.size(), 1);
    FInput = S("img");
    FPane->NewFolder();
    EXPECT_EQ(SelectedPath(), FDir.filePath(S("img")));

    FImport = {outside};
    // The new folder img is selected at this point; going back to page.html makes the import aim
    // at the folder that already has that name.
    FPane->SelectNodeByPath(FDir.filePath(S("page.html")));
    FPane->ImportFiles();
    EXPECT_EQ(FTold.last(), S("Target folder has a file with the same name (page.html), skipped."));
    // The file from outside holds "theirs", so "mine" shows that the import skipped it rather than
    // overwriting.
    EXPECT_EQ(ReadTestFile(FDir.filePath(S("page.html"))), QByteArray("mine"));

    FPane->SelectNodeByPath(FDir.filePath(S("page.html")));
    FPane->DuplicateFocused();
    EXPECT_EQ(SelectedPath(), FDir.filePath(S("page-002.html")));
    WaitForQuiet();
    EXPECT_EQ(TreeShape(), FreshShape(FDir.path()));
}

TEST_F(TFolderPaneInWorkspace, SwitchingEditorsMovesTheSelectionToTheExactFile)
{
    const QString lower = WriteFile(S("a.html"));
    const QString upper = WriteFile(S("A.html"));
    const QString deep = WriteFile(S("x/y/z.html"));
    LoadAndWait();
    // The first two names differ only in case, so a lookup that ignored case would stay on the
    // wrong file. The third lies two folders down, where the folders have to be opened to reach
    // it.
    for (const QString& file : {upper, lower, deep}) {
        auto* editor = Open(file);
        ASSERT_NE(editor, nullptr);
        FWorkspace->ActivateEditor(editor, true);
        // The test posts the activation event itself; the pane reacts to it while SettleEvents
        // runs.
        TVaEventBus::Default().Post(TEventCodeEditorActivated(editor, file));
        SettleEvents();
        EXPECT_EQ(SelectedPath(), file);
    }
}

TEST_F(TFolderPaneInWorkspace, OtherProgramsChangesAreAppliedInPlace)
{
    WriteFile(S("keep/inner/deep.html"));
    WriteFile(S("gone.html"));
    WriteFile(S("old name.html"));
    LoadAndWait();
    Tree().SetExpanded(NodeOf(S("keep")), true);
    Tree().SetExpanded(NodeOf(S("keep/inner")), true);
    // Gives the folder some state to lose: when it is renamed from outside, the expansion and the
    // selection inside it must move along.
    FPane->SelectNodeByPath(FDir.filePath(S("keep/inner/deep.html")));
    // The C functions below take the name as bytes, hence the encoded path.
    const QByteArray root = QFile::encodeName(FDir.path());

    // Created, deleted, renamed, moved across folders, a folder made and filled.
    WriteFile(S("new é.html"));
    ASSERT_EQ(std::remove((root + "/gone.html").constData()), 0);
    // A line break is legal in a Linux file name, where only the slash and the null byte are
    // barred. It must come through the watch unharmed.
    ASSERT_EQ(
        std::rename((root + "/old name.html").constData(), (root + "/new\nname.html").constData()),
        0);
    ASSERT_EQ(std::rename((root + "/keep").constData(), (root + "/kept").constData()), 0);
    WriteFile(S("made/later/x.css"));
    // Moves a file into a folder made just before, which the pane may not be watching yet. Its
    // content must still be found.
    ASSERT_EQ(std::rename((root + "/new é.html").constData(),
                          (root + "/made/later/moved.html").constData()),
              0);
    // Taken after the last change, so it describes the final state on disk.
    const QString expected = FreshShape(FDir.path());
    // Waits for the shape first because the pane may look quiet before it has heard of any change.
    // The comparison after WaitForQuiet then shows that no late rescan spoils the result.
    ASSERT_TRUE(WaitUntil([&] { return TreeShape() == expected; })) << qPrintable(TreeShape());
    WaitForQuiet();
    EXPECT_EQ(TreeShape(), FreshShape(FDir.path()));
    // The folder moved with its expansion and the selection inside it.
    EXPECT_TRUE(
        Tree().IsExpanded(FPane->Root()->FindByPath(FDir.filePath(S("kept/inner")))->ViewNode));
    EXPECT_EQ(SelectedPath(), FDir.filePath(S("kept/inner/deep.html")));
    ExpectNodesMirrorObjects();
}

TEST_F(TFolderPaneInWorkspace, RecentFilesFirstResortsByTimeAndKeepsTheSelection)
{
    for (const char* name : {"a.html", "b.html", "c.html", "sub/x.html"})
        WriteFile(S(name));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The ages are seconds before now: b is newest with 100, then c with 200 and a with 300. The
    // order by time, b c a, thus differs from the one by name.
    for (const auto& [name, age] :
         {std::pair{"a.html", 300}, std::pair{"b.html", 100}, std::pair{"c.html", 200}}) {
        QFile file(FDir.filePath(S(name)));
        // Setting a file time in Qt needs an open file; ReadWrite opens it without cutting its
        // content.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(now - age),
                                     QFileDevice::FileModificationTime));
    }
    LoadAndWait();
    EXPECT_EQ(TreeShape(), S("sub/[x.html] a.html b.html c.html"));
    FPane->SelectNodeByPath(FDir.filePath(S("c.html")));
    // The selected c.html moves from last file to second, so a selection kept by position instead
    // of by file would be noticed.
    FPane->RecentFirstButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return TreeShape() == S("b.html c.html a.html sub/[x.html]"); }))
        << qPrintable(TreeShape());
    WaitForQuiet();
    EXPECT_EQ(SelectedPath(), FDir.filePath(S("c.html")));
}

TEST_F(TFolderPaneInWorkspace, TheFirstFileOpenedWithoutAFolderShowsItsFolder)
{
    const QString page = WriteFile(S("site/page.html"));
    WriteFile(S("site/style.css"));
    // No folder is opened here: the wait below can end only if opening the file gives the pane a
    // root.
    ASSERT_NE(Open(page), nullptr);
    WaitForQuiet();
    EXPECT_EQ(FPane->GetRootFolder(), FDir.filePath(S("site/")));
    EXPECT_EQ(TreeShape(), S("page.html style.css"));
}

TEST_F(TFolderPaneInWorkspace, AFilterStaysAppliedWhileOtherProgramsAddFiles)
{
    WriteFile(S("match.html"));
    WriteFile(S("other.css"));
    LoadAndWait();
    FPane->FilterNow(S("match"));
    // Read after the filter is set, so the difference below covers just the passes caused by the
    // added files.
    const int passes = FPane->Filter().PassCount();
    for (int i = 0; i < 50; ++i)
        WriteFile(QStringLiteral("new%1.css").arg(i));
    WriteFile(S("late match.html"));
    // Waits for one file that matches and for the last of those that do not, so both kinds are in
    // the tree before visibility is checked.
    ASSERT_TRUE(WaitUntil([&] {
        return FPane->Root()->FindByPath(FDir.filePath(S("late match.html"))) &&
               FPane->Root()->FindByPath(FDir.filePath(S("new49.css")));
    }));
    SettleEvents();
    EXPECT_FALSE(Tree().IsVisible(NodeFor(S("new7.css"))));
    EXPECT_TRUE(Tree().IsVisible(NodeFor(S("late match.html"))));
    // Not a pass per change.
    EXPECT_LT(FPane->Filter().PassCount() - passes, 20);
}

TEST_F(TFolderPaneInWorkspace, AnotherFolderOpenedUnderASearchTextShowsFiltered)
{
    QTemporaryDir other;
    for (const char* name : {"/match.html", "/skip.css"}) {
        QFile file(other.path() + S(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    WriteFile(S("mine.html"));
    LoadAndWait();
    FPane->FilterNow(S("match"));
    // The search text stays in force over the change of folder, so the new tree must come up
    // filtered without further typing.
    LoadAndWait(other.path());
    // NodeFor looks below the test's own folder, so the nodes of the other one are found through
    // the root directly.
    EXPECT_FALSE(
        Tree().IsVisible(FPane->Root()->FindByPath(other.path() + S("/skip.css"))->ViewNode));
    EXPECT_TRUE(
        Tree().IsVisible(FPane->Root()->FindByPath(other.path() + S("/match.html"))->ViewNode));
}

TEST_F(TFolderPaneInWorkspace, TheNewestLoadWinsAndAClosedPaneIsUntouched)
{
    QTemporaryDir other;
    QFile marker(other.filePath(S("other.html")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    WriteFile(S("mine.html"));
    // The second load starts without waiting for the first, so the first may still be running and
    // must not replace the newer tree when it ends.
    FPane->LoadFolderTree(other.path());
    FPane->LoadFolderTree(FDir.path());
    WaitForQuiet();
    // No load task runs and nothing it posted is pending: the older load cannot come late.
    ASSERT_TRUE(WaitUntilSettled());
    EXPECT_EQ(TreeShape(), S("mine.html"));

    FPane->LoadFolderTree(other.path());
    // From here on FPane points at a destroyed object and must not be used.
    FHost.reset(); // the pane goes with the window while its load runs
    SettleEvents();
    TZoTaskPool::Inst().WaitForDone(10000);
    // Delivers whatever the finished task has posted. The check is that nothing reaches for the
    // destroyed pane; there is no value to compare.
    SettleEvents();
}

TEST_F(TFolderPaneInWorkspace, NamesThatAreNotUtf8AreShownButRefused)
{
    // Kept as raw bytes throughout, for making, checking and removing the file, since the name is
    // lost once it passes through a QString.
    const QByteArray bad = QFile::encodeName(FDir.path()) + "/bad\xff.html";
    std::FILE* file = std::fopen(bad.constData(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    LoadAndWait();
    ASSERT_EQ(FPane->Root()->GetChildrenCount(), 1);
    Tree().SelectTopmostNode();
    // Refused although the new name is fine: the old path cannot be spelled, so the file on disk
    // could not be addressed.
    EXPECT_FALSE(FPane->RenameFocused(S("good")));
    FPane->DeleteFocused();
    // Delete is refused before the confirmation, so no question appears. The two notices come from
    // the rename and the delete, one each.
    EXPECT_TRUE(FAsked.isEmpty());
    EXPECT_EQ(FTold.size(), 2);
    struct stat st;
    // Checks with the exact bytes that neither attempt touched the file.
    EXPECT_EQ(::lstat(bad.constData(), &st), 0);
    std::filesystem::remove(bad.toStdString());
}
