#include "foundation/ProcQueue.h"

#include "foundation/ZoErrorBoundary.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <deque>
#include <memory>

namespace {

const QEvent::Type RunNextEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct TQueueEntry
{
    std::function<void()> Proc;
    QPointer<QObject> Owner;
    bool HasOwner = false;
};

// Lives on its thread; one posted event per entry, so entries keep their order and each
// gets a turn of its own.
class TProcQueueReceiver final : public QObject
{
public:
    void Add(TQueueEntry aEntry)
    {
        FQueue.push_back(std::move(aEntry));
        QCoreApplication::postEvent(this, new QEvent(RunNextEvent));
    }

    int Count() const { return static_cast<int>(FQueue.size()); }

protected:
    bool event(QEvent* aEvent) override
    {
        if (aEvent->type() != RunNextEvent)
            return QObject::event(aEvent);
        // Entries whose owner died are dropped; the turn then goes to the next live one,
        // and a later surplus event finds the queue empty.
        while (!FQueue.empty()) {
            TQueueEntry entry = std::move(FQueue.front());
            FQueue.pop_front();
            if (entry.HasOwner && !entry.Owner)
                continue;
            RunGuarded(QStringLiteral("queued procedure"), entry.Proc);
            break;
        }
        return true;
    }

private:
    std::deque<TQueueEntry> FQueue;
};

TProcQueueReceiver& ThreadQueue()
{
    // Made on the thread's first Enqueue and freed with the thread; what is still queued
    // then is dropped without running.
    thread_local std::unique_ptr<TProcQueueReceiver> receiver = std::make_unique<TProcQueueReceiver>();
    return *receiver;
}

} // namespace

void ProcQueue::Enqueue(std::function<void()> aProc, QObject* aOwner)
{
    if (!aProc)
        return;
    TQueueEntry entry;
    entry.Proc = std::move(aProc);
    entry.Owner = aOwner;
    entry.HasOwner = aOwner != nullptr;
    ThreadQueue().Add(std::move(entry));
}

void ProcQueue::EnqueueOnce(bool& aQueued, std::function<void()> aProc, QObject& aOwner)
{
    if (aQueued || !aProc)
        return;
    aQueued = true;
    Enqueue(
        [&aQueued, proc = std::move(aProc)] {
            aQueued = false;
            proc();
        },
        &aOwner);
}

int ProcQueue::PendingCount()
{
    return ThreadQueue().Count();
}
