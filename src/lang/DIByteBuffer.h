#pragma once
// A growing byte buffer for output written a few bytes at a time: room is made once and
// filled through a pointer. Its memory is kept when it is emptied and is never cleared, so
// that a writer refilled on every parse neither allocates nor touches memory it does not
// write, in steady state.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

class TDIByteBuffer
{
public:
    std::size_t Size() const { return FLength; }
    std::string_view View() const { return std::string_view(FData.get(), FLength); }
    std::string_view View(std::size_t aOffset, std::size_t aLength) const
    {
        return std::string_view(FData.get() + aOffset, aLength);
    }
    char LastChar() const { return FLength ? FData[FLength - 1] : '\0'; }
    void Clear() { FLength = 0; }

    // Room for aBytes more bytes; the pointer is valid until the next call. Commit what
    // was written with Advance.
    char* Room(std::size_t aBytes)
    {
        if (FCapacity - FLength < aBytes)
            Grow(aBytes);
        return FData.get() + FLength;
    }
    void Advance(std::size_t aBytes) { FLength += aBytes; }
    void Put(std::string_view aText)
    {
        CopyBytes(Room(aText.size()), aText.data(), aText.size());
        FLength += aText.size();
    }

    // Names and values are mostly a few bytes long: copied with fixed-size moves rather
    // than a call to memcpy.
    static void CopyBytes(char* aTo, const char* aFrom, std::size_t aCount)
    {
        if (aCount >= 8 && aCount <= 16) {
            std::uint64_t head;
            std::uint64_t tail;
            std::memcpy(&head, aFrom, 8);
            std::memcpy(&tail, aFrom + aCount - 8, 8);
            std::memcpy(aTo, &head, 8);
            std::memcpy(aTo + aCount - 8, &tail, 8);
        } else if (aCount >= 4 && aCount < 8) {
            std::uint32_t head;
            std::uint32_t tail;
            std::memcpy(&head, aFrom, 4);
            std::memcpy(&tail, aFrom + aCount - 4, 4);
            std::memcpy(aTo, &head, 4);
            std::memcpy(aTo + aCount - 4, &tail, 4);
        } else if (aCount < 4) {
            for (std::size_t i = 0; i < aCount; ++i)
                aTo[i] = aFrom[i];
        } else {
            std::memcpy(aTo, aFrom, aCount);
        }
    }

private:
    void Grow(std::size_t aBytes)
    {
        const std::size_t capacity = std::max({FLength + aBytes, 2 * FCapacity, std::size_t{4096}});
        // for_overwrite: the new memory is not cleared, only written.
        std::unique_ptr<char[]> data = std::make_unique_for_overwrite<char[]>(capacity);
        if (FLength)
            std::memcpy(data.get(), FData.get(), FLength);
        FData = std::move(data);
        FCapacity = capacity;
    }

    std::unique_ptr<char[]> FData;
    std::size_t FCapacity = 0;
    std::size_t FLength = 0;
};
