// Typing a page and a style sheet key by key into the real main window, as a user types
// them: completion lists come and go as the parses end, quotes, closing tags and braces are
// added by the typing aids, and the file saved holds exactly the text typed.
#include "app/MainFormCustom.h"
#include "app/WorkspaceFrame.h"
#include "editors/BaseEditorFrame.h"
#include "editors/CodeCompListForm.h"
#include "editors/ZoCodeEditor.h"
#include "support/EventLoopTestHelpers.h"
#include "support/MainWindowTestHelpers.h"
#include "support/TestText.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One step of what the user does: types Keys one key at a time, dismissing every
// completion list that shows meanwhile with Escape; then, when Accept is given, picks that
// item from the list that shows and accepts it with Enter. "\n" in Keys is the Enter key.
struct TStep
{
    const char* Keys;
    const char* Accept = nullptr;
};

class ProgramTypingTest : public ::testing::Test
{
protected:
    QTemporaryDir FDir;
    std::unique_ptr<TfrmMainCustom> FWindow;
    TfraWorkspace* FWorkspace = nullptr;
    // How many completion lists the typing opened and Escape dismissed.
    int FDismissed = 0;

    void TearDown() override
    {
        TfrmCodeCompList::Inst().HideListWindow();
        CloseMainWindow(FWindow);
    }

    QString Write(const char* aName, const QByteArray& aText)
    {
        const QString path = FDir.filePath(S(aName));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aText);
        return path;
    }

    static QByteArray Read(const QString& aPath)
    {
        QFile file(aPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // The program started on aFile, its editor focused with the caret at the text's end.
    TfraBaseEditor& Start(const QString& aFile)
    {
        TVaStartup::ConfigureGlobalThreadPool();
        FWindow = ShowMainWindow({S("vantle"), aFile});
        TfraBaseEditor* editor = nullptr;
        EXPECT_TRUE(WaitUntil(
            [&] {
                FWorkspace = FWindow->Workspace();
                editor =
                    FWorkspace
                        ? dynamic_cast<TfraBaseEditor*>(FWorkspace->GetCodeEditorByFileName(aFile))
                        : nullptr;
                return editor != nullptr;
            },
            20000))
            << "the file did not open";
        QApplication::setActiveWindow(FWindow.get());
        editor->FocusEditor();
        EXPECT_TRUE(WaitUntil([&] { return editor->IsFocused(); }));
        editor->Editor()->Goto_CharPos(editor->Editor()->GetCharCount());
        Settle(*editor);
        return *editor;
    }

    // A barrier: the parse of the text typed so far has ended and what it shows (a
    // completion list among it) is shown.
    static void Settle(TfraBaseEditor& aEditor)
    {
        ASSERT_TRUE(WaitUntilSettled([&] { return aEditor.IsParseIdle(); }));
    }

    static TfrmCodeCompList& List() { return TfrmCodeCompList::Inst(); }

    // Types aSteps into aEditor as the user would, then saves it.
    void TypeAndSave(TfraBaseEditor& aEditor, const std::vector<TStep>& aSteps)
    {
        for (const TStep& step : aSteps) {
            for (const QChar c : QString::fromUtf8(step.Keys)) {
                if (c == u'\n')
                    QTest::keyClick(aEditor.Editor(), Qt::Key_Return);
                else
                    QTest::keyClicks(aEditor.Editor(), QString(c));
                Settle(aEditor);
                if (List().IsDisplaying()) {
                    ++FDismissed;
                    QTest::keyClick(aEditor.Editor(), Qt::Key_Escape);
                    ASSERT_FALSE(List().IsDisplaying()) << "Escape left the list showing";
                }
            }
            if (!step.Accept)
                continue;
            if (!List().IsDisplaying()) {
                ASSERT_TRUE(aEditor.ShowCodeCompletionWindow(false)) << "no list for " << step.Keys;
            }
            const std::vector<std::string> names = List().VisibleNames();
            ASSERT_NE(std::find(names.begin(), names.end(), step.Accept), names.end())
                << step.Accept << " is not in the list";
            for (std::size_t n = 0; n < names.size() && List().SelectedName() != step.Accept; ++n)
                QTest::keyClick(aEditor.Editor(), Qt::Key_Down);
            ASSERT_EQ(List().SelectedName(), step.Accept);
            QTest::keyClick(aEditor.Editor(), Qt::Key_Return);
            ASSERT_FALSE(List().IsDisplaying());
            Settle(aEditor);
        }
        QTest::keyClick(aEditor.Editor(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(WaitUntil([&] { return !aEditor.GetIsModified(); })) << "not saved";
    }
};

TEST_F(ProgramTypingTest, APageTypedKeyByKeyIsSavedAsTyped)
{
    const QString page = Write("page.html", "<body>\n");
    TfraBaseEditor& editor = Start(page);
    TypeAndSave(editor, {
                            {"<div class=\"box\" id=\"main\">Text</div>\n"},
                            {"<a href=\"x.html\">Home</a>\n"},
                            {"<ul>\n<li>One</li>\n<li title='t'>Two</li>\n</ul>\n"},
                            // The list's items: "section" closed by the aid, then the ">"
                            // and the end tag the user types anyway.
                            {"<sec", "section"},
                            {">Part</section>\n<p cl", "class"},
                            {"=\"x\">Para</p>\n"},
                        });
    EXPECT_EQ(Read(page).toStdString(), "<body>\n"
                                        "<div class=\"box\" id=\"main\">Text</div>\n"
                                        "<a href=\"x.html\">Home</a>\n"
                                        "<ul>\n<li>One</li>\n<li title='t'>Two</li>\n</ul>\n"
                                        "<section>Part</section>\n"
                                        "<p class=\"x\">Para</p>\n");
    // Lists showed while typing, as they show to a user, and were dismissed.
    EXPECT_GT(FDismissed, 0);
}

TEST_F(ProgramTypingTest, ASheetTypedKeyByKeyIsSavedAsTyped)
{
    const QString sheet = Write("style.css", "");
    TfraBaseEditor& editor = Start(sheet);
    TypeAndSave(editor, {{".box {\ncolor: red;"}});
    EXPECT_EQ(Read(sheet).toStdString(), ".box {\n\tcolor: red;\n}");
}

} // namespace
