// Answers completion requests the way an editor asks them, for the Node tests that hold
// the program's items against the data's sources and against a peer language service.
// One request per line on standard input, {"lang": "css"|"html", "text": ..., "caret": N}
// with the caret in code points; one reply per line, {"ok": bool, "items": [names]}.
//
//   completion_tool <folder of the completion data>
#include "lang/CodeCompItemsProviders.h"
#include "lang/CodeCompleteIntf.h"
#include "lang/HclCSSTokenList.h"
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::string& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: completion_tool <completion data folder>\n";
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    TCodeCompMgr mgr;
    mgr.RegisterCodeCompProvder(
        std::make_shared<TCssCodeCompItemsProvider>(ReadFile(dir + "code_complete_css.json")));
    mgr.RegisterCodeCompProvder(std::make_shared<THtmlCodeCompItemsProvider>(
        ReadFile(dir + "code_complete_html_elements.json"),
        ReadFile(dir + "code_complete_html_attr_names.json")));
    THtmlCodeCompContextParser htmlContexts;

    std::string line;
    while (std::getline(std::cin, line)) {
        const nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
        if (!request.is_object()) {
            std::cerr << "bad request: " << line << "\n";
            return 2;
        }
        const std::string text = request.value("text", "");
        const int caret = request.value("caret", 0);
        const TCodeCompTextReader reader = MakeCodeCompTextReader(text);
        TCodeCompContext context;
        bool ok = false;
        if (request.value("lang", "") == "css") {
            const auto tokens = TokenizeCss(text, 1);
            ok = ParseCssCodeCompleteContext(*tokens, reader, caret + 1, context);
        } else {
            TZoHtmlNodeList model(true);
            std::string html;
            TMyHtmlParser parser;
            parser.ParseHtml({}, text, html, &model, nullptr, nullptr, nullptr);
            ok = htmlContexts.ParseCodeCompleteContext(context, caret + 1, reader, model);
        }
        nlohmann::json reply{{"ok", ok}, {"items", nlohmann::json::array()}};
        TCodeCompItemList items;
        context.AllowBlankToken = true;
        if (ok && mgr.QueryCodeCompItems(context, nullptr, items, true))
            for (const TCodeCompItem& item : items)
                reply["items"].push_back(item.Name);
        std::cout << reply.dump() << std::endl;
    }
    return 0;
}
