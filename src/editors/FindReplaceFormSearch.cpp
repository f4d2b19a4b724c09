// The find window's searching: the files of the scope, their background searches, the
// result rows, walking them into the editors, and keeping them in step with edits, closes
// and tab switches.
#include "editors/FindReplaceForm.h"

#include "editors/FindTasks.h"
#include "foundation/ProcQueue.h"
#include "foundation/VaAppEvents.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/IWorkSpace.h"
#include "toolkit/MsgPaneFrame.h"
#include "toolkit/ZoButtonedEdit.h"
#include "toolkit/ZoFileDialogs.h"
#include "toolkit/ZoStringTree.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

namespace {

// Wait before the find window activates itself again after a row was shown in its editor.
constexpr int kShowFocusBackMs = 20;
// Length of the animation that leads from the list row to the cursor in the editor.
constexpr int kFlyToMs = 800;

} // namespace

// ---- Searching ---------------------------------------------------------------------------------

void TfrmFindReplace::ChooseTexts()
{
    // Emptied before anything can return, so without a workspace or an active editor the search
    // covers no file instead of the previous ones.
    FSearchEditors.clear();
    IWorkSpace* workspace = Workspace();
    if (!workspace)
        return;
    if (Scope() == efsCurrentFile) {
        if (ICodeEditor* editor = workspace->GetActiveCodeEditor())
            FSearchEditors.push_back(editor->GetEditorId());
    } else {
        QList<ICodeEditor*> editors;
        workspace->GetAllCodeEditors(editors);
        for (ICodeEditor* editor : editors)
            FSearchEditors.push_back(editor->GetEditorId());
    }
}

// Chooses the files anew and then searches them, while SearchAgain alone keeps the files chosen
// before. The message pane goes last, as its offer to search the new active file is now met.
void TfrmFindReplace::FullSearch()
{
    ChooseTexts();
    SearchAgain();
    CloseMsgPane();
}

void TfrmFindReplace::SearchAgain()
{
    // Whatever an older query found and is still waiting to be shown never shows.
    FIncoming.clear();
    FSettlePending = false;
    // Each file of the search is searched below anyway, so waiting re-searches are not needed; a
    // flush already queued finds an empty list.
    FEditedFiles.clear();
    if (!HasQueryString()) {
        // A generation without a pattern, so that CurrentResults finds none to search with.
        FTasks->NewGeneration(nullptr);
        ShowMessage(QString());
        ClearResults();
        return;
    }
    TZoFindPatternPtr pattern = BuildPattern();
    // The generation has to start before the Search calls below, which belong to its pattern. On a
    // good pattern the old rows are not cleared: each stays until its file's new result replaces
    // or removes it, so the list does not go blank with every key typed.
    FTasks->NewGeneration(pattern);
    if (!pattern) {
        ClearResults();
        return;
    }
    for (qint64 id : FSearchEditors)
        FTasks->Search(id);
    // With no file to search nothing is delivered, so the rows of the former search have to be
    // dropped from here.
    if (FTasks->IsIdle())
        SearchSettled();
}

// Only stores the result and queues an install. However many files finish before that runs,
// FInstallQueued keeps it to one queued call, which then takes them together.
void TfrmFindReplace::FileSearched(TZoFileResultsPtr aResults, int aOrder)
{
    FIncoming.emplace_back(std::move(aResults), aOrder);
    ProcQueue::EnqueueOnce(
        FInstallQueued, [this] { InstallIncoming(); }, *this);
}

void TfrmFindReplace::InstallIncoming()
{
    // 8 ms in nanoseconds.
    constexpr qint64 kBudgetNs = 8'000'000;
    QElapsedTimer spent;
    spent.start();
    std::size_t done = 0;
    FTree->BeginUpdate();
    // The first result is installed whatever the time, so each turn gets ahead even when one file
    // alone takes longer than the budget. With files of 3 ms each, a turn starts the third at 6
    // ms, stops at 9 ms and leaves the rest to the next turn.
    while (done < FIncoming.size() && (done == 0 || spent.nsecsElapsed() < kBudgetNs)) {
        InstallOne(std::move(FIncoming[done].first), FIncoming[done].second);
        ++done;
    }
    FTree->EndUpdate();
    FIncoming.erase(FIncoming.begin(), FIncoming.begin() + static_cast<std::ptrdiff_t>(done));
    if (!FIncoming.empty()) {
        ProcQueue::EnqueueOnce(
            FInstallQueued, [this] { InstallIncoming(); }, *this);
        return;
    }
    // Settling waits until the tasks are idle and the queue here is empty; earlier, results still
    // waiting could add rows after the clean-up. The caption too is refreshed only in the turn
    // that empties the queue.
    if (FSettlePending && FTasks->IsIdle()) {
        FSettlePending = false;
        SearchSettled();
    }
    UpdateCaption();
}

