// How much two texts share at their start and at their end: the part of a page an edit
// left alone, compared a word at a time so that a 1 MB page takes well under a millisecond.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

inline std::size_t CommonPrefixLength(std::string_view aA, std::string_view aB)
{
    const std::size_t limit = std::min(aA.size(), aB.size());
    std::size_t i = 0;
    while (i + 8 <= limit && std::memcmp(aA.data() + i, aB.data() + i, 8) == 0)
        i += 8;
    while (i < limit && aA[i] == aB[i])
        ++i;
    return i;
}

// At most aLimit bytes, which keeps the end from reaching into a shared start.
inline std::size_t CommonSuffixLength(std::string_view aA, std::string_view aB, std::size_t aLimit)
{
    const char* a = aA.data() + aA.size();
    const char* b = aB.data() + aB.size();
    std::size_t i = 0;
    while (i + 8 <= aLimit && std::memcmp(a - i - 8, b - i - 8, 8) == 0)
        i += 8;
    while (i < aLimit && *(a - i - 1) == *(b - i - 1))
        ++i;
    return i;
}
