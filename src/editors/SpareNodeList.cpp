#include "editors/SpareNodeList.h"

#include "lang/ZoHtmlNodeList.h"

#include <utility>

std::unique_ptr<TZoHtmlNodeList> TSpareNodeList::Take()
{
    std::lock_guard lock(FLock);
    if (FSpare)
        return std::move(FSpare);
    return std::make_unique<TZoHtmlNodeList>(true);
}

std::shared_ptr<TZoHtmlNodeList> TSpareNodeList::Share(std::unique_ptr<TZoHtmlNodeList> aList)
{
    return std::shared_ptr<TZoHtmlNodeList>(
        aList.release(), [spare = weak_from_this()](TZoHtmlNodeList* aReleased) {
            std::unique_ptr<TZoHtmlNodeList> released(aReleased);
            if (const std::shared_ptr<TSpareNodeList> keeper = spare.lock())
                keeper->GiveBack(std::move(released));
        });
}

void TSpareNodeList::GiveBack(std::unique_ptr<TZoHtmlNodeList> aList)
{
    {
        std::lock_guard lock(FLock);
        if (FSpare)
            return; // aList is freed, outside the lock
    }
    // Emptied here, on the thread that let go of it, not in the next parse.
    aList->ClearForReuse();
    std::lock_guard lock(FLock);
    if (!FSpare)
        FSpare = std::move(aList);
}
