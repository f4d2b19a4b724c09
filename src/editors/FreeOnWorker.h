// Lets go of large things on a worker: the model of a large page is hundreds of thousands of
// nodes, and the texts a parse hands over are megabytes each. Freeing them is not the UI
// thread's work.
#pragma once

#include "foundation/ZoTask.h"

#include <QString>

#include <memory>
#include <utility>

template <typename T> void FreeOnWorker(T aHeld)
{
    auto held = std::make_shared<T>(std::move(aHeld));
    TZoTaskPool::Inst().Start(
        TZoTask::Create(QStringLiteral("FreeParseResult"), {}, [held](TZoTask&) { *held = T(); }));
}

// Drops this reference to aHeld on a worker, so that when it was the last one the freeing
// happens there. Asking for the count first would race with a worker dropping another.
template <typename T> void ReleaseInBackground(std::shared_ptr<T> aHeld)
{
    if (aHeld)
        FreeOnWorker(std::move(aHeld));
}
