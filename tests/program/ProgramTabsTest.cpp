// Tabs as a user switches and renames them, in the whole program: a page saved under another
// name keeps its own preview through every tab switch, the status bar shows the editor that
// is active after each switch, and the file active at exit is the one the next start reopens.
#include "app/MainFormCustom.h"
#include "app/MyApp.h"
#include "app/VaStartup.h"
#include "app/WorkspaceFrame.h"
#include "app/ZoDockPanel.h"
#include "editors/BaseEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/MyAppSettings.h"
#include "interfaces/IEditorContentService.h"
#include "preview/VaBrowserEngine.h"
#include "preview/WebPreviewFrame.h"
#include "support/EventLoopTestHelpers.h"
#include "support/MainWindowTestHelpers.h"
#include "support/TestFiles.h"
#include "support/TestText.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int ProgramWaitMs = 30000;

QByteArray PageBytes(const char* aText)
{
    return QByteArray("<!DOCTYPE html><html><head><title>t</title></head><body><p id=\"p\">") +
           aText + "</p></body></html>";
}

class ProgramTabsTest : public ::testing::Test
{
protected:
    QTemporaryDir FDir;
    std::unique_ptr<TfrmMainCustom> FWindow;
    TfraWorkspace* FWorkspace = nullptr;

    void SetUp() override
    {
        TVaStartup::ConfigureGlobalThreadPool();
        Remember(QString(), QString());
    }

    void TearDown() override
    {
        if (FWindow)
            CloseMainWindow(FWindow);
        Remember(QString(), QString());
    }

    static void Remember(const QString& aFolder, const QString& aFile)
    {
        TMyAppSettings& settings = App().AppSettings();
        settings.ForceStringValue(S("lastUsedfolder"), aFolder, S("default"));
        settings.ForceStringValue(S("confRecentFile"), aFile, S("default"));
    }

    static QString RememberedFile()
    {
        App().DrainSettingsWrites();
        return App().AppSettings().ReadStringValue(S("confRecentFile"), S("default"));
    }

    QString Write(const char* aName, const QByteArray& aBytes)
    {
        const QString path = FDir.filePath(S(aName));
        EXPECT_TRUE(WriteTestFile(path, aBytes));
        return path;
    }

    void Start(const QStringList& aArguments)
    {
        FWindow = ShowMainWindow(aArguments);
        ASSERT_TRUE(WaitUntil([&] { return (FWorkspace = FWindow->Workspace()) != nullptr; }));
    }

    TfraBaseEditor* Editor(const QString& aFile) const
    {
        return dynamic_cast<TfraBaseEditor*>(FWorkspace->GetCodeEditorByFileName(aFile));
    }

    TfraBaseEditor* WaitForEditor(const QString& aFile) const
    {
        TfraBaseEditor* editor = nullptr;
        WaitUntil([&] { return (editor = Editor(aFile)) != nullptr; }, ProgramWaitMs);
        return editor;
    }

    // The keys a user presses go to the focused widget, the window when none has the focus.
    void Press(Qt::Key aKey, Qt::KeyboardModifiers aModifiers = Qt::NoModifier)
    {
        QApplication::setActiveWindow(FWindow.get());
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : FWindow.get();
        QTest::keyClick(keys, aKey, aModifiers);
    }

    // Switches tabs with Ctrl+Tab until aEditor is the active one and holds the focus.
    void CtrlTabTo(TfraBaseEditor* aEditor)
    {
        const auto reached = [&] {
            return aEditor->IsFocused() && FWorkspace->GetActiveCodeEditor() == aEditor;
        };
        // A dialog closed a moment ago may have left the window inactive.
        QApplication::setActiveWindow(FWindow.get());
        SettleEvents();
        for (int i = 0; i < 4 && !reached(); ++i) {
            Press(Qt::Key_Tab, Qt::ControlModifier);
            WaitUntil([&] { return aEditor->IsFocused(); }, 2000);
        }
        ASSERT_EQ(FWorkspace->GetActiveCodeEditor(), static_cast<ICodeEditor*>(aEditor));
        ASSERT_TRUE(WaitUntil([&] { return aEditor->IsFocused(); }));
    }