void TfrmFindReplace::InstallOne(TZoFileResultsPtr aResults, int aOrder)
{
    // An editor may have closed between the delivery and this turn. OnCodeEditorBeforeClose takes
    // its id out of FSearchEditors but leaves FIncoming alone, so the late result is dropped here.
    if (std::find(FSearchEditors.begin(), FSearchEditors.end(), aResults->EditorId) ==
        FSearchEditors.end())
        return;
    // Reported before the results are moved away below. A file that reached the limit can still
    // have lines found before it, and these are listed as usual.
    if (aResults->Result.Status == TZoFindStatus::LimitHit)
        ReportLimit(*aResults);
    if (aResults->Result.Lines.empty())
        RemoveFileSearchResult(aResults->EditorId, /*aRemoveData*/ true);
    else
        InstallResults(std::move(aResults), aOrder);
}

void TfrmFindReplace::InstallResults(TZoFileResultsPtr aResults, int aOrder)
{
    // Read before the move below, which leaves aResults empty.
    const qint64 id = aResults->EditorId;
    const bool hadRow = FileNode(id) != ZoNoNode;
    // Put gives the file's place among the results, and a new row is inserted at that same place,
    // so rows and results keep one order.
    const int index = FResults.Put(std::move(aResults), aOrder);
    TZoNodeId node = FileNode(id);
    FTree->BeginUpdate();
    if (!hadRow) {
        node = FTree->InsertChild(ZoRootNode, static_cast<std::uint32_t>(index),
                                  static_cast<quintptr>(id));
        // Only marks the file row as having children. The line rows are made when it is expanded
        // or by InitChildren, so code that needs one has to see to that first.
        FTree->SetHasChildren(node, true);
    } else {
        // New lines for the same row; an expanded row shows them at once.
        const bool expanded = FTree->IsExpanded(node);
        FTree->DeleteChildren(node);
        FTree->SetHasChildren(node, true);
        if (expanded)
            FTree->Model().InitChildren(node);
    }
    FTree->EndUpdate();
    FTree->InvalidateNode(node);
    // A list of a single file opens by itself.
    if (FTree->RootNodeCount() == 1)
        FTree->SetExpanded(node, true);
}

void TfrmFindReplace::SearchSettled()
{
    // Files that left the search (closed, or out of the scope now) leave the list.
    std::vector<qint64> gone;
    for (const TZoFileResultsPtr& file : FResults.Files())
        if (std::find(FSearchEditors.begin(), FSearchEditors.end(), file->EditorId) ==
                FSearchEditors.end() ||
            !EditorById(file->EditorId))
            gone.push_back(file->EditorId);
    for (qint64 id : gone)
        RemoveFileSearchResult(id, /*aRemoveData*/ true);
    // The removals may have left a single file, which InstallResults could not know when it added
    // the row.
    if (FTree->RootNodeCount() == 1)
        FTree->SetExpanded(FTree->GetNodeByIndex(ZoRootNode, 0), true);
    UpdateCaption();
}

// Returns the results as they are when they are not stale or the editor is gone. Otherwise it
// searches at once on the UI thread and installs the outcome like a delivered one. Pointers to the
// file's former results must not be used after the call.
TZoFileResults* TfrmFindReplace::CurrentResults(qint64 aEditorId)
{
    TZoFileResults* file = FResults.ByEditorId(aEditorId);
    ICodeEditor* editor = EditorById(aEditorId);
    if (!file || !editor || !file->Stale)
        return file;
    // The list shows an older text: the file is searched again, here, before it is used.
    const TZoFindPatternPtr& pattern = FTasks->Pattern();
    if (!pattern)
        return nullptr;
    auto fresh = std::make_shared<TZoFileResults>();
    const TEditorTextSnapshot snapshot = editor->GetTextSnapshot();
    fresh->EditorId = aEditorId;
    fresh->FileNameOrUrl = editor->GetFileNameOrUrl();
    fresh->Revision = snapshot.Revision;
    fresh->Text = snapshot.Utf8;
    fresh->Result = FindInText(*pattern, fresh->TextView());
    fresh->FileSearchedTime = QDateTime::currentDateTime();
    // The file's position in the search, so it keeps its place in the list.
    const int order =
        static_cast<int>(std::find(FSearchEditors.begin(), FSearchEditors.end(), aEditorId) -
                         FSearchEditors.begin());
    FTree->BeginUpdate();
    InstallOne(fresh, order);
    FTree->EndUpdate();
    UpdateCaption();
    // Looked up again, because the install replaced the old results, or removed them when the
    // current text has no match; then this is null.
    return FResults.ByEditorId(aEditorId);
}

