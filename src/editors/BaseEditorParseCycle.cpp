// The parse cycle of the code editor frame: edits start background parse tasks, whose
// results come back to the UI thread as messages and are installed and published there.
#include "editors/BaseEditorFrame.h"

#include "editors/ZoCodeEditor.h"
#include "foundation/ProcQueue.h"
#include "foundation/VaAppEvents.h"
#include "foundation/ZoErrorBoundary.h"
#include "lang/ZoParserCommon.h"
#include "lang/ZoStrUtils.h"

#include <Qsci/qsciscintillabase.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string_view>
#include <utility>

namespace {
constexpr qint64 MaxParsedSourceBytes = 2097152;
const QString RawSourceParam = QStringLiteral("paramRawSourceCode");

// Freed on a worker: the model of a large page is hundreds of thousands of nodes, and the
// texts a parse hands over are megabytes each. Freeing them is not the UI thread's work.
template <typename T> void FreeOnWorker(T aHeld)
{
    auto held = std::make_shared<T>(std::move(aHeld));
    TZoTaskPool::Inst().Start(
        TZoTask::Create(QStringLiteral("FreeParseResult"), {}, [held](TZoTask&) { *held = T(); }));
}

void ReleaseInBackground(std::shared_ptr<TZoTokenList> aList)
{
    // Someone else keeps it alive: dropping this reference frees nothing.
    if (aList && aList.use_count() == 1)
        FreeOnWorker(std::move(aList));
}

// The parse whose body runs on this worker thread, so that the body can hand results back
// without reaching into the frame, which may be going away meanwhile.
thread_local void* tCurrentParserLink = nullptr;
thread_local const TZoTask* tCurrentParserTask = nullptr;
} // namespace

// What a frame's parse tasks reach of it. The frame detaches itself (Frame := nullptr)
// once it is closing; from then on results are dropped here, on the worker.
struct TfraBaseEditor::TParserLink
{
    struct TEvent
    {
        bool Terminated = false;
        TZoTaskPtr Task;
        TParserTaskMessage Message;
    };

    std::mutex Lock;
    std::condition_variable BodiesDone;
    TfraBaseEditor* Frame = nullptr;
    // Task bodies that were let in while the frame was attached and have not returned.
    int RunningBodies = 0;
    // Messages and end notices in the order the tasks sent them.
    std::deque<TEvent> Pending;

    // Caller holds Lock; false when the frame is gone.
    bool Enqueue(TEvent aEvent)
    {
        if (!Frame)
            return false;
        Pending.push_back(std::move(aEvent));
        TfraBaseEditor* frame = Frame;
        PostToReceiver(frame, [frame] { frame->DrainParserLink(); });
        return true;
    }
};

std::shared_ptr<TfraBaseEditor::TParserLink> TfraBaseEditor::NewParserLink()
{
    auto link = std::make_shared<TParserLink>();
    link->Frame = this;
    return link;
}

bool TfraBaseEditor::CheckSourceSize(qint64 aByteLen)
{
    return aByteLen < MaxParsedSourceBytes;
}

const TZoTokenList* TfraBaseEditor::GetParsedAST() const
{
    return FParsedAST.get();
}

qint64 TfraBaseEditor::GetEditorId() const
{
    return FEditorId;
}

void TfraBaseEditor::EditorModified(int aModificationType, int /*aPosition*/, int /*aLength*/)
{
    if ((aModificationType &
         (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)) == 0)
        return;
    // Every change, loading included, makes results of the text before it out of date.
    ++FRevision;
    if (FLoading)
        return;
    FLastModifyTick = MonotonicTickMs();
    SetNeedsParse(true);
    EventBus().Post(TEventCodeEditorModified(this, FFileName));
}

void TfraBaseEditor::SetNeedsParse(bool aValue)
{
    FNeedsParse = aValue;
    if (aValue)
        ScheduleIdleTurn();
}

void TfraBaseEditor::ScheduleIdleTurn()
{
    // However many edits one turn of the event loop brings, they start one parse.
    if (FIdleTurnQueued)
        return;
    FIdleTurnQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FIdleTurnQueued = false;
            RunGuarded(QStringLiteral("parse start"), [this] { IdleTurn(); });
        },
        Qt::QueuedConnection);
}