    // The shown preview once it shows the page of aEditor, loaded; nullptr when it does not.
    TfraWebPreview* WaitForPreviewOf(TfraBaseEditor* aEditor) const
    {
        TfraWebPreview* preview = nullptr;
        WaitUntil(
            [&] {
                preview = dynamic_cast<TfraWebPreview*>(FWorkspace->GetActiveWebPreview());
                return preview && preview->GetSourceHtmlCodeEditor() == aEditor &&
                       preview->IsMainFrameLoaded();
            },
            ProgramWaitMs);
        return preview && preview->GetSourceHtmlCodeEditor() == aEditor ? preview : nullptr;
    }

    static void Retype(TfraBaseEditor* aEditor, const char* aOld, const char* aNew)
    {
        const int at = aEditor->GetEditorText(false).indexOf(S(aOld));
        ASSERT_GE(at, 0);
        aEditor->Editor()->SetSel_CharPos(at, at + int(S(aOld).size()), false);
        aEditor->Editor()->ReplaceSel(S(aNew));
    }

    static bool PageShows(TfraWebPreview* aPreview, const char* aText)
    {
        return WaitUntil(
            [&] {
                return PageValue(*aPreview, S("document.getElementById('p').textContent"), 5000) ==
                       S(aText);
            },
            ProgramWaitMs);
    }

    QString StatusBar(const char* aLabel) const
    {
        auto* label = FWindow->findChild<QLabel*>(S(aLabel));
        return label ? label->text() : S("no label");
    }
};

// Save As, then Ctrl+O of the old name, then back: the renamed page's own preview shows,
// under the new name, and follows its edits; the old name has a preview of its own.
TEST_F(ProgramTabsTest, APageSavedUnderAnotherNameKeepsItsPreviewThroughTabSwitches)
{
    const QString index = Write("index.html", PageBytes("index"));
    const QString copy = FDir.filePath(S("copy.html"));
    Start({S("vantle"), index});
    TfraBaseEditor* renamed = WaitForEditor(index);
    ASSERT_NE(renamed, nullptr);
    ASSERT_NE(WaitForPreviewOf(renamed), nullptr) << "the page did not show";

    // What Save As does once its dialog has the name.
    ASSERT_TRUE(renamed->SaveToFile(copy));
    ASSERT_EQ(renamed->GetFileName(), copy);
    EXPECT_EQ(ReadTestFile(copy), PageBytes("index"));

    Retype(renamed, "index", "copy one");
    TfraWebPreview* ownPreview = WaitForPreviewOf(renamed);
    ASSERT_NE(ownPreview, nullptr);
    EXPECT_TRUE(PageShows(ownPreview, "copy one"));
    EXPECT_TRUE(WaitUntil([&] { return ownPreview->GetURL().endsWith(S("/copy.html")); }))
        << "the page still has the address " << ownPreview->GetURL().toStdString();

    // Ctrl+O of the old name: a tab and a preview of its own.
    ASSERT_NE(FWorkspace->OpenFile(index), nullptr);
    TfraBaseEditor* original = WaitForEditor(index);
    ASSERT_NE(original, nullptr);
    ASSERT_NE(original, renamed);
    TfraWebPreview* originalPreview = WaitForPreviewOf(original);
    ASSERT_NE(originalPreview, nullptr) << "the old name showed no preview of its own";
    EXPECT_NE(originalPreview, ownPreview);
    EXPECT_TRUE(PageShows(originalPreview, "index"));

    // Back to the renamed page, the way a user switches tabs.
    CtrlTabTo(renamed);
    EXPECT_EQ(WaitForPreviewOf(renamed), ownPreview)
        << "the preview shows " << FWorkspace->GetActiveWebPreview()->GetURL().toStdString();
    EXPECT_TRUE(WaitUntil([&] {
        return FWorkspace->PreviewPanel()->Caption() == S("Preview - copy.html");
    })) << FWorkspace->PreviewPanel()->Caption().toStdString();
    Retype(renamed, "copy one", "copy two");
    EXPECT_TRUE(PageShows(ownPreview, "copy two"));
    EXPECT_TRUE(ownPreview->GetURL().endsWith(S("/copy.html")))
        << ownPreview->GetURL().toStdString();

    // Each name is served from its own editor's text.
    IEditorContentService* service = TVaBrowserEngine::EditorContentService();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->GetEditorTextContentByFileName(copy, false), renamed->GetEditorText(false));
    EXPECT_EQ(service->GetEditorTextContentByFileName(index, false),
              original->GetEditorText(false));
    EXPECT_TRUE(PageShows(originalPreview, "index"));
}

