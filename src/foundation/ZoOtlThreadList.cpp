/*
 * Keeps task handles in order of adding; cancelling only signals them, and entries leave through
 * Remove or RemoveFinished alone.
 */
#include "foundation/ZoOtlThreadList.h"

#include "foundation/ZoFileUtils.h"

#include <algorithm>

void TZoOtlThreadList::Add(const TZoTaskControlPtr& aTask)
{
    // Null is never stored, so the loops below dereference items unchecked.
    if (aTask)
        FItems.push_back(aTask);
}

bool TZoOtlThreadList::Remove(const TZoTaskControlPtr& aTask)
{
    // A task added twice loses only its first entry here.
    const auto it = std::find(FItems.begin(), FItems.end(), aTask);
    if (it == FItems.end())
        return false;
    FItems.erase(it);
    return true;
}

void TZoOtlThreadList::RemoveFinished()
{
    std::erase_if(FItems, [](const TZoTaskControlPtr& t) { return t->IsFinished(); });
}

void TZoOtlThreadList::CancelAllThreads()
{
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        (*it)->Cancel();
}

bool TZoOtlThreadList::CancelThreadByFileNameParamValue(const QString& aParamName,
                                                        const QString& aFileName)
{
    bool cancelled = false;
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        const QVariant value = (*it)->Param(aParamName);
        // SamePath is false for empty paths, so an empty aFileName cancels nothing.
        if (value.isValid() && SamePath(value.toString(), aFileName)) {
            (*it)->Cancel();
            cancelled = true;
        }
    }
    return cancelled;
}
