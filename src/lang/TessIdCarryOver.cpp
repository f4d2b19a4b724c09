#include "lang/TessIdCarryOver.h"

#include "lang/CommonTextEnds.h"
#include "lang/ZoHtmlNodeList.h"

#include <algorithm>

TTessIdCarryOver::TTessIdCarryOver(const TZoHtmlNodeList* aPrevious, std::string_view aText)
    : FPrevious(aPrevious), FNewSize(aText.size())
{
    if (!FPrevious)
        return;
    FFacts = &FPrevious->NodeFacts(FFactsScratch);
    const std::string_view old = FPrevious->OwnSourceText();
    FOldSize = old.size();
    FPrefix = CommonPrefixLength(old, aText);
    // Head and tail may overlap: where "<a><b>" became "<a><c><b>", the head ends inside
    // "<b" and the tail starts before it, and "<b>" is found whole only in the tail. Each
    // tag of the last parse still lends its id once, as Find walks it in order.
    FSuffix = CommonSuffixLength(old, aText, std::min(old.size(), aText.size()));
}

std::int64_t TTessIdCarryOver::Find(std::size_t aStart, std::size_t aEnd)
{
    if (!FPrevious)
        return 0;
    std::size_t oldStart = 0;
    std::size_t oldEnd = 0;
    if (aEnd <= FPrefix) {
        oldStart = aStart;
        oldEnd = aEnd;
    } else if (aStart >= FNewSize - FSuffix) {
        oldStart = aStart - FNewSize + FOldSize;
        oldEnd = aEnd - FNewSize + FOldSize;
    } else {
        return 0;
    }
    const std::vector<TZoHtmlNodeList::TNodeFacts>& facts = *FFacts;
    const int count = static_cast<int>(facts.size());
    // The last parse's own pieces ascend in the list; an included file's pieces stand
    // between them and are passed over.
    while (FCursor < count) {
        const TZoHtmlNodeList::TNodeFacts& node = facts[std::size_t(FCursor)];
        if (!(node.Flags & TZoHtmlNodeList::nfOwnPiece) || node.ByteStart < oldStart) {
            ++FCursor;
            continue;
        }
        if (node.ByteStart > oldStart)
            return 0;
        ++FCursor;
        if (node.ByteEnd == oldEnd && node.UID > 0)
            return node.UID;
        return 0;
    }
    return 0;
}
