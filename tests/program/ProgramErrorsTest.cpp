// Errors a user can act on, in the whole program: a save that cannot write, a file no
// editor takes, a web address on the command line. Each is told in a plain message box
// (answered here as a user would) and none reaches the crash report.
#include "app/MainFormCustom.h"
#include "app/MyApp.h"
#include "app/VaStartup.h"
#include "app/WorkspaceFrame.h"
#include "commands/AppMainMenuForm.h"
#include "editors/BaseEditorFrame.h"
#include "editors/CodeCompListForm.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/ZoErrorBoundary.h"
#include "foundation/ZoTask.h"
#include "interfaces/CommandIds.h"
#include "interfaces/IMenuDataProvider.h"
#include "support/EventLoopTestHelpers.h"
#include "support/MainWindowTestHelpers.h"
#include "support/ModalAnswers.h"
#include "support/TestFiles.h"
#include "support/TestText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace {

class ProgramErrorsTest : public ::testing::Test
{
protected:
    QTemporaryDir FDir;
    std::unique_ptr<TfrmMainCustom> FWindow;
    TfraWorkspace* FWorkspace = nullptr;
    QStringList FCrashReports;
    TBoundaryErrorHandler FPreviousHandler;

    void SetUp() override
    {
        FPreviousHandler = SetBoundaryErrorHandler([this](const TBoundaryError& aError) {
            FCrashReports << aError.Where + S(": ") + aError.Message;
        });
        TVaStartup::ConfigureGlobalThreadPool();
    }

    void TearDown() override
    {
        TfrmCodeCompList::Inst().HideListWindow();
        CloseMainWindow(FWindow);
        SetBoundaryErrorHandler(FPreviousHandler);
    }

    QString Write(const QString& aName, const QByteArray& aBytes)
    {
        const QString path = FDir.filePath(aName);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
        return path;
    }

    // The program started as a user starts it, with aArgument on its command line; waits
    // until the workspace exists and the start-up file had its turn.
    void Start(const QString& aArgument)
    {
        FWindow = ShowMainWindow({S("vantle"), aArgument}, QSize(1000, 700));
        ASSERT_TRUE(
            WaitUntil([&] { return (FWorkspace = FWindow->Workspace()) != nullptr; }, 20000));
        SettleEvents();
    }

    TfraBaseEditor* Editor(const QString& aFile)
    {
        return dynamic_cast<TfraBaseEditor*>(FWorkspace->GetCodeEditorByFileName(aFile));
    }

    static bool Run(QLatin1String aCmdId)
    {
        return App().GlobalCommands()->ExecMenuItemByCommandId(aCmdId);
    }
};

} // namespace