void TfraBaseEditor::IdleTurn()
{
    if (FClosing || !FNeedsParse)
        return;
    FNeedsParse = false;
    TryStartParserThread(0);
}

void TfraBaseEditor::TryStartParserThread(int aWaitMs)
{
    if (FClosing)
        return;
    // Whatever follows covers the text as it stands: a parse already due would repeat it.
    FNeedsParse = false;
    // Measured before anything is copied: a text too large to parse is not read at all.
    if (!CheckSourceSize(FEditor->GetLength()))
        return;
    QByteArray bytes = FEditor->GetTextBytes();
    if (!HasNonWhitespace(std::string_view(bytes.constData(), size_t(bytes.size())))) {
        ClearParseResults();
        return;
    }
    // The old task is not waited for: it ends when its body notices the token, and its
    // result, older than any that follows, cannot replace a newer one.
    if (FParserTask)
        FParserTask->Cancel();
    FParserTask.reset();

    QVariantMap params;
    params.insert(RawSourceParam, std::move(bytes));
    if (!SetParserTaskParams(params))
        return;

    auto work = [frame = this, link = FParserLink](TZoTask& aTask) {
        {
            std::lock_guard lock(link->Lock);
            if (!link->Frame || aTask.IsCancelled()) {
                link->Enqueue({true, aTask.shared_from_this(), {}});
                return;
            }
            ++link->RunningBodies;
        }
        struct TBodyGuard
        {
            TParserLink& Link;
            TZoTask& Task;
            ~TBodyGuard()
            {
                tCurrentParserLink = nullptr;
                tCurrentParserTask = nullptr;
                std::lock_guard lock(Link.Lock);
                Link.Enqueue({true, Task.shared_from_this(), {}});
                --Link.RunningBodies;
                Link.BodiesDone.notify_all();
            }
        } guard{*link, aTask};
        tCurrentParserLink = link.get();
        tCurrentParserTask = &aTask;
        frame->ParserTaskExecute(aTask);
    };
    TZoTaskPtr task = TZoTask::Create(QStringLiteral("ParserTask"), params, std::move(work));
    FParserTask = task;
    TZoTaskPool::Inst().Start(task);
    if (aWaitMs != 0) {
        task->WaitFor(aWaitMs);
        // The caller wants the result now, not on a later turn.
        DrainParserLink();
    }
}

bool TfraBaseEditor::SetParserTaskParams(QVariantMap& aParams)
{
    aParams.insert(QStringLiteral("paramFileName"), GetFileName());
    aParams.insert(QStringLiteral("paramRemoteURL"), GetRemoteUrl());
    aParams.insert(QStringLiteral("paramEditorUid"), FEditorId);
    aParams.insert(QStringLiteral("paramEditorHashCode"), FHashCode);
    aParams.insert(QStringLiteral("paramRevision"), FRevision);
    return true;
}

QString TfraBaseEditor::RawSourceText(const TZoTask& aTask)
{
    const QByteArray bytes = aTask.Param(RawSourceParam).toByteArray();
    return TzoScintilla::FromSci(bytes.constData(), bytes.size());
}

void TfraBaseEditor::ParserTaskExecute(TZoTask& /*aTask*/)
{
    // Plain text has no model: the task ends without a result.
}

void TfraBaseEditor::SendParserTaskResult(TZoTask& aTask, std::unique_ptr<TZoTokenList> aList,
                                          QString aProcessedContent, QString aProcessedBody)
{
    SendParserTaskMessage(aTask, 2, std::shared_ptr<TZoTokenList>(std::move(aList)),
                          std::move(aProcessedContent), std::move(aProcessedBody));
}

void TfraBaseEditor::SendParserTaskMessage(TZoTask& aTask, int aId,
                                           std::shared_ptr<TZoTokenList> aList,
                                           QString aProcessedContent, QString aProcessedBody)
{
    // Deliberately not through `this`: the frame may be destroyed while the body runs.
    auto* link = static_cast<TParserLink*>(tCurrentParserLink);
    if (!link || tCurrentParserTask != &aTask)
        return;
    TParserLink::TEvent event;
    // Decoded here, not on the UI thread, which publishes it with the processed text.
    QString rawText = aProcessedContent.isEmpty() ? QString() : RawSourceText(aTask);
    event.Message = TParserTaskMessage{aId,
                                       aTask.Params(),
                                       std::move(aList),
                                       std::move(aProcessedContent),
                                       std::move(aProcessedBody),
                                       std::move(rawText)};
    std::lock_guard lock(link->Lock);
    link->Enqueue(std::move(event));
}

