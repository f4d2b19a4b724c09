/*
 * Stores lines in a vector used as a circle: FHead is the oldest line's slot, and a sequence
 * number's distance from FFirstSeq gives the offset from it.
 */
#include "toolkit/ZoLogListRing.h"

#include <algorithm>

TZoLogListRing::TZoLogListRing(std::size_t aCapacity)
    : FCapacity(std::max<std::size_t>(1, aCapacity))
{}

void TZoLogListRing::Grow()
{
    // Slots are made as lines come, so a small log costs little whatever the limit.
    const std::size_t size = std::min(FCapacity, std::max<std::size_t>(64, FLines.size() * 2));
    std::vector<TZoLogLine> lines;
    lines.reserve(size);
    // Unrolls the circle so the oldest line lands in slot 0, where FHead is reset to.
    for (std::size_t i = 0; i < FSize; ++i)
        lines.push_back(std::move(FLines[(FHead + i) % FLines.size()]));
    lines.resize(size);
    FLines = std::move(lines);
    FHead = 0;
}

std::uint64_t TZoLogListRing::Push(TZoLogLine aLine)
{
    if (FSize == FLines.size() && FLines.size() < FCapacity)
        Grow();
    // The newest line takes the oldest one's slot, and the start moves on by one.
    if (FSize == FCapacity) {
        FLines[FHead] = std::move(aLine);
        FHead = (FHead + 1) % FLines.size();
        ++FFirstSeq;
        return EndSeq() - 1;
    }
    FLines[(FHead + FSize) % FLines.size()] = std::move(aLine);
    ++FSize;
    return EndSeq() - 1;
}

const TZoLogLine* TZoLogListRing::Find(std::uint64_t aSeq) const
{
    if (aSeq < FFirstSeq || aSeq >= EndSeq())
        return nullptr;
    return &FLines[(FHead + (aSeq - FFirstSeq)) % FLines.size()];
}

void TZoLogListRing::SetCapacity(std::size_t aCapacity)
{
    aCapacity = std::max<std::size_t>(1, aCapacity);
    if (aCapacity == FCapacity)
        return;
    const std::size_t keep = std::min(FSize, aCapacity);
    std::vector<TZoLogLine> lines;
    lines.reserve(keep);
    for (std::size_t i = FSize - keep; i < FSize; ++i)
        lines.push_back(std::move(FLines[(FHead + i) % FLines.size()]));
    FFirstSeq += FSize - keep;
    FLines = std::move(lines);
    FHead = 0;
    FSize = keep;
    FCapacity = aCapacity;
}

void TZoLogListRing::Clear()
{
    FFirstSeq = EndSeq();
    // Assigning an empty vector also releases the slots.
    FLines = {};
    FHead = 0;
    FSize = 0;
}
