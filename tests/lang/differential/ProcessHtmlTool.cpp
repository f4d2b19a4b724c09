// Writes the processed HTML of each page it is given, for the differential test that parses
// the raw and the processed text in an HTML5 parser and compares their documents.
//
// Standard input and output carry frames: a 4-byte little-endian length, then that many
// bytes of UTF-8. Two frames out for each frame in, in order: the processed page, and the
// body inner HTML the preview sends on an edit (a lone NUL byte when the page has none). One parser serves every page,
// as one serves an editor's parses one after another.
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

namespace {

bool ReadExactly(std::string& aBytes, std::size_t aCount)
{
    aBytes.resize(aCount);
    return std::fread(aBytes.data(), 1, aCount, stdin) == aCount;
}

void WriteFrame(const std::string& aBytes)
{
    const auto size = static_cast<std::uint32_t>(aBytes.size());
    const unsigned char length[4] = {static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                                     static_cast<unsigned char>(size >> 16),
                                     static_cast<unsigned char>(size >> 24)};
    std::fwrite(length, 1, 4, stdout);
    std::fwrite(aBytes.data(), 1, aBytes.size(), stdout);
}

} // namespace

int main()
{
    try {
        TMyHtmlParser parser;
        TZoHtmlNodeList model;
        std::string header;
        std::string page;
        std::string processed;
        while (ReadExactly(header, 4)) {
            const auto* b = reinterpret_cast<const unsigned char*>(header.data());
            const std::size_t size = b[0] | (b[1] << 8) | (b[2] << 16) | (std::size_t{b[3]} << 24);
            if (!ReadExactly(page, size)) {
                std::fputs("process_html_tool: a frame ends early\n", stderr);
                return 2;
            }
            parser.ParseHtml(std::string(), page, processed, &model);
            WriteFrame(processed);
            // Without one (no body element, or an empty one) the preview loads the page whole.
            WriteFrame(model.ProcessedBodyInnerHtml.empty() ? std::string(1, '\0')
                                                            : model.ProcessedBodyInnerHtml);
        }
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "process_html_tool: %s\n", e.what());
        return 1;
    }
}
