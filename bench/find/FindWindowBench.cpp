// The find window over 200 open code editors (the corpus of corpus.sh, offscreen): from the
// query to the last row shown, the longest time the UI thread is busy in one go meanwhile,
// the memory the results of a frequent query take, replace all with its undo, and the
// answer for patterns too complex for some line, in the window and for F3.
//   QT_QPA_PLATFORM=offscreen VANTLE_FIND_CORPUS=DIR find_window_bench
#include "browser/FakeWorkSpace.h"
#include "editors/FindReplaceForm.h"
#include "editors/TextEditorFrame.h"
#include "foundation/ProcQueue.h"
#include "toolkit/ZoStringTree.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Each benchmark drives one real find form through its own controls and turns the event loop by
// hand until the form settles. Setup builds the form, the editors and this workspace on first use
// and keeps them for the whole run, so the query, the RegEx box and the editors' texts carry over
// from one benchmark to the next. Each benchmark therefore empties the query and waits with
// RunUntil and Settled before it starts its timer. The form reaches the editors through this
// workspace, which just serves the Editors list.
class TBenchWorkSpace final : public TFakeWorkSpace
{
public:
    // Not owned here: each editor is a child widget of TSetup's Host.
    std::vector<TfraTextEditor*> Editors;

    bool GetAllCodeEditors(QList<ICodeEditor*>& aList) const override
    {
        aList.clear();
        for (TfraTextEditor* editor : Editors)
            aList.append(editor);
        return true;
    }
    ICodeEditor* GetCodeEditorById(qint64 aId) const override
    {
        for (TfraTextEditor* editor : Editors)
            if (editor->GetEditorId() == aId)
                return editor;
        return nullptr;
    }
    int GetCodeEditorCount() const override { return static_cast<int>(Editors.size()); }
};

struct TSetup
{
    QWidget Host;
    TBenchWorkSpace Workspace;
    std::unique_ptr<TfrmFindReplace> Form;
};

TSetup& Setup()
{
    // Runs once, before the first benchmark's loop, so loading is in no timing. The setup is never
    // deleted, which keeps its widgets from being destroyed after main's QApplication has gone.
    static TSetup* setup = [] {
        const char* root = std::getenv("VANTLE_FIND_CORPUS");
        if (!root) {
            std::fprintf(stderr, "VANTLE_FIND_CORPUS is not set (see bench/find/corpus.sh)\n");
            std::exit(2);
        }
        auto* s = new TSetup;
        const QDir dir(QString::fromLocal8Bit(root) + QStringLiteral("/main"));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            // The texts as unsaved editors hold them: 200 files would each watch their folder.
            QFile file(dir.filePath(name));
            file.open(QIODevice::ReadOnly);
            auto* editor = new TfraTextEditor(&s->Host, nullptr, QString());
            // Loading is to leave nothing to undo: BM_ReplaceAllAndUndo calls Undo once per editor
            // and expects to get this text back.
            editor->SetEditorText(QString::fromUtf8(file.readAll()), /*aEmptyUndoBuffer*/ true);
            s->Workspace.Editors.push_back(editor);
        }
        // Needs at least one file in main/, as front() of an empty vector is undefined.
        s->Workspace.SetActiveCodeEditor(s->Workspace.Editors.front());
        // The editors' own work after loading (layouts, deferred fits) is not the search's.
        for (int i = 0; i < 20 || ProcQueue::PendingCount() > 0; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        s->Form = std::make_unique<TfrmFindReplace>(
            nullptr,
            TfrmFindReplace::TServices{[s] { return static_cast<IWorkSpace*>(&s->Workspace); },
                                       [](const QString&) { return true; }});
        s->Form->Show();
        s->Form->OpenFilesButton()->setChecked(true);
        return s;
    }();
    return *setup;
}

// Heap bytes in use: memory the allocator keeps after a free would hide what results take.
double RssMb()
{
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// Runs the event loop until aDone; returns the longest single turn in milliseconds.
template <typename TDone> double RunUntil(TDone aDone)
{
    // Tests aDone before each turn, so a condition that already holds returns 0 without handling
    // an event. There is no WaitForMoreEvents, so an idle turn returns at once and waiting is not
    // counted as busy time. Turns of 3, 17 and 5 ms give 17. There is no timeout.
    double longest = 0;
    QElapsedTimer turn;
    while (!aDone()) {
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, turn.nsecsElapsed() / 1e6);
    }
    return longest;
}

bool Settled(TfrmFindReplace& aForm)
{
    return aForm.IsSearchSettled() && ProcQueue::PendingCount() == 0;
}

// Starts a query and returns without waiting for it. The field is emptied first so that switching
// the RegEx box does not search for the old text, and because QLineEdit signals no change when it
// is given the text it already holds.
void SetQuery(TfrmFindReplace& aForm, const QString& aQuery, bool aRegEx)
{
    aForm.FindEdit()->clear();
    aForm.RegExBox()->setChecked(aRegEx);
    RunUntil([&] { return Settled(aForm); });
    aForm.FindEdit()->setText(aQuery);
}

