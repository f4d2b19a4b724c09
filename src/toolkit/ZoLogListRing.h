// The lines of a log list, oldest first, in a ring: adding a line to a full ring drops
// the oldest one in O(1) instead of shifting every line. Each line keeps the sequence
// number it was given, so a line can be found again after older ones were dropped.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

enum TLogLevel : std::uint8_t
{
    llNone,
    llError,
    llInfo,
    llWarning,
    llDebug,
    llSuccess,
    llWebLink
};

struct TZoLogLine
{
    TLogLevel Level = llNone;
    qint64 TimeMs = 0; // milliseconds since the epoch, UTC
    QString Text;
};

class TZoLogListRing
{
public:
    explicit TZoLogListRing(std::size_t aCapacity);

    // Drops the oldest lines at once when aCapacity is below the count.
    void SetCapacity(std::size_t aCapacity);
    std::size_t Capacity() const { return FCapacity; }

    // Returns the line's sequence number; a full ring drops its oldest line first.
    std::uint64_t Push(TZoLogLine aLine);
    // Sequence numbers of the lines held: [FirstSeq, EndSeq).
    std::uint64_t FirstSeq() const { return FFirstSeq; }
    std::uint64_t EndSeq() const { return FFirstSeq + FSize; }
    std::size_t Size() const { return FSize; }
    // Null for a line dropped or not yet added.
    const TZoLogLine* Find(std::uint64_t aSeq) const;
    // Forgets every line; sequence numbers go on from where they were.
    void Clear();

private:
    void Grow();

    std::vector<TZoLogLine> FLines; // grows up to FCapacity as lines come
    std::size_t FCapacity;
    std::size_t FHead = 0; // slot of the oldest line
    std::size_t FSize = 0;
    std::uint64_t FFirstSeq = 0;
};
