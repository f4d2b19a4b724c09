// Writes the processed HTML of each page it is given, for the differential test that parses
// the raw and the processed text in an HTML5 parser and compares their documents.
//
// Standard input and output carry frames: a 4-byte little-endian length, then that many
// bytes of UTF-8. A frame in starts with one byte that says what the text after it is:
//   'p'  a page as it opens;
//   'b'  a page an edit starts from: parsed and kept, nothing written;
//   'e'  an edit of the page parsed last, parsed as an editor parses its next text.
// Four frames out for each 'p' and 'e', in order: the processed page; what the preview
// showing the page before does on the edit: "B" and the body inner HTML it puts in place of
// its body, or "W" and why it loads the page whole instead; the patch the preview tries
// first, when the edit makes one: the element's tessid, NUL, its tag name, NUL, its new
// inner HTML, else empty; and the processed page shown before the edit, which the body or
// the patch goes into, empty when the edit sends neither. One parser serves every page, as one serves an editor's parses one after another.
#include "lang/HtmlBodyPatch.h"
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

bool ReadExactly(std::string& aBytes, std::size_t aCount)
{
    aBytes.resize(aCount);
    return std::fread(aBytes.data(), 1, aCount, stdin) == aCount;
}

void WriteFrame(std::string_view aKind, std::string_view aBytes)
{
    const auto size = static_cast<std::uint32_t>(aKind.size() + aBytes.size());
    const unsigned char length[4] = {
        static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
        static_cast<unsigned char>(size >> 16), static_cast<unsigned char>(size >> 24)};
    std::fwrite(length, 1, 4, stdout);
    for (const std::string_view part : {aKind, aBytes})
        if (!part.empty())
            std::fwrite(part.data(), 1, part.size(), stdout);
}

} // namespace

int main()
{
    try {
        TMyHtmlParser parser;
        // The last parse and the one before, as an editor keeps its installed model.
        TZoHtmlNodeList models[2];
        int last = -1;
        std::string header;
        std::string frame;
        while (ReadExactly(header, 4)) {
            const auto* b = reinterpret_cast<const unsigned char*>(header.data());
            const std::size_t size = b[0] | (b[1] << 8) | (b[2] << 16) | (std::size_t{b[3]} << 24);
            if (size == 0 || !ReadExactly(frame, size)) {
                std::fputs("process_html_tool: a frame ends early\n", stderr);
                return 2;
            }
            const char kind = frame[0];
            if (kind != 'p' && kind != 'b' && kind != 'e') {
                std::fprintf(stderr, "process_html_tool: unknown frame kind '%c'\n", kind);
                return 2;
            }
            const std::string_view page = std::string_view(frame).substr(1);
            const TZoHtmlNodeList* previous = kind == 'e' && last >= 0 ? &models[last] : nullptr;
            TZoHtmlNodeList& model = models[last == 0 ? 1 : 0];
            std::string processed = std::move(model.ProcessedSourceCode);
            parser.ParseHtml(std::string(), page, processed, &model, nullptr, nullptr, nullptr,
                             previous);
            model.ProcessedSourceCode = std::move(processed);
            last = &model == &models[0] ? 0 : 1;
            if (kind == 'b')
                continue;
            WriteFrame({}, model.ProcessedSourceCode);
            const bool headChanged = previous && model.BeforeBodyChangedFrom(*previous);
            if (headChanged)
                WriteFrame("W", "what comes before the body changed");
            else if (!model.BodyFound)
                // No body element: the browser builds one of its own, which only a load shows.
                WriteFrame("W", "no body");
            else
                // An empty body is a body: the page shows it empty.
                WriteFrame("B", model.ProcessedBodyInnerHtml);
            const bool sendsBody = !headChanged && model.BodyFound;
            const std::optional<THtmlBodyPatch> patch =
                previous && sendsBody ? THtmlBodyPatch::Make(*previous, model) : std::nullopt;
            if (patch)
                WriteFrame(std::to_string(patch->ElementId) + '\0' + patch->TagName + '\0' +
                               std::to_string(patch->AfterId) + '\0' +
                               std::to_string(patch->BeforeId) + '\0',
                           patch->InnerHtml);
            else
                WriteFrame({}, {});
            WriteFrame({}, previous && sendsBody ? std::string_view(previous->ProcessedSourceCode)
                                                 : std::string_view());
        }
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "process_html_tool: %s\n", e.what());
        return 1;
    }
}