void TfrmFindReplace::RemoveFileSearchResult(qint64 aEditorId, bool aRemoveData)
{
    // FileNode finds the row in the tree alone, so a file without a row is no error, and its
    // results can still be removed.
    if (const TZoNodeId node = FileNode(aEditorId); node != ZoNoNode)
        FTree->DeleteNode(node);
    if (aRemoveData)
        FResults.Remove(aEditorId);
}

void TfrmFindReplace::ClearResults()
{
    FTree->Clear();
    FResults.Clear();
    UpdateCaption();
}

void TfrmFindReplace::UpdateCaption()
{
    setWindowTitle(FResults.Caption());
    // The replace actions depend on the count of matching lines, so they are refreshed wherever
    // the caption is.
    UpdateReplaceState();
}

void TfrmFindReplace::ReportLimit(const TZoFileResults& aFile)
{
    ShowMessage(
        QStringLiteral(
            "The pattern is too complex for line %1 of %2; that file was searched up to there.")
            .arg(aFile.Result.LimitLineNo + 1)
            .arg(aFile.FileNameOrUrl));
}

// ---- Rows --------------------------------------------------------------------------------------

TZoNodeId TfrmFindReplace::FileNode(qint64 aEditorId) const
{
    // A file row carries its editor's id as node data. Only the top-level rows are looked through,
    // so the cost grows with the number of files and not of lines.
    for (std::uint32_t i = 0; i < FTree->RootNodeCount(); ++i) {
        const TZoNodeId node = FTree->GetNodeByIndex(ZoRootNode, static_cast<int>(i));
        if (static_cast<qint64>(FTree->GetNodeData(node)) == aEditorId)
            return node;
    }
    return ZoNoNode;
}

bool TfrmFindReplace::IsLineNode(TZoNodeId aNode) const
{
    // The tree has two levels: files directly under the root and their lines below them. A node
    // with another parent than the root is therefore a line.
    return aNode != ZoNoNode && FTree->Nodes().Parent(aNode) != ZoRootNode;
}

qint64 TfrmFindReplace::EditorOfNode(TZoNodeId aNode) const
{
    // No row gives 0, which callers pass on as an id that stands for no file.
    if (aNode == ZoNoNode)
        return 0;
    const TZoNodeId fileNode = IsLineNode(aNode) ? FTree->Nodes().Parent(aNode) : aNode;
    Q_ASSERT_X(FTree->Nodes().Parent(fileNode) == ZoRootNode, "FindReplaceForm",
               "a line row without a file row");
    return static_cast<qint64>(FTree->GetNodeData(fileNode));
}

QString TfrmFindReplace::RowHtml(TZoNodeId aNode) const
{
    const TZoFileResults* file = FResults.ByEditorId(EditorOfNode(aNode));
    if (!file)
        return {};
    if (!IsLineNode(aNode)) {
        const QString shown = MinimizeFileName(file->FileNameOrUrl, FTree->fontMetrics(), 350);
        return FindFileRowHtml(shown, file->LineCount());
    }
    const int index = static_cast<int>(FTree->Nodes().Index(aNode));
    // A row can be asked for while its file has fewer lines than before; it is then drawn empty.
    if (index >= file->LineCount())
        return {};
    const TZoFindLine& line = file->Result.Lines[static_cast<std::size_t>(index)];
    const QString preview = FChkPreviewReplace->isChecked() && !FEdtReplace->text().isEmpty()
                                ? FEdtReplace->text()
                                : QString();
    // The first match lands in the row's first half, however long the line before it is.
    const int rowWidth = FTree->viewport()->width() - 2 * FTree->indentation();
    // Half the row's width in average characters, and at least 8. A row of 560 pixels with
    // characters 7 wide gives 560 / 2 / 7 = 40; a row of 60 would give 4 and gets 8.
    const int contextBytes =
        std::max(8, rowWidth / 2 / std::max(1, FTree->fontMetrics().averageCharWidth()));
    // The matches of all lines stand in one array, and a line owns MatchCount of them from
    // FirstMatch on. With FirstMatch 5 and MatchCount 2, the row gets matches 5 and 6.
    return FindLineRowHtml(file->LineText(index),
                           &file->Result.Matches[static_cast<std::size_t>(line.FirstMatch)],
                           line.MatchCount, preview, /*aMaxBytes*/ 600, contextBytes);
}