// Ctrl+S on a file that became a folder: a plain message names the file and the reason and
// offers Save As; declining keeps the text, the modified mark, the name and the undo
// history; accepting saves the text under the name chosen. The crash report never shows.
TEST_F(ProgramErrorsTest, ASaveThatCannotWriteOffersSaveAsAndLosesNothing)
{
    const QString file = Write(S("site/style.css"), "a { color: red; }\n");
    Start(file);
    ASSERT_TRUE(WaitUntil([&] { return Editor(file) != nullptr; }, 20000));
    TfraBaseEditor& editor = *Editor(file);
    editor.FocusEditor();
    ASSERT_TRUE(WaitUntil([&] { return editor.IsFocused(); }));
    QTest::keyClicks(editor.Editor(), S("b{}"));
    const QString edited = editor.GetEditorText(false);
    ASSERT_TRUE(editor.GetIsModified());
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));

    {
        SCOPED_TRACE("Ctrl+S, then Cancel");
        TModalAnswers answers({[](QDialog& aBox) { ClickBoxButton(aBox, QMessageBox::Cancel); }});
        QTest::keyClick(editor.Editor(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(WaitUntil([&] { return answers.AllAnswered(); }));
        SettleEvents();
        ASSERT_EQ(answers.Boxes.size(), 1);
        EXPECT_TRUE(answers.Boxes.constFirst().contains(file))
            << answers.Boxes.constFirst().toStdString();
        EXPECT_TRUE(answers.Boxes.constFirst().contains(S("directory")))
            << answers.Boxes.constFirst().toStdString();
        EXPECT_EQ(editor.GetEditorText(false), edited);
        EXPECT_TRUE(editor.GetIsModified());
        EXPECT_TRUE(editor.Editor()->CanUndo());
        EXPECT_EQ(editor.GetFileName(), file);
        EXPECT_TRUE(QFileInfo(file).isDir());
    }
    {
        SCOPED_TRACE("the Save command, then Save As... to another name");
        const QString other = FDir.filePath(S("saved.css"));
        TModalAnswers answers({[](QDialog& aBox) { ClickBoxButton(aBox, QMessageBox::Save); },
                               [&](QDialog& aDialog) { ChooseFile(aDialog, other); }});
        EXPECT_TRUE(Run(CmdId::FileSave));
        SettleEvents();
        EXPECT_TRUE(answers.AllAnswered());
        ASSERT_EQ(answers.Boxes.size(), 1);
        EXPECT_EQ(ReadTestFile(other), edited.toUtf8());
        EXPECT_EQ(editor.GetFileName(), other);
        EXPECT_FALSE(editor.GetIsModified());
    }
    EXPECT_TRUE(FCrashReports.isEmpty()) << FCrashReports.join(S("\n")).toStdString();
}

// A file that no editor takes and that the desktop has no program for, given on the command
// line or chosen with Open File, is told instead of nothing happening.
TEST_F(ProgramErrorsTest, AFileNoEditorOrDesktopProgramTakesIsTold)
{
    const QByteArray binary("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01", 20);
    const QString image = Write(S("picture.png"), binary);
    // No xdg-open or desktop to hand the file to, whatever the machine has installed.
    const TScopedEnv path("PATH", QFile::encodeName(FDir.path()));
    const TScopedEnv desktop("XDG_CURRENT_DESKTOP", "");
    const QString told = S("Cannot open \"%1\": no editor here takes this kind of file, and the "
                           "desktop has no program set to open it.")
                             .arg(image);
    {
        SCOPED_TRACE("on the command line");
        TModalAnswers answers({[](QDialog& aBox) { ClickBoxButton(aBox, QMessageBox::Ok); }});
        Start(image);
        ASSERT_TRUE(WaitUntil([&] { return answers.AllAnswered(); }, 20000));
        EXPECT_EQ(answers.Boxes, QStringList{told});
        EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 0);
    }
    {
        SCOPED_TRACE("with Open File");
        TModalAnswers answers({[&](QDialog& aDialog) { ChooseFile(aDialog, image); },
                               [](QDialog& aBox) { ClickBoxButton(aBox, QMessageBox::Ok); }});
        Run(CmdId::FileOpenFile);
        SettleEvents();
        EXPECT_TRUE(answers.AllAnswered());
        EXPECT_EQ(answers.Boxes, QStringList{told});
        EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 0);
    }
    EXPECT_TRUE(FCrashReports.isEmpty()) << FCrashReports.join(S("\n")).toStdString();
}

// A web address on the command line is told plainly, not read as a relative path.
TEST_F(ProgramErrorsTest, AWebAddressOnTheCommandLineIsTold)
{
    TModalAnswers answers({[](QDialog& aBox) { ClickBoxButton(aBox, QMessageBox::Ok); }});
    Start(S("https://example.com/index.html"));
    ASSERT_TRUE(WaitUntil([&] { return answers.AllAnswered(); }, 20000));
    EXPECT_EQ(answers.Boxes,
              QStringList{S("Cannot open \"https://example.com/index.html\": it is a web address, "
                            "and Vantle edits files on this computer; save the page to a file and "
                            "open that.")});
    EXPECT_EQ(FWorkspace->GetGenericEditorCount(), 0);
    EXPECT_TRUE(FCrashReports.isEmpty()) << FCrashReports.join(S("\n")).toStdString();
}
