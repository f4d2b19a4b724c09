#include "editors/FindTasks.h"

#include "foundation/ZoTask.h"

TZoFindTasks::TZoFindTasks(QObject* aParent, TMakeRequest aMakeRequest, TOnResult aOnResult)
    : QObject(aParent), FMakeRequest(std::move(aMakeRequest)), FOnResult(std::move(aOnResult))
{}

TZoFindTasks::~TZoFindTasks()
{
    FRunning.CancelAllThreads();
    for (const TZoTaskControlPtr& task : FRunning.Items())
        task->WaitFor(-1);
}

void TZoFindTasks::NewGeneration(TZoFindPatternPtr aPattern)
{
    CancelAll();
    FPattern = std::move(aPattern);
}

void TZoFindTasks::CancelAll()
{
    FRunning.CancelAllThreads();
    FRunningByEditor.clear();
    FWaiting.clear();
    ++FGeneration;
}

void TZoFindTasks::Search(qint64 aEditorId)
{
    if (!FPattern)
        return;
    if (const auto running = FRunningByEditor.find(aEditorId); running != FRunningByEditor.end()) {
        // Its text changed under it: one more search, of the text as it stands once it ends.
        running->second->Cancel();
        FWaiting[aEditorId] = true;
        return;
    }
    if (std::optional<TRequest> request = FMakeRequest(aEditorId))
        StartTask(std::move(*request));
}

void TZoFindTasks::StartTask(TRequest aRequest)
{
    const quint64 generation = FGeneration;
    const qint64 editorId = aRequest.EditorId;
    QVariantMap params;
    params.insert(QStringLiteral("TextFileName"), aRequest.FileNameOrUrl);
    auto task = TZoTask::Create(
        QStringLiteral("find"), params,
        [this, pattern = FPattern, request = std::move(aRequest), generation](TZoTask& aTask) {
            TZoFileResultsPtr results = std::make_shared<TZoFileResults>();
            try {
                results->EditorId = request.EditorId;
                results->FileNameOrUrl = request.FileNameOrUrl;
                results->Revision = request.Snapshot.Revision;
                results->Text = request.Snapshot.Utf8;
                results->Result = FindInText(*pattern, results->TextView(), aTask.Token().get());
                results->FileSearchedTime = QDateTime::currentDateTime();
            } catch (...) {
                results.reset(); // nothing to show; the end is still reported below
            }
            // The destructor waits for running tasks, so this object is alive here.
            PostToReceiver(this, [this, self = TZoTaskControlPtr(aTask.shared_from_this()),
                                  editorId = request.EditorId, generation, results,
                                  order = request.Order] {
                TaskEnded(self, editorId, generation, results, order);
            });
        });
    FRunning.Add(task);
    FRunningByEditor[editorId] = task;
    TZoTaskPool::Inst().Start(task);
}

void TZoFindTasks::TaskEnded(const TZoTaskControlPtr& aTask, qint64 aEditorId, quint64 aGeneration,
                             TZoFileResultsPtr aResults, int aOrder)
{
    FRunning.Remove(aTask);
    if (const auto running = FRunningByEditor.find(aEditorId);
        running != FRunningByEditor.end() && running->second == aTask)
        FRunningByEditor.erase(running);
    if (aGeneration == FGeneration) {
        // A result of a text that changed while it was searched is dropped: the search of the
        // text as it stands now follows at once.
        const bool changedMeanwhile = FWaiting.erase(aEditorId) > 0;
        if (changedMeanwhile)
            Search(aEditorId);
        else if (aResults && aResults->Result.Status != TZoFindStatus::Cancelled)
            FOnResult(std::move(aResults), aOrder);
    }
    if (IsIdle() && OnIdle)
        OnIdle();
}
