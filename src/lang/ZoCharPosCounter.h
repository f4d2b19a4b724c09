#pragma once
// Turns byte offsets into 1-based code-point positions while a scanner walks forward
// through a text. Scanners only ever need the position at the edges of what they report,
// and those edges move forward, so each call counts only the bytes since the previous
// one, and not even those while they are ASCII.
//
// Counting follows the editor control (see ZoStrUtils.h): every byte that is not a
// continuation byte starts a character, and so does the first byte of the text.

#include "lang/ZoStrUtils.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class TZoCharPosCounter
{
public:
    TZoCharPosCounter() = default;
    explicit TZoCharPosCounter(std::string_view aText) { Reset(aText); }

    void Reset(std::string_view aText)
    {
        FText = aText;
        FByte = 0;
        FStarts = 0;
        FNextHigh = FindHigh(0);
        FAscii = FNextHigh == aText.size();
    }

    // 1-based position of the character that starts at aByteOffset; for the offset just
    // past the end, the number of characters plus 1. Offsets may move backwards too, at
    // the cost of counting the distance again.
    int PosOf(std::size_t aByteOffset)
    {
        if (aByteOffset > FText.size())
            aByteOffset = FText.size();
        if (FAscii)
            return static_cast<int>(aByteOffset) + 1;
        if (aByteOffset >= FByte && aByteOffset <= FNextHigh) {
            FStarts += aByteOffset - FByte; // only ASCII in between: one byte, one character
        } else {
            if (aByteOffset >= FByte)
                FStarts += CountStarts(FByte, aByteOffset);
            else
                FStarts -= CountStarts(aByteOffset, FByte);
            FNextHigh = FindHigh(aByteOffset);
        }
        FByte = aByteOffset;
        return static_cast<int>(FStarts) + 1;
    }

private:
    // Offset of the first byte above 0x7F at or after aFrom; the text's size when none.
    std::size_t FindHigh(std::size_t aFrom) const
    {
        const std::size_t n = FText.size();
        std::size_t i = aFrom;
        for (; i + 8 <= n; i += 8) {
            const uint64_t high = Load8(FText.data() + i) & 0x8080808080808080ULL;
            if (high != 0)
                return i + static_cast<std::size_t>(std::countr_zero(high)) / 8;
        }
        for (; i < n; ++i)
            if (static_cast<unsigned char>(FText[i]) >= 0x80)
                return i;
        return n;
    }

    // Character starts among the bytes [aFrom, aTo).
    std::size_t CountStarts(std::size_t aFrom, std::size_t aTo) const
    {
        std::size_t count = 0;
        if (aFrom == 0 && aTo > 0 && Utf8IsContinuationByte(static_cast<unsigned char>(FText[0])))
            ++count; // the text's first byte starts a character whatever it is
        const char* p = FText.data() + aFrom;
        std::size_t n = aTo - aFrom;
        std::size_t continuations = 0;
        for (; n >= 8; n -= 8, p += 8)
            continuations += ContinuationsIn(Load8(p));
        if (n > 0) {
            // Scanners mostly step a few bytes at a time: one masked word when the text
            // has eight bytes left to read, byte by byte only at its very end.
            if (static_cast<std::size_t>(FText.data() + FText.size() - p) >= 8) {
                continuations += ContinuationsIn(Load8(p) & (~0ULL >> (64 - 8 * n)));
            } else {
                for (; n > 0; --n, ++p)
                    continuations += Utf8IsContinuationByte(static_cast<unsigned char>(*p)) ? 1 : 0;
            }
        }
        return count + (aTo - aFrom) - continuations;
    }

    // The masks above take a word's first bytes as its low ones.
    static_assert(std::endian::native == std::endian::little);

    static uint64_t Load8(const char* aAt)
    {
        uint64_t word;
        std::memcpy(&word, aAt, 8);
        return word;
    }

    // Continuation bytes (10xxxxxx) among the eight bytes of aWord.
    static std::size_t ContinuationsIn(uint64_t aWord)
    {
        const uint64_t cont = aWord & ~(aWord << 1) & 0x8080808080808080ULL;
        // One bit per byte moved to the byte's low end; the multiply sums the bytes into the
        // top one (no popcount instruction on the baseline x86-64).
        return static_cast<std::size_t>(((cont >> 7) * 0x0101010101010101ULL) >> 56);
    }

    std::string_view FText;
    std::size_t FByte = 0;   // the offset the count below belongs to
    std::size_t FStarts = 0; // character starts before FByte
    // No byte above 0x7F lies in [FByte, FNextHigh): steps within that stretch need no
    // counting, which makes mostly-ASCII sheets nearly as cheap as pure ASCII ones.
    std::size_t FNextHigh = 0;
    bool FAscii = true;
};
