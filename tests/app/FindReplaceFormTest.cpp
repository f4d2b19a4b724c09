// The find window over a real workspace and real text editors, one of them unsaved.
#include "editors/FindReplaceForm.h"
#include "editors/TextEditorFrame.h"
#include "foundation/ProcQueue.h"
#include "toolkit/ZoStringTree.h"

#include "WorkspaceFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

namespace {

TEditorFactory& RealTextEditorFactory()
{
    static TEditorFactory factory;
    static const bool registered = [] {
        factory.RegisterEditorClass(TfraGenericEditorClassOf<TfraTextEditor>::Inst());
        factory.SetTextFileClass(&TfraGenericEditorClassOf<TfraTextEditor>::Inst());
        return true;
    }();
    Q_UNUSED(registered);
    return factory;
}

QByteArray TextOf(const ICodeEditor* aEditor)
{
    return aEditor->GetTextSnapshot().Utf8;
}

class FindReplaceForm : public TWorkspaceFixture
{
protected:
    void SetUp() override
    {
        TWorkspaceServices services = Services();
        services.EditorFactory = &RealTextEditorFactory();
        MakeWorkspace(std::move(services));
        FOne = Open<ICodeEditor>(WriteFile(QStringLiteral("one.txt"), kOne));
        FTwo = Open<ICodeEditor>(WriteFile(QStringLiteral("two.txt"), "function two\n"));
        FNew = FWorkspace->CreateNewFile(ltPlainText, QStringLiteral("a new function\n"), QString(),
                                         QString(), QString(), /*aSaveImmediately*/ false,
                                         /*aCreatePreview*/ false);
        ASSERT_TRUE(FOne && FTwo && FNew);
        SettleEvents();
        FForm = std::make_unique<TfrmFindReplace>(
            nullptr,
            TfrmFindReplace::TServices{[this] { return static_cast<IWorkSpace*>(FWorkspace); },
                                       [this](const QString& aQuestion) {
                                           FQuestions << aQuestion;
                                           return true;
                                       }});
    }

    void TearDown() override
    {
        FForm.reset();
        TWorkspaceFixture::TearDown();
    }

    // A barrier: every search task has reported and every queued re-search has run.
    void WaitSettled()
    {
        QElapsedTimer timer;
        timer.start();
        while (!(FForm->IsSearchSettled() && ProcQueue::PendingCount() == 0)) {
            ASSERT_LT(timer.elapsed(), 20000) << "the search never settled";
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        SettleEvents();
    }

    void Key(QWidget* aTarget, int aKey)
    {
        QKeyEvent press(QEvent::KeyPress, aKey, Qt::NoModifier);
        QApplication::sendEvent(aTarget, &press);
        SettleEvents();
    }

    // The line rows of an editor's file row, made if they were not yet.
    TZoNodeId LineRow(const ICodeEditor* aEditor, int aIndex)
    {
        TzoStringTree* tree = FForm->ResultsTree();
        const TZoNodeId file = FForm->FileNode(aEditor->GetEditorId());
        tree->Model().InitChildren(file);
        return tree->GetNodeByIndex(file, aIndex);
    }

    static constexpr const char* kOne = "alpha function x\n\tfunction é😀 function\r\nnone\n";
    ICodeEditor* FOne = nullptr;
    ICodeEditor* FTwo = nullptr;
    ICodeEditor* FNew = nullptr;
    QStringList FQuestions;
    std::unique_ptr<TfrmFindReplace> FForm;
};

TEST_F(FindReplaceForm, SearchesWalksEditsAndReplacesAcrossTheOpenEditors)
{
    FForm->Show();
    FForm->OpenFilesButton()->setChecked(true);
    FForm->FindEdit()->setText(QStringLiteral("function"));
    WaitSettled();
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Found (4) in 3 files"));
    ASSERT_EQ(FForm->Results().FileCount(), 3);
    // Search order, not the order tasks happened to finish in.
    EXPECT_EQ(FForm->Results().Files()[0]->EditorId, FOne->GetEditorId());
    EXPECT_EQ(FForm->Results().Files()[2]->EditorId, FNew->GetEditorId());
    // The unsaved editor is searched in its text; it has no file on disk.
    EXPECT_EQ(FForm->Results().Files()[2]->LineCount(), 1);

    // Down walks into the editor: the first line's first match, then the next line's.
    Key(FForm->FindEdit(), Qt::Key_Down);
    // Its tab shows (the focus stays with the find window, which takes it back).
    EXPECT_EQ(FWorkspace->GetActiveEditor(), static_cast<IGenericEditor*>(FOne));
    EXPECT_EQ(FOne->GetSelectedText(), QStringLiteral("function"));
    EXPECT_EQ(FOne->GetSelStart(), 6);
    Key(FForm->FindEdit(), Qt::Key_Down);
    EXPECT_EQ(FOne->GetSelectedText(), QStringLiteral("function"));
    EXPECT_EQ(FOne->GetSelStart(), 18);
    EXPECT_EQ(FForm->RowHtml(LineRow(FOne, 1)),
              QString::fromUtf8("<b>function</b> é😀 <b>function</b>"));

    // A click on a file row closes it, and a second opens it again.
    TzoStringTree* tree = FForm->ResultsTree();
    const TZoNodeId twoRow = FForm->FileNode(FTwo->GetEditorId());
    auto click = [tree](TZoNodeId aNode) {
        const QPoint at = tree->visualRect(tree->IndexOf(aNode)).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(tree->viewport(), &event);
        }
        SettleEvents();
    };
    tree->SetExpanded(twoRow, true);
    click(twoRow);
    EXPECT_FALSE(tree->IsExpanded(twoRow));
    EXPECT_EQ(FWorkspace->GetActiveEditor(), static_cast<IGenericEditor*>(FTwo));
    click(twoRow);
    EXPECT_TRUE(tree->IsExpanded(twoRow));