// ---- Walking the results
// -------------------------------------------------------------------------

void TfrmFindReplace::SelectNextRow(bool aForward)
{
    if (FTree->RootNodeCount() == 0)
        return;
    const TZoNodeId focused = FTree->FocusedNode();
    QModelIndex index;
    // With no focused row, forward starts at the first line of the first file and backward at the
    // last file's row. InitChildren makes sure that the line row exists before it is asked for.
    if (focused == ZoNoNode) {
        const TZoNodeId first = FTree->GetNodeByIndex(ZoRootNode, 0);
        if (aForward) {
            FTree->SetExpanded(first, true);
            FTree->Model().InitChildren(first);
            index = FTree->IndexOf(FTree->GetNodeByIndex(first, 0));
        } else {
            index = FTree->IndexOf(
                FTree->GetNodeByIndex(ZoRootNode, static_cast<int>(FTree->RootNodeCount()) - 1));
        }
    } else {
        const QModelIndex current = FTree->IndexOf(focused);
        // Expanded before indexBelow is asked, so that the row below a file is its first line and
        // not the next file.
        if (aForward && !IsLineNode(focused))
            FTree->SetExpanded(focused, true);
        index = aForward ? FTree->indexBelow(current) : FTree->indexAbove(current);
    }
    // Past either end the focus stays where it is; the walk does not wrap round.
    if (!index.isValid())
        return;
    FTree->ScrollIntoViewAndSelectNode(FTree->NodeAt(index), /*aCenter*/ false);
}

void TfrmFindReplace::TreeChanged(TZoNodeId aNode)
{
    // The actions are refreshed even when no row is left, while an editor is shown only for a real
    // row.
    UpdateReplaceState();
    if (aNode != ZoNoNode)
        ShowRowInEditor(aNode);
}

void TfrmFindReplace::ShowRowInEditor(TZoNodeId aNode)
{
    const qint64 id = EditorOfNode(aNode);
    ICodeEditor* editor = EditorById(id);
    if (!editor)
        return;
    // The editor comes to the front without the focus, so the user can go on walking the list. For
    // a file row this is all that happens.
    if (IWorkSpace* workspace = Workspace())
        workspace->ActivateEditor(editor, /*aFocus*/ false);
    if (!IsLineNode(aNode))
        return;
    const TZoFileResults* file = FResults.ByEditorId(id);
    if (!file)
        return;
    int index = static_cast<int>(FTree->Nodes().Index(aNode));
    if (file->Stale) {
        // Remembered before CurrentResults replaces the list. The -1 for a row past the end equals
        // no 0-based line number, so the search below finds nothing and returns.
        const int lineNo = index < file->LineCount()
                               ? file->Result.Lines[static_cast<std::size_t>(index)].LineNo
                               : -1;
        file = CurrentResults(id);
        if (!file)
            return;
        // The same line, if it still matches, in the list made from the current text.
        const auto& lines = file->Result.Lines;
        const auto hit =
            std::find_if(lines.begin(), lines.end(),
                         [lineNo](const TZoFindLine& aLine) { return aLine.LineNo == lineNo; });
        if (hit == lines.end())
            return;
        index = static_cast<int>(hit - lines.begin());
        const TZoNodeId fileNode = FileNode(id);
        // Installing the fresh results deleted the old line rows, so they are made again before
        // one is selected.
        FTree->Model().InitChildren(fileNode);
        // Keeps this selection from being announced as a change, which would lead through
        // TreeChanged back into this method.
        TZoChangeEventPause pause(*FTree);
        FTree->ScrollIntoViewAndSelectNode(FTree->GetNodeByIndex(fileNode, index),
                                           /*aCenter*/ false);
    }
    if (index >= file->LineCount())
        return;
    const TZoFindLine& line = file->Result.Lines[static_cast<std::size_t>(index)];
    const TZoFindSpan& first = file->Match(index, 0);
    editor->SelectLine(line.LineNo, first.BytePos, first.ByteLen, /*aCenterLineVertically*/ false);
    // Taken only now, since the row may have been selected anew above. The animation starts at its
    // corner in screen coordinates, as the editor is another widget.
    const QRect rowRect = FTree->visualRect(FTree->IndexOf(FTree->FocusedNode()));
    editor->AnimatedShowEditorCursorPosFromPos(FTree->viewport()->mapToGlobal(rowRect.topLeft()),
                                               kFlyToMs);
    // Bound to this window, so the timer does nothing once the window is destroyed; a window
    // hidden meanwhile stays hidden.
    QTimer::singleShot(kShowFocusBackMs, this, [this] {
        if (isVisible())
            activateWindow();
    });
}