void BM_GoToLastRow(benchmark::State& aState, const char* aQuery)
{
    TfrmFindReplace& form = *Setup().Form;
    double longest = 0, rssDelta = 0, listed = 0, started = 0;
    for (auto _ : aState) {
        form.FindEdit()->clear();
        RunUntil([&] { return Settled(form); });
        // Taken once the previous results are cleared, so the difference at the end is what this
        // query added.
        const double before = RssMb();
        QElapsedTimer timer;
        timer.start();
        form.FindEdit()->setText(QString::fromUtf8(aQuery));
        // The time setText itself holds the UI thread. RunUntil times only event loop turns, so
        // this part is not in ui_longest_ms.
        started = timer.nsecsElapsed() / 1e6;
        longest = RunUntil([&] { return Settled(form); });
        listed = timer.nsecsElapsed() / 1e6;
        TzoStringTree* tree = form.ResultsTree();
        // Indexes start at 0: with 150 files listed the last is 149. The query must match
        // somewhere.
        const TZoNodeId lastFile =
            tree->GetNodeByIndex(ZoRootNode, static_cast<int>(tree->RootNodeCount()) - 1);
        // Must come before ChildCount below, which is used to find the file's last row.
        tree->Model().InitChildren(lastFile);
        tree->ScrollIntoViewAndSelectNode(
            tree->GetNodeByIndex(lastFile, static_cast<int>(tree->ChildCount(lastFile)) - 1),
            false);
        // Lets the events posted by the scroll, such as its repaint, fall inside the measured
        // time.
        QCoreApplication::processEvents();
        aState.SetIterationTime(timer.nsecsElapsed() / 1e9);
        rssDelta = RssMb() - before;
    }
    // The counters hold the last iteration's values, not an average.
    aState.counters["ui_longest_ms"] = longest;
    aState.counters["heap_added_mb"] = rssDelta;
    aState.counters["all_listed_ms"] = listed;
    aState.counters["start_ms"] = started;
    aState.counters["lines"] = form.Results().MatchingLineCount();
}

void BM_ReplaceAllAndUndo(benchmark::State& aState)
{
    TSetup& setup = Setup();
    TfrmFindReplace& form = *setup.Form;
    std::vector<QByteArray> before;
    for (TfraTextEditor* editor : setup.Workspace.Editors)
        before.push_back(editor->GetTextSnapshot().Utf8);
    int restored = 0;
    for (auto _ : aState) {
        SetQuery(form, QStringLiteral("function"), false);
        RunUntil([&] { return Settled(form); });
        form.ReplaceEdit()->setText(QStringLiteral("fn"));
        QElapsedTimer timer;
        timer.start();
        form.ReplaceAllAction()->trigger();
        // Only the trigger() call is timed; settling and the undo come after.
        aState.SetIterationTime(timer.nsecsElapsed() / 1e9);
        RunUntil([&] { return Settled(form); });
        form.ReplaceEdit()->clear();
        restored = 0;
        for (std::size_t i = 0; i < setup.Workspace.Editors.size(); ++i) {
            setup.Workspace.Editors[i]->Undo();
            // Adds 1 for each editor whose bytes equal the snapshot taken before the loop, so full
            // success equals the number of editors.
            restored += setup.Workspace.Editors[i]->GetTextSnapshot().Utf8 == before[i];
        }
        // The undo changes the texts again; this keeps the work that follows out of the next
        // iteration.
        RunUntil([&] { return Settled(form); });
    }
    aState.counters["files_restored"] = restored;
}

void BM_TooComplexMessage(benchmark::State& aState, const char* aQuery)
{
    TfrmFindReplace& form = *Setup().Form;
    double longest = 0;
    for (auto _ : aState) {
        // Leaves the field empty with RegEx on, so that the setText below is the only thing timed.
        SetQuery(form, QString(), true);
        QElapsedTimer timer;
        timer.start();
        form.FindEdit()->setText(QString::fromUtf8(aQuery));
        // Until the message, or the end of a search that never met a limit.
        longest = RunUntil([&] { return !form.Message().isEmpty() || Settled(form); });
        aState.SetIterationTime(timer.nsecsElapsed() / 1e9);
        aState.counters["said_too_complex"] = !form.Message().isEmpty();
        // Lets the rest of the search finish untimed, while its turns still count: 12 ms before
        // the message and 30 ms after it report 30.
        longest = std::max(longest, RunUntil([&] { return Settled(form); }));
    }
    aState.counters["ui_longest_ms"] = longest;
}

void BM_FindNextTooComplex(benchmark::State& aState, const char* aQuery)
{
    TSetup& setup = Setup();
    TfrmFindReplace& form = *setup.Form;
    SetQuery(form, QString::fromUtf8(aQuery), true);
    // The window's own search must be over, or it would compete with the FindNext calls timed
    // below.
    RunUntil([&] { return Settled(form); });
    const QByteArray text = setup.Workspace.Editors.front()->GetTextSnapshot().Utf8;
    int failed = 0;
    for (auto _ : aState) {
        TfrmFindReplace::TFindNextMatch match;
        // Searches only the first editor's text, so the counter is 1 or 0 for that one file.
        failed = form.FindNext(text, 0, true, match) == TfrmFindReplace::TFindNextOutcome::Failed;
    }
    aState.counters["too_complex"] = failed;
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before Setup makes the first widget.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Registered ahead of the TooComplex ones, which leave the RegEx box checked: BM_GoToLastRow
    // takes the box as it finds it.
    for (const char* query : {"function", "e"})
        benchmark::RegisterBenchmark((std::string("GoToLastRow/") + query).c_str(), BM_GoToLastRow,
                                     query)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReplaceAllFunctionToFnAndUndo", BM_ReplaceAllAndUndo)
        ->UseManualTime()
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
    for (const char* query : {"(a+)+$", "(\\w+\\s?)+$"}) {
        benchmark::RegisterBenchmark((std::string("TooComplexMessage/") + query).c_str(),
                                     BM_TooComplexMessage, query)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        // No manual time here: FindNext returns its answer directly, so the library's own clock
        // and iteration count serve.
        benchmark::RegisterBenchmark((std::string("FindNext/") + query).c_str(),
                                     BM_FindNextTooComplex, query)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