    // An edit re-searches its file and the rows follow.
    FOne->SetSelectionPos(40, 40); // the start of "none"
    FOne->ReplaceSelectedText(QStringLiteral("function "), false);
    WaitSettled();
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Found (5) in 3 files"));
    EXPECT_EQ(FForm->RowHtml(LineRow(FOne, 2)), QStringLiteral("<b>function</b> none"));

    // Replace Selected edits that line's spans in the current text, its line end untouched.
    FForm->ReplaceEdit()->setText(QStringLiteral("fn"));
    FForm->ResultsTree()->ScrollIntoViewAndSelectNode(LineRow(FOne, 1), false);
    SettleEvents();
    ASSERT_TRUE(FForm->ReplaceSelectedAction()->isEnabled());
    FForm->ReplaceSelectedAction()->trigger();
    EXPECT_EQ(TextOf(FOne), QByteArray("alpha function x\n\tfn é😀 fn\r\nfunction none\n"));
    WaitSettled();
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Found (4) in 3 files"));

    // Replace all: one undo step per file gives each text back byte for byte.
    const QByteArray one = TextOf(FOne), two = TextOf(FTwo), created = TextOf(FNew);
    FForm->ReplaceEdit()->setText(QStringLiteral(" = "));
    FForm->ReplaceAllAction()->trigger();
    EXPECT_EQ(FQuestions.last(), QStringLiteral("Confirm to replace in all files?"));
    EXPECT_EQ(TextOf(FOne), QByteArray("alpha  =  x\n\tfn é😀 fn\r\n =  none\n"));
    EXPECT_EQ(TextOf(FTwo), QByteArray(" =  two\n"));
    EXPECT_EQ(TextOf(FNew), QByteArray("a new  = \n"));
    WaitSettled();
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Found nothing!"));
    for (ICodeEditor* editor : {FOne, FTwo, FNew})
        editor->Undo();
    EXPECT_EQ(TextOf(FOne), one);
    EXPECT_EQ(TextOf(FTwo), two);
    EXPECT_EQ(TextOf(FNew), created);
    WaitSettled();
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Found (4) in 3 files"));

