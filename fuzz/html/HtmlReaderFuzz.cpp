// The HTML piece reader on any bytes, with the first byte choosing its options: it must
// not crash or hang, and its pieces must tile the text in order, positions matching bytes.

#include "HtmlFuzzCheck.h"

#include "lang/DIHtmlParser.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    if (aSize == 0)
        return 0;
    const unsigned flags = aData[0];
    const std::string text(reinterpret_cast<const char*>(aData) + 1, aSize - 1);

    TDIHtmlParser reader;
    reader.EnablePHP = flags & 1;
    reader.EnableSSI = flags & 2;
    reader.EnableCustomTags = flags & 4;
    reader.EnableASP = flags & 8;
    reader.NormalizeWhiteSpace = flags & 16;
    reader.TrimAttribValues = flags & 32;
    reader.EnableComments = !(flags & 64);
    reader.EnableEntities = !(flags & 128);
    reader.SetFullParser();
    reader.SetSourceBuffer(text);

    const std::vector<int> positions = HtmlFuzzPositions(text);
    std::size_t byte = 0;
    std::size_t pieces = 0;
    while (reader.ParseNextPiece()) {
        FUZZ_CHECK(reader.PieceType() != ptUndefined);
        FUZZ_CHECK(reader.StartByte() == byte);
        FUZZ_CHECK(reader.EndByte() >= reader.StartByte() && reader.EndByte() <= text.size());
        // Only the body of a script, style or title element can be empty.
        FUZZ_CHECK(reader.EndByte() > reader.StartByte() || reader.PieceType() == ptScript ||
                        reader.PieceType() == ptStyle || reader.PieceType() == ptTitle);
        FUZZ_CHECK(reader.StartPos() == positions[reader.StartByte()]);
        FUZZ_CHECK(reader.EndPos() == positions[reader.EndByte()]);
        const std::string_view data = reader.DataAsStrW();
        FUZZ_CHECK(data.size() <= 4 * (reader.EndByte() - reader.StartByte()) + 4);
        if (reader.PieceType() == ptHtmlTag)
            FUZZ_CHECK(!reader.HtmlTag().TagName().empty());
        FUZZ_CHECK(reader.StartLine() >= 1 && reader.EndLine() >= reader.StartLine());
        byte = reader.EndByte();
        FUZZ_CHECK(++pieces <= 2 * text.size() + 1);
    }
    FUZZ_CHECK(byte == text.size());
    return 0;
}
