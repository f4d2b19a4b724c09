#pragma once
// A growing byte buffer for output written a few bytes at a time: room is made once and
// filled through a pointer. Its memory is kept when it is emptied and is cleared only when
// it grows, so that a writer refilled on every parse neither allocates nor touches memory
// it does not write, in steady state. The memory is a std::string's, whose size runs a
// step ahead of what is written, so that what was written can be handed over without a
// copy.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class TDIByteBuffer
{
public:
    std::size_t Size() const { return FLength; }
    std::string_view View() const { return std::string_view(FData.data(), FLength); }
    std::string_view View(std::size_t aOffset, std::size_t aLength) const
    {
        return std::string_view(FData.data() + aOffset, aLength);
    }
    char LastChar() const { return FLength ? FData[FLength - 1] : '\0'; }
    void Clear() { FLength = 0; }

    // Room for at least aBytes in all, made at once rather than by doubling.
    void Reserve(std::size_t aBytes)
    {
        if (aBytes > FData.capacity()) {
            FData.resize(FLength);
            FData.reserve(aBytes);
        }
    }
    // Hands what was written over to aText, and takes aText's memory for what is written
    // next: a text refilled on every parse then trades places with the buffer instead of
    // being copied into.
    void SwapOut(std::string& aText)
    {
        FData.resize(FLength);
        FData.swap(aText);
        FLength = 0;
    }

    // Room for aBytes more bytes; the pointer is valid until the next call. Commit what
    // was written with Advance.
    [[gnu::always_inline]] char* Room(std::size_t aBytes)
    {
        if (FData.size() - FLength < aBytes)
            Grow(aBytes);
        return FData.data() + FLength;
    }
    void Advance(std::size_t aBytes) { FLength += aBytes; }
    // Bytes already made room for and advanced over, to be filled later.
    char* At(std::size_t aOffset) { return FData.data() + aOffset; }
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
    // Out of line: it runs once in many calls of Room, which stays small enough to inline.
    [[gnu::noinline]] void Grow(std::size_t aBytes)
    {
        const std::size_t need = FLength + aBytes;
        if (need > FData.capacity()) {
            // Only what was written moves; the rest of the old memory holds nothing.
            FData.resize(FLength);
            FData.reserve(std::max({need, 2 * FData.capacity(), std::size_t{4096}}));
        }
        // The string clears what it adds: it is made to cover only a step ahead of what is
        // written, so that the clearing goes to memory about to be written anyway.
        FData.resize(std::min(FData.capacity(), std::max(need, FLength + GrowStep)));
    }

    static constexpr std::size_t GrowStep = 64 * 1024;
    std::string FData;
    std::size_t FLength = 0;
};