// The encoding and the caret's line:col are those of the editor each switch makes active, by
// Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+<digit> alike.
TEST_F(ProgramTabsTest, TheStatusBarFollowsTheActiveEditorOnEverySwitch)
{
    const QString page = Write("index.html", "<p>one</p>\n<p>two</p>\n");
    QByteArray sheetBytes("\xFF\xFE");
    for (const char c : QByteArray("a { color: red; }\n"))
        sheetBytes.append(c).append('\0');
    const QString sheet = Write("style.css", sheetBytes);
    Start({S("vantle"), page});
    TfraBaseEditor* pageEditor = WaitForEditor(page);
    ASSERT_NE(pageEditor, nullptr);
    pageEditor->Editor()->Goto_CharPos(int(S("<p>one</p>\n<p").size()));
    ASSERT_NE(FWorkspace->OpenFile(sheet), nullptr);
    TfraBaseEditor* sheetEditor = WaitForEditor(sheet);
    ASSERT_NE(sheetEditor, nullptr);
    const QString pageEncoding = pageEditor->GetFileOriginalEncoding().Name;
    const QString sheetEncoding = sheetEditor->GetFileOriginalEncoding().Name;
    ASSERT_NE(pageEncoding, sheetEncoding);
    ASSERT_TRUE(WaitUntil([&] { return sheetEditor->IsFocused(); }));

    struct TStep
    {
        const char* Keys;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        TfraBaseEditor* Active;
        QString Encoding;
        const char* LineCol;
    } steps[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, pageEditor, pageEncoding, "2:3"},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, sheetEditor, sheetEncoding, "1:1"},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, pageEditor,
         pageEncoding, "2:3"},
        {"Ctrl+2", Qt::Key_2, Qt::ControlModifier, sheetEditor, sheetEncoding, "1:1"},
        {"Ctrl+1", Qt::Key_1, Qt::ControlModifier, pageEditor, pageEncoding, "2:3"},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Keys);
        Press(step.Key, step.Modifiers);
        ASSERT_TRUE(WaitUntil([&] { return step.Active->IsFocused(); }));
        EXPECT_TRUE(WaitUntil([&] {
            return StatusBar("lblEncodingTop") == step.Encoding &&
                   StatusBar("lblLineColTop") == S(step.LineCol);
        })) << "the status bar shows "
            << StatusBar("lblEncodingTop").toStdString() << " "
            << StatusBar("lblLineColTop").toStdString();
    }
}

// The file active when the program ends, not the last one closed on the way out, is the one
// the next start reopens, also when no folder was ever opened.
TEST_F(ProgramTabsTest, TheNextStartReopensTheFileActiveAtExit)
{
    const QString first = Write("first.html", PageBytes("first"));
    const QString second = Write("second.html", PageBytes("second"));
    Start({S("vantle"), first});
    TfraBaseEditor* firstEditor = WaitForEditor(first);
    ASSERT_NE(firstEditor, nullptr);
    ASSERT_NE(FWorkspace->OpenFile(second), nullptr);
    TfraBaseEditor* secondEditor = WaitForEditor(second);
    ASSERT_NE(secondEditor, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return RememberedFile() == second; }))
        << "remembered: " << RememberedFile().toStdString();
    CtrlTabTo(firstEditor);
    EXPECT_TRUE(WaitUntil([&] { return RememberedFile() == first; }))
        << "remembered: " << RememberedFile().toStdString();
    CtrlTabTo(secondEditor);

    // Closing the window closes the tabs from the last to the first.
    ASSERT_TRUE(FWindow->close());
    EXPECT_EQ(RememberedFile(), second);
    CloseMainWindow(FWindow);

    Start({S("vantle")});
    EXPECT_NE(WaitForEditor(second), nullptr) << "the file active at exit did not reopen";
    EXPECT_FALSE(FWorkspace->IsFileOpened(first));
}

} // namespace
