#pragma once
// The size up to which an editor's text is parsed. A larger text would keep the parse and
// the preview's processing busy for seconds on every keystroke, so its editor parses
// nothing and the preview serves it raw, as the browser would read the file.

#include <cstdint>

inline constexpr std::int64_t MaxParsedSourceBytes = 2097152;

// Whether a text of aByteLen UTF-8 bytes is parsed.
constexpr bool IsParsedSourceSize(std::int64_t aByteLen)
{
    return aByteLen < MaxParsedSourceBytes;
}