void TfraBaseEditor::DrainParserLink()
{
    std::deque<TParserLink::TEvent> events;
    {
        std::lock_guard lock(FParserLink->Lock);
        events.swap(FParserLink->Pending);
    }
    for (TParserLink::TEvent& event : events) {
        if (event.Terminated)
            HandleParserThreadTerminated(*event.Task);
        else if (!FClosing)
            HandleParserThreadMessage(event.Message);
    }
    // The texts of a message that nobody took over.
    if (!events.empty())
        FreeOnWorker(std::move(events));
}

void TfraBaseEditor::StopParserTasks()
{
    StopParserTask();
    // A body let in before the frame detached runs on with the frame's address as its
    // object; it must be gone before the memory is.
    std::unique_lock lock(FParserLink->Lock);
    FParserLink->BodiesDone.wait(lock, [this] { return FParserLink->RunningBodies == 0; });
}

void TfraBaseEditor::StopParserTask()
{
    if (FParserTask)
        FParserTask->Cancel();
    FParserTask.reset();
    std::lock_guard lock(FParserLink->Lock);
    FParserLink->Frame = nullptr;
    FParserLink->Pending.clear();
}

bool TfraBaseEditor::HandleParserThreadMessage(TParserTaskMessage& aMessage)
{
    if (aMessage.Id != 2 || !aMessage.List)
        return false;
    const qint64 revision = aMessage.Params.value(QStringLiteral("paramRevision")).toLongLong();
    // Tasks overlap, and a cancelled one may still deliver: an older text's result must
    // neither replace a newer one nor reach the preview after it.
    if (revision < FInstalledRevision)
        return false;
    // Under the current name: a name taken from the task would move the service's entry
    // back to a file this editor was saved away from meanwhile.
    if (!aMessage.ProcessedContent.isEmpty()) {
        // The registry lets go of the texts these replace: as they are held here too, that
        // frees nothing, and they are freed on a worker instead.
        QString previousRaw = std::exchange(FPublishedRaw, aMessage.RawSourceText);
        QString previousProcessed = std::exchange(FPublishedProcessed, aMessage.ProcessedContent);
        PublishEditorContent(aMessage.RawSourceText, aMessage.ProcessedContent);
        FreeInBackground(std::move(previousRaw), std::move(previousProcessed));
    }
    InstallResult(aMessage.List, revision);
    return true;
}

void TfraBaseEditor::HandleParserThreadTerminated(const TZoTask& aTask)
{
    if (&aTask == FParserTask.get())
        FParserTask.reset();
    if (FClosing || !FParsedAST)
        return;
    TryAutoShowCodeCompletion();
    ProcQueue::Enqueue([this] { RebuildOutline(); }, this);
}

void TfraBaseEditor::FreeInBackground(QString aText, QString aOtherText)
{
    // Small texts cost nothing worth moving.
    constexpr qsizetype LargeChars = 64 * 1024;
    if (aText.size() + aOtherText.size() >= LargeChars)
        FreeOnWorker(std::make_pair(std::move(aText), std::move(aOtherText)));
}

void TfraBaseEditor::InstallParseResult(std::unique_ptr<TZoTokenList> aList)
{
    InstallResult(std::shared_ptr<TZoTokenList>(std::move(aList)), FRevision);
}

void TfraBaseEditor::InstallResult(std::shared_ptr<TZoTokenList> aList, qint64 aRevision)
{
    if (aList)
        aList->SetFileUri(GetFileNameAsUri(true).toStdString());
    ReleaseInBackground(std::exchange(FParsedAST, std::move(aList)));
    FInstalledRevision = aRevision;
}

void TfraBaseEditor::ClearParseResults()
{
    // "No model" is the truth for the current text; results of older texts stay out.
    ReleaseInBackground(std::move(FParsedAST));
    FInstalledRevision = FRevision;
    RebuildOutline();
}
