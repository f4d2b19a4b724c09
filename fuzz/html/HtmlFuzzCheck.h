#pragma once
// Property checks shared by the HTML fuzz targets. A failed check aborts, which is what
// libFuzzer and the corpus replay both report.

#include "lang/ZoStrUtils.h"
#include "../FuzzCheck.h"

#include <string_view>
#include <vector>

// 1-based position of every byte offset 0..size, as the editor counts code points.
inline std::vector<int> HtmlFuzzPositions(std::string_view aText)
{
    std::vector<int> positions(aText.size() + 1);
    int chars = 0;
    for (std::size_t i = 0; i <= aText.size(); ++i) {
        positions[i] = chars + 1;
        if (i < aText.size() && (i == 0 || !Utf8IsContinuationByte(static_cast<unsigned char>(aText[i]))))
            ++chars;
    }
    return positions;
}