// ---- Keeping in step with the editors
// --------------------------------------------------------------

void TfrmFindReplace::OnCodeEditorActivated(const TEventCodeEditorActivated& aEvent)
{
    ICodeEditor* editor = aEvent.Editor();
    if (!editor || !isVisible() || !HasQueryString())
        return;
    const qint64 id = editor->GetEditorId();
    // Runs later, so it takes the id and not the editor pointer, which may be invalid by then.
    ProcQueue::Enqueue(
        [this, id] {
            // Asked before ChooseTexts rebuilds the list. With files 1 and 2 searched, activating
            // 3 adds it and starts a full search, while activating 2 again only renews the list.
            // Walking the results activates editors too and must not restart the search.
            const bool inSearch =
                std::find(FSearchEditors.begin(), FSearchEditors.end(), id) != FSearchEditors.end();
            if (Scope() == efsAllOpenFiles) {
                ChooseTexts();
                if (std::find(FSearchEditors.begin(), FSearchEditors.end(), id) !=
                        FSearchEditors.end() &&
                    !inSearch)
                    FullSearch();
                return;
            }
            // Back in the file that was searched, the offer to search another one no longer
            // applies.
            if (inSearch) {
                CloseMsgPane();
                return;
            }
            // One pane is enough, because its click searches whichever file is active then.
            if (FMsgPane)
                return;
            FMsgPane = ShowMsgPane(
                QStringLiteral("Active file switched, click here to search the new active file."),
                this,
                /*aAnimate*/ true, [this] { FMsgPane.clear(); },
                [this] {
                    // Queued, so the search starts after the pane's own click handler has
                    // returned.
                    ProcQueue::Enqueue([this] { FullSearch(); }, this);
                    CloseMsgPane();
                },
                0, 0);
        },
        this);
}

void TfrmFindReplace::OnCodeEditorBeforeClose(const TEventCodeEditorBeforeClose& aEvent)
{
    ICodeEditor* editor = aEvent.Editor();
    if (!editor)
        return;
    const qint64 id = editor->GetEditorId();
    // The file leaves the list at once and also both id lists, so no later flush searches a closed
    // editor.
    RemoveFileSearchResult(id, /*aRemoveData*/ true);
    std::erase(FSearchEditors, id);
    std::erase(FEditedFiles, id);
    UpdateCaption();
}

void TfrmFindReplace::OnCodeEditorModified(const TEventCodeEditorModified& aEvent)
{
    ICodeEditor* editor = aEvent.Editor();
    if (!editor)
        return;
    const qint64 id = editor->GetEditorId();
    if (std::find(FSearchEditors.begin(), FSearchEditors.end(), id) == FSearchEditors.end())
        return;
    // Marked at once and not in the flush, so a row used before the re-search is renewed through
    // CurrentResults. A file without results is queued as well, since the edit may have made its
    // first match.
    if (TZoFileResults* file = FResults.ByEditorId(id)) {
        file->Stale = true;
        file->FileModified = QDateTime::currentDateTime();
    }
    // Every insert and delete posts this: a burst of them (a replace-all) is one re-search.
    if (std::find(FEditedFiles.begin(), FEditedFiles.end(), id) == FEditedFiles.end())
        FEditedFiles.push_back(id);
    ProcQueue::EnqueueOnce(
        FFlushQueued, [this] { FlushEditedFiles(); }, *this);
}

void TfrmFindReplace::FlushEditedFiles()
{
    // The list is taken over before the loop, so an edit that arrives during it is kept for the
    // next flush. The clear is needed because a moved-from vector has no guaranteed content.
    const std::vector<qint64> edited = std::move(FEditedFiles);
    FEditedFiles.clear();
    for (qint64 id : edited)
        FTasks->Search(id);
}

void TfrmFindReplace::CloseMsgPane()
{
    if (FMsgPane)
        FMsgPane->CloseMsgPane();
    // An empty pointer lets OnCodeEditorActivated offer a pane again.
    FMsgPane.clear();
}
