/*
 * Runs parses as pool tasks and brings what they make back to the cycle's own thread. Start copies
 * the strategy's parse function and the shared TLink into the task. The task queues its result and
 * then an end notice in TLink::Pending, and each one queued posts a Drain, which calls the
 * handlers. TLink::Lock guards the queue, the back pointer and the body count. Stop clears the
 * back pointer, after which Enqueue drops events, and the destructor then waits for bodies still
 * inside.
 */
#include "editors/EditorParseCycle.h"

#include "editors/FreeOnWorker.h"
#include "editors/ZoScintilla.h"
#include "foundation/ZoNetUtils.h"
#include "lang/ZoParserCommon.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

QString TParseTaskParams::RawSourceText() const
{
    return TzoScintilla::FromSci(paramRawSourceCode.constData(), paramRawSourceCode.size());
}

// What the cycle's tasks reach of it. The cycle detaches itself (Cycle := nullptr) when it
// stops; from then on what the tasks send is dropped on their worker.
struct TEditorParseCycle::TLink
{
    struct TEvent
    {
        bool Ended = false;
        TZoTaskPtr Task;
        TParseResultPtr Result;
    };

    std::mutex Lock;
    std::condition_variable BodiesDone;
    TEditorParseCycle* Cycle = nullptr;
    // Bodies let in while the cycle was attached that have not returned.
    int RunningBodies = 0;
    // Results and end notices in the order the tasks sent them.
    std::deque<TEvent> Pending;

    // Caller holds Lock.
    void Enqueue(TEvent aEvent)
    {
        if (!Cycle)
            return;
        Pending.push_back(std::move(aEvent));
        TEditorParseCycle* cycle = Cycle;
        // Drain takes Lock, which is not recursive, so it must not run inside this call. It
        // empties the whole queue, so a later post may find nothing to do.
        PostToReceiver(cycle, [cycle] { cycle->Drain(); });
    }
};

TEditorParseCycle::TEditorParseCycle(TParseStrategy aStrategy, THandlers aHandlers,
                                     QObject* aParent)
    : QObject(aParent), FStrategy(std::move(aStrategy)), FHandlers(std::move(aHandlers)),
      FLink(std::make_shared<TLink>())
{
    FLink->Cycle = this;
}

TEditorParseCycle::~TEditorParseCycle()
{
    // Stop comes first: it cancels the token, so the wait need not last a whole parse, and
    // detaches the link, so the body's end notice is not posted to a dying object.
    Stop();
    WaitForBodies();
}

void TEditorParseCycle::SetNeedsParse(bool aValue)
{
    FNeedsParse = aValue;
    if (!aValue || FIdleTurnQueued)
        return;
    FIdleTurnQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the handler runs, so a parse marked as owed inside it queues another
            // turn.
            FIdleTurnQueued = false;
            if (FHandlers.IdleTurn)
                FHandlers.IdleTurn();
        },
        Qt::QueuedConnection);
}

TParseResultPtr TEditorParseCycle::Install(TParseResultPtr aResult)
{
    TParseResultPtr replaced = InstallMade(std::move(aResult));
    if (FInstalled && FStrategy.Installed)
        FStrategy.Installed(*FInstalled, replaced.get());
    return replaced;
}

TParseResultPtr TEditorParseCycle::InstallMade(TParseResultPtr aResult)
{
    // Without a result the current revision stands: after a clear at revision 7, a late result of
    // revision 5 counts as older than the installed one.
    FInstalledRevision = aResult ? aResult->Revision : FRevision;
    return std::exchange(FInstalled, std::move(aResult));
}

TParseResultPtr TEditorParseCycle::Clear()
{
    TParseResultPtr replaced = InstallMade(nullptr);
    if (FStrategy.Cleared)
        FStrategy.Cleared();
    return replaced;
}

std::pair<QByteArray, QByteArray> TEditorParseCycle::KeepPublished(QByteArray aRaw,
                                                                   QByteArray aProcessed)
{
    return {std::exchange(FPublishedRaw, std::move(aRaw)),
            std::exchange(FPublishedProcessed, std::move(aProcessed))};
}

