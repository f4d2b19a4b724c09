// The file the user asks for is the one they type into, in the whole program: the last
// session's file (reopened by the folder pane once its first load ends) never opens over a
// file named on the command line nor takes the keys from one opened with Ctrl+O right after
// start. The folder pane's load is held until the user's file is open, as on a slow disk;
// then what is typed and saved must reach that file and only that file.
#include "app/DocumentNames.h"
#include "app/FolderViewFrame.h"
#include "app/MainFormCustom.h"
#include "app/MyApp.h"
#include "app/VaStartup.h"
#include "app/WorkspaceFrame.h"
#include "app/WorkspaceSite.h"
#include "app/ZoDockPanel.h"
#include "editors/HtmlEditorFrame.h"
#include "foundation/MyAppSettings.h"
#include "foundation/ZoTask.h"
#include "support/EventLoopTestHelpers.h"
#include "support/MainWindowTestHelpers.h"
#include "support/ModalAnswers.h"
#include "support/TestFiles.h"
#include "support/TestText.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace {

// Keeps the shared pool's only thread busy until Release, so that what is started meanwhile
// (the folder pane's first load) runs after what the test does first.
class TPoolGate
{
public:
    TPoolGate()
    {
        TZoTaskPool::Inst().Configure(1, 60000, 5000);
        TZoTaskPool::Inst().Start(TZoTask::Create(
            S("gate"), {}, [held = FOpen.get_future().share()](TZoTask&) { held.wait(); }));
    }
    ~TPoolGate() { Release(); }
    TPoolGate(const TPoolGate&) = delete;
    TPoolGate& operator=(const TPoolGate&) = delete;

    void Release()
    {
        if (FReleased)
            return;
        FReleased = true;
        FOpen.set_value();
        TVaStartup::ConfigureGlobalThreadPool();
    }

private:
    std::promise<void> FOpen;
    bool FReleased = false;
};

// Two sites with a page of the same name; the last session worked on the first.
class ProgramStartupFileTest : public ::testing::Test
{
protected:
    QTemporaryDir FDir;
    QString FRemembered;
    QString FNamed;
    QByteArray FRememberedBytes = "<p>remembered</p>\n";
    QByteArray FNamedBytes = "<p>named</p>\n";
    std::unique_ptr<TfrmMainCustom> FWindow;
    TfraWorkspace* FWorkspace = nullptr;

    void SetUp() override
    {
        FRemembered = Write("last/site/index.html", FRememberedBytes);
        FNamed = Write("named/site/index.html", FNamedBytes);
        Remember(QFileInfo(FRemembered).absolutePath(), FRemembered);
    }

    void TearDown() override
    {
        CloseMainWindow(FWindow);
        Remember(QString(), QString());
    }

    static void Remember(const QString& aFolder, const QString& aFile)
    {
        TMyAppSettings& settings = App().AppSettings();
        settings.ForceStringValue(S("lastUsedfolder"), aFolder, S("default"));
        settings.ForceStringValue(S("confRecentFile"), aFile, S("default"));
    }

    QString Write(const char* aName, const QByteArray& aBytes)
    {
        const QString path = FDir.filePath(S(aName));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
        return path;
    }

    void StartProgram(const QStringList& aArguments)
    {
        FWindow = ShowMainWindow(aArguments);
        ASSERT_TRUE(WaitUntil([&] { return (FWorkspace = FWindow->Workspace()) != nullptr; }));
    }

    TfraHtmlEditor* Page(const QString& aFile) const
    {
        return dynamic_cast<TfraHtmlEditor*>(FWorkspace->GetCodeEditorByFileName(aFile));
    }

    // Barrier: the folder pane's first load has shown its tree, and with it decided on
    // reopening the last session's file.
    void WaitForTheFolderPane()
    {
        auto* pane = FWorkspace->FolderPanel()->findChild<TfraFolderView*>();
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(WaitUntil(
            [&] { return !pane->IsLoading() && !pane->GetRootFolder().isEmpty(); }, 20000))
            << "the folder pane did not load the last used folder";
        SettleEvents();
    }

    // The named page is the active one and takes the keys: what is typed and saved with
    // Ctrl+S lands in it, and the remembered page's file keeps every byte.
    void TypeAndSaveIntoTheNamedPage()
    {
        TfraHtmlEditor* named = Page(FNamed);
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(FWorkspace->GetActiveCodeEditor(), static_cast<ICodeEditor*>(named));
        QApplication::setActiveWindow(FWindow.get());
        EXPECT_TRUE(WaitUntil([&] { return named->IsFocused(); }))
            << "the keys go to "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing")
            << "; the active file is " << FWorkspace->GetActiveFileName().toStdString();
        QWidget* keys = QApplication::focusWidget();
        ASSERT_NE(keys, nullptr);
        QTest::keyClicks(keys, S("typed "));
        QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(WaitUntil([&] { return ReadTestFile(FNamed) != FNamedBytes; }))
            << "the named file was not saved";
        EXPECT_EQ(ReadTestFile(FNamed), "typed " + FNamedBytes);
        EXPECT_EQ(ReadTestFile(FRemembered), FRememberedBytes);
    }
};

TEST_F(ProgramStartupFileTest, AFileNamedOnTheCommandLineGetsTheKeysAndItsNamesakeIsToldApart)
{
    TPoolGate gate;
    StartProgram({S("vantle"), FNamed});
    ASSERT_TRUE(WaitUntil([&] { return Page(FNamed) != nullptr; }))
        << "the named file did not open";
    gate.Release();
    WaitForTheFolderPane();
    EXPECT_FALSE(FWorkspace->IsFileOpened(FRemembered))
        << "the last session's file opened although the start-up named one";
    TypeAndSaveIntoTheNamedPage();

    // Opened as well, the two index.html name their sites in the tabs, the title and the
    // "Preview" panel.
    ASSERT_NE(FWorkspace->OpenFile(FRemembered), nullptr);
    const QString sep = TDocumentNames::Separator();
    QStringList tabs;
    for (TZoDockPanel* panel : FWorkspace->MainSite()->MainTabs())
        tabs.append(panel->Caption());
    EXPECT_EQ(tabs, (QStringList{S("index.html") + sep + S("named/site"),
                                 S("index.html") + sep + S("last/site")}));
    const QString app = QGuiApplication::applicationDisplayName();
    EXPECT_TRUE(WaitUntil([&] {
        return FWindow->windowTitle() == S("index.html") + sep + S("last/site - ") + app;
    })) << FWindow->windowTitle().toStdString();
    EXPECT_TRUE(WaitUntil([&] {
        return FWorkspace->PreviewPanel()->Caption() ==
               S("Preview - index.html") + sep + S("last/site");
    })) << FWorkspace->PreviewPanel()->Caption().toStdString();
}

TEST_F(ProgramStartupFileTest, AFileOpenedWithCtrlORightAfterStartKeepsTheKeysFromTheLateReopen)
{
    TPoolGate gate;
    StartProgram({S("vantle")});
    // Ctrl+O, and the file chosen in the dialog it shows.
    TModalAnswers answers({[&](QDialog& aDialog) { ChooseFile(aDialog, FNamed); }});
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : FWindow.get();
    QTest::keyClick(keys, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(answers.AllAnswered()) << "Ctrl+O showed no file dialog";
    ASSERT_TRUE(WaitUntil([&] { return Page(FNamed) != nullptr; }))
        << "the chosen file did not open";
    gate.Release();
    WaitForTheFolderPane();
    TypeAndSaveIntoTheNamedPage();
}

} // namespace