    // A closed editor's row goes at once.
    const qint64 twoId = FTwo->GetEditorId();
    ASSERT_TRUE(FWorkspace->CloseEditorByFileName(FDir.filePath(QStringLiteral("two.txt"))));
    SettleEvents();
    EXPECT_EQ(FForm->FileNode(twoId), ZoNoNode);
    EXPECT_EQ(FForm->Results().ByEditorId(twoId), nullptr);
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Found (3) in 2 files"));
}

TEST_F(FindReplaceForm, ARowOfAnOlderTextIsSearchedAgainBeforeItIsShown)
{
    FForm->Show();
    FForm->OpenFilesButton()->setChecked(true);
    FForm->FindEdit()->setText(QStringLiteral("function"));
    WaitSettled();
    const TZoNodeId row = LineRow(FOne, 0); // "alpha function x": its match at byte 6
    FOne->SetSelectionPos(0, 0);
    FOne->ReplaceSelectedText(QStringLiteral("function "), false);
    // Before the queued re-search has run: the row's match is taken from the current text.
    FForm->ShowRowInEditor(row);
    EXPECT_EQ(FOne->GetSelStart(), 0);
    EXPECT_EQ(FOne->GetSelectedText(), QStringLiteral("function"));
    WaitSettled();
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Found (4) in 3 files"));
}

TEST_F(FindReplaceForm, SwitchingTabsWithTheCurrentFileScopeOffersTheNewFile)
{
    FWorkspace->ActivateEditor(FOne, true);
    SettleEvents();
    FForm->Show();
    FForm->FindEdit()->setText(QStringLiteral("function"));
    WaitSettled();
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Found (2) in 1 file"));
    EXPECT_EQ(FForm->MsgPane(), nullptr);

    // The user goes back to the main window and into the other tab.
    Activate(FHost.get());
    FWorkspace->ActivateEditor(FTwo, true);
    SettleEvents();
    ASSERT_NE(FForm->MsgPane(), nullptr);
    // Still the first file's results until the user asks for the new one.
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Found (2) in 1 file"));
    FForm->FullSearch();
    WaitSettled();
    EXPECT_EQ(FForm->MsgPane(), nullptr);
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Found (1) in 1 file"));
}

TEST_F(FindReplaceForm, ABadOrTooComplexPatternIsReportedInTheWindow)
{
    FForm->Show();
    FForm->OpenFilesButton()->setChecked(true);
    FForm->RegExBox()->setChecked(true);
    FForm->FindEdit()->setText(QStringLiteral("func(tion"));
    // Compiled once, here: no task starts and the message says why.
    EXPECT_TRUE(FForm->IsSearchSettled());
    EXPECT_TRUE(FForm->Message().contains(QStringLiteral("missing closing parenthesis")))
        << FForm->Message().toStdString();
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Found nothing!"));

    FTwo->SetSelectionPos(0, 0);
    FTwo->ReplaceSelectedText(QString(40, QLatin1Char('a')) + QStringLiteral("!\n"), false);
    FForm->FindEdit()->setText(QStringLiteral("(a+)+$"));
    WaitSettled();
    EXPECT_TRUE(FForm->Message().contains(QStringLiteral("too complex for line 1 of")))
        << FForm->Message().toStdString();
    EXPECT_TRUE(FForm->Message().contains(QStringLiteral("two.txt")));
}

TEST_F(FindReplaceForm, FindNextSelectsFromTheSelectionsEnd)
{
    FForm->FindEdit()->setText(QStringLiteral("function"));
    TfrmFindReplace::TFindNextMatch match;
    const QByteArray text = TextOf(FOne);
    ASSERT_EQ(FForm->FindNext(text, 6, false, match), TfrmFindReplace::TFindNextOutcome::Found);
    EXPECT_EQ(match.CharPos, 6);
    ASSERT_EQ(FForm->FindNext(text, 14, false, match), TfrmFindReplace::TFindNextOutcome::Found);
    EXPECT_EQ(match.BytePos, 18);
    // Code points, not bytes, after the emoji and the é.
    ASSERT_EQ(FForm->FindNext(text, 19, false, match), TfrmFindReplace::TFindNextOutcome::Found);
    EXPECT_EQ(match.BytePos, 34);
    EXPECT_EQ(match.CharPos, 30);
    EXPECT_EQ(FForm->FindNext(text, 43, false, match), TfrmFindReplace::TFindNextOutcome::NotFound);
}

TEST_F(FindReplaceForm, ReplaceSelectedFileWithNoRowSelectedSaysWhy)
{
    FForm->Show();
    FForm->OpenFilesButton()->setChecked(true);
    FForm->FindEdit()->setText(QStringLiteral("function"));
    WaitSettled();
    FForm->ReplaceEdit()->setText(QStringLiteral("fn"));
    FForm->ResultsTree()->clearSelection();
    SettleEvents();
    const QByteArray one = TextOf(FOne);
    FForm->ReplaceFileAction()->trigger();
    EXPECT_TRUE(FForm->Message().contains(QStringLiteral("select a file")))
        << FForm->Message().toStdString();
    EXPECT_TRUE(FQuestions.isEmpty());
    EXPECT_EQ(TextOf(FOne), one);

    // With the file's row selected it asks and replaces.
    FForm->ResultsTree()->ScrollIntoViewAndSelectNode(FForm->FileNode(FOne->GetEditorId()),
                                                       false);
    SettleEvents();
    FForm->ReplaceFileAction()->trigger();
    EXPECT_EQ(FQuestions.value(0), QStringLiteral("Confirm to replace in ") +
                                       FOne->GetFileNameOrUrl() + QStringLiteral("?"));
    EXPECT_EQ(TextOf(FOne), QByteArray("alpha fn x\n\tfn é😀 fn\r\nnone\n"));
}

// Searching the current file lists one file: that is the file meant, selected or not.
TEST_F(FindReplaceForm, ReplaceSelectedFileTakesTheOneFileOfACurrentFileSearch)
{
    FWorkspace->ActivateEditor(FOne, true);
    SettleEvents();
    ASSERT_EQ(FWorkspace->GetActiveCodeEditor(), FOne);
    FForm->Show();
    FForm->CurrentFileButton()->setChecked(true);
    FForm->FindEdit()->setText(QStringLiteral("function"));
    WaitSettled();
    FForm->ReplaceEdit()->setText(QStringLiteral("fn"));
    FForm->ResultsTree()->clearSelection();
    SettleEvents();
    FForm->ReplaceFileAction()->trigger();
    EXPECT_EQ(FQuestions, QStringList{QStringLiteral("Confirm to replace in ") +
                                      FOne->GetFileNameOrUrl() + QStringLiteral("?")})
        << FForm->Message().toStdString();
    EXPECT_EQ(TextOf(FOne), QByteArray("alpha fn x\n\tfn é😀 fn\r\nnone\n"));
    EXPECT_EQ(TextOf(FTwo), QByteArray("function two\n"));
}

TEST_F(FindReplaceForm, AMatchFarIntoALongLineIsShownWithTheTextAroundIt)
{
    // The match starts a little past the fixed excerpt's old margin.
    const QByteArray before(78, 'x');
    FTwo->SetSelectionPos(0, 0);
    FTwo->ReplaceSelectedText(QString::fromLatin1(before) + QStringLiteral(" needle tail\n"),
                              false);
    FWorkspace->ActivateEditor(FTwo, false);
    SettleEvents();
    FForm->Show();
    FForm->FindEdit()->setText(QStringLiteral("needle"));
    WaitSettled();
    ASSERT_EQ(FForm->Results().FileCount(), 1);
    const QString html = FForm->RowHtml(LineRow(FTwo, 0));
    const QString shownBefore = html.left(html.indexOf(QStringLiteral("<b>")));
    TzoStringTree* tree = FForm->ResultsTree();
    // The match is drawn in the row's visible part, not past its right edge.
    EXPECT_LT(tree->fontMetrics().horizontalAdvance(shownBefore), tree->viewport()->width() * 3 / 4)
        << html.toStdString();
    EXPECT_TRUE(shownBefore.startsWith(QStringLiteral("…"))) << html.toStdString();
}

} // namespace
