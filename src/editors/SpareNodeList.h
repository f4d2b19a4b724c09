// The element model an HTML editor replaced, kept for its next parse: a large page's model
// is hundreds of thousands of nodes, and a parse into a list that held one before takes
// its nodes and storage again instead of allocating them. One per editor, shared by the
// editor and its parse tasks; any thread.
#pragma once

#include <memory>
#include <mutex>

class TZoHtmlNodeList;

class TSpareNodeList final : public std::enable_shared_from_this<TSpareNodeList>
{
public:
    // The spare list, emptied, or a new owning list when there is none.
    std::unique_ptr<TZoHtmlNodeList> Take();
    // aList as a model to hand out: when its last holder lets go of it (a worker, for an
    // installed model), it is emptied there and becomes the spare, unless a spare is kept
    // already or this object is gone; then it is freed.
    std::shared_ptr<TZoHtmlNodeList> Share(std::unique_ptr<TZoHtmlNodeList> aList);
    // aList, held by nobody else, emptied to be the spare (or freed when one is kept).
    void GiveBack(std::unique_ptr<TZoHtmlNodeList> aList);

private:

    std::mutex FLock;
    std::unique_ptr<TZoHtmlNodeList> FSpare;
};