void TEditorParseCycle::Start(TParseTaskParams aParams, int aWaitMs)
{
    // Params is asked before the old task is cancelled, so a declined start leaves that task
    // running.
    if (FStopped || (FStrategy.Params && !FStrategy.Params(aParams)))
        return;
    if (FStrategy.PassesPrevious && FInstalled)
        aParams.paramPreviousModel = FInstalled->Model;
    // The old task is not waited for: it ends when its body notices the token.
    if (FTask)
        FTask->Cancel();
    FTask.reset();

    auto work = [body = FStrategy.Parse, link = FLink,
                 params = std::move(aParams)](TZoTask& aTask) {
        {
            std::lock_guard lock(link->Lock);
            // Checked and counted under one lock: once Stop has detached the link no body can be
            // added, and WaitForBodies sees the count only fall.
            if (!link->Cycle || aTask.IsCancelled()) {
                link->Enqueue({true, aTask.shared_from_this(), {}});
                return;
            }
            ++link->RunningBodies;
        }
        // Sends the end notice on every return below. Declared before the other locals, it is
        // destroyed after them: the result is queued by then, and the lock_guard at the end has
        // released Lock, which this destructor takes again.
        struct TBodyGuard
        {
            TLink& Link;
            TZoTask& Task;
            ~TBodyGuard()
            {
                std::lock_guard lock(Link.Lock);
                Link.Enqueue({true, Task.shared_from_this(), {}});
                --Link.RunningBodies;
                Link.BodiesDone.notify_all();
            }
        } guard{*link, aTask};
        if (!body)
            return;
        TParseOutput output = body(params, *aTask.Token());
        if (!output.Model)
            return;
        output.Model->SetFileUri(PathToFileUrl(params.paramFileName, false).toStdString());
        auto result = std::make_shared<TParseResult>();
        result->Revision = params.paramRevision;
        result->FileName = params.paramFileName;
        result->Model = std::move(output.Model);
        // Encoded here, not on the UI thread, which publishes it with the raw text.
        result->ProcessedContent = !output.ProcessedUtf8.isEmpty()
                                       ? std::move(output.ProcessedUtf8)
                                       : output.ProcessedContent.toUtf8();
        if (!result->ProcessedContent.isEmpty())
            result->RawSource = params.paramRawSourceCode;
        result->ProcessedBody = std::move(output.ProcessedBody);
        result->CssTokens = std::move(output.CssTokens);
        std::lock_guard lock(link->Lock);
        link->Enqueue({false, aTask.shared_from_this(), std::move(result)});
    };
    TZoTaskPtr task = TZoTask::Create(QStringLiteral("ParserTask"), {}, std::move(work));
    FTask = task;
    TZoTaskPool::Inst().Start(task);
    if (aWaitMs != 0) {
        // After a timeout the task runs on, and its result comes with the Drain it posts.
        task->WaitFor(aWaitMs);
        // The caller wants the result now, not on a later turn.
        Drain();
    }
}

void TEditorParseCycle::Stop()
{
    FStopped = true;
    if (FTask)
        FTask->Cancel();
    FTask.reset();
    // Declared outside the lock's scope, so that the results are handed off without holding up
    // tasks at Lock.
    std::deque<TLink::TEvent> dropped;
    {
        std::lock_guard lock(FLink->Lock);
        FLink->Cycle = nullptr;
        dropped.swap(FLink->Pending);
    }
    if (!dropped.empty())
        FreeOnWorker(std::move(dropped));
}

void TEditorParseCycle::WaitForBodies()
{
    std::unique_lock lock(FLink->Lock);
    // The wait lets go of Lock, which a body's guard needs to count itself out.
    FLink->BodiesDone.wait(lock, [this] { return FLink->RunningBodies == 0; });
}

void TEditorParseCycle::Drain()
{
    std::deque<TLink::TEvent> events;
    {
        // Handlers run after Lock is released, since one may call Stop, which takes it.
        std::lock_guard lock(FLink->Lock);
        events.swap(FLink->Pending);
    }
    for (TLink::TEvent& event : events) {
        if (FStopped)
            break;
        if (!event.Ended) {
            if (FHandlers.Result)
                FHandlers.Result(event.Result);
            continue;
        }
        // The end of a task already replaced leaves FTask alone, so IsRunning still speaks for the
        // newer one.
        if (event.Task == FTask)
            FTask.reset();
        if (FHandlers.TaskEnded)
            FHandlers.TaskEnded();
    }
    // The texts of results nobody kept.
    if (!events.empty())
        FreeOnWorker(std::move(events));
}
