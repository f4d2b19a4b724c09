// The running background tasks of one owner (find and replace keeps its searches here),
// cancelled all at once or by the file a task works on. Used by its owner's thread only;
// the owner adds and removes the tasks.
#pragma once

#include "foundation/ZoTask.h"

#include <vector>

class TZoOtlThreadList
{
public:
    void Add(const TZoTaskControlPtr& aTask);
    // False when the task is not in the list.
    bool Remove(const TZoTaskControlPtr& aTask);
    // Drops the tasks whose work has returned.
    void RemoveFinished();
    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    const std::vector<TZoTaskControlPtr>& Items() const { return FItems; }

    // Signals every task's token, last to first; the tasks stay in the list.
    void CancelAllThreads();
    // Signals the token of every task, last to first, whose parameter aParamName names the
    // same path as aFileName (paths compare exactly, as everywhere in the program); true
    // when at least one was signalled.
    bool CancelThreadByFileNameParamValue(const QString& aParamName, const QString& aFileName);

private:
    std::vector<TZoTaskControlPtr> FItems;
};
