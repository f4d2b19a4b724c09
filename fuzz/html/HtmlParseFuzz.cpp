// The whole parse (element model and processed HTML) on any bytes: it must not crash or
// hang; every node lies inside the text, the nodes tile it in order, the links between
// start and end tags agree, and the processed HTML read again yields the same elements
// with the same tessids.

#include "HtmlFuzzCheck.h"

#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"

#include <cstdint>
#include <string>
#include <utility>

namespace {

// Start and empty-element tags as (name, tessid), without the grey markers that stand
// for PHP pieces in the processed HTML.
std::vector<std::pair<std::string, std::int64_t>> Elements(const TZoHtmlNodeList& aModel,
                                                           bool aSkipMarkers)
{
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (TZoToken* token : aModel) {
        auto* node = static_cast<TZoHtmlNode*>(token);
        if (!node->IsHtmlTag() || node->IsHtmlEndTag())
            continue;
        if (aSkipMarkers && node->GetTagName(true) == "span" &&
            node->GetAttrValueByName("tessid") == "-1" &&
            node->GetAttrValueByName("style") == "color:gray")
            continue;
        out.emplace_back(node->GetTagName(true), node->UID);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    TMyHtmlParser parser;
    TZoHtmlNodeList model(true);
    std::string html;
    FUZZ_CHECK(parser.ParseHtml({}, text, html, &model));

    const std::vector<int> positions = HtmlFuzzPositions(text);
    std::size_t byte = 0;
    for (int i = 0; i < model.Count(); ++i) {
        const TZoHtmlNode* node = model.Nodes(i);
        FUZZ_CHECK(node->ByteStart() == byte);
        FUZZ_CHECK(node->ByteEnd() >= node->ByteStart() && node->ByteEnd() <= text.size());
        FUZZ_CHECK(node->PosStart == positions[node->ByteStart()]);
        FUZZ_CHECK(node->PosEnd == positions[node->ByteEnd()]);
        FUZZ_CHECK(1 <= node->PosStart && node->PosEnd <= positions.back());
        FUZZ_CHECK(node->DeepLevel() >= 0);
        if (node->Parent())
            FUZZ_CHECK(node->Parent()->IsStartTag() && node->Parent()->EndNode() != node);
        if (node->StartNode())
            FUZZ_CHECK(node->StartNode()->EndNode() == node && node->IsHtmlEndTag());
        if (node->EndNode())
            FUZZ_CHECK(node->EndNode()->StartNode() == node &&
                            node->EndNode()->GetTagName(true) == node->GetTagName(true));
        FUZZ_CHECK((node->UID > 0) == (node->IsHtmlTag() && !node->IsHtmlEndTag()));
        byte = node->ByteEnd();
    }
    FUZZ_CHECK(byte == text.size());

    TZoHtmlNodeList again(true);
    std::string html2;
    FUZZ_CHECK(parser.ParseHtml({}, html, html2, &again));
    FUZZ_CHECK(Elements(model, false) == Elements(again, true));
    return 0;
}
