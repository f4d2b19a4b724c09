#include "editors/HtmlMainTagOutline.h"

#include "editors/HtmlEditorFrame.h"
#include "lang/ZoHtmlNode.h"
#include "lang/ZoHtmlNodeList.h"

#include <array>
#include <string_view>

namespace HtmlMainTagOutline {

namespace {

bool IsOneOf(const std::string& aName, std::initializer_list<std::string_view> aNames)
{
    for (const std::string_view name : aNames)
        if (aName == name)
            return true;
    return false;
}

bool IsExternalScript(const TZoHtmlNode& aNode)
{
    return aNode.GetTagName(true) == "script" && !aNode.GetAttrValueByName("src").empty();
}

} // namespace

bool IsMainTag(const TZoHtmlNode& aNode)
{
    if (!aNode.IsHtmlTag() || IsExternalScript(aNode))
        return false;
    const std::string name = aNode.GetTagName(true);
    if (name == "body")
        return true;
    if (!aNode.IsStartTag())
        return false;
    if (IsOneOf(name, {"html", "head", "style", "script"}))
        return true;
    const TZoHtmlNode* parent = aNode.Parent();
    return parent && parent->IsHtmlTag() && parent->GetTagName(true) == "body" &&
           IsOneOf(name, {"div", "header", "article", "section", "p", "ul"});
}

void Install(TfraHtmlEditor& aFrame)
{
    TEditorOutline::TFlatView view;
    view.Roots = [](const TZoTokenList& aModel) {
        std::vector<const TZoToken*> roots;
        for (const TZoToken* token : aModel)
            if (IsMainTag(*static_cast<const TZoHtmlNode*>(token)))
                roots.push_back(token);
        return roots;
    };
    view.Text = [](const TZoToken& aToken) {
        const auto& node = static_cast<const TZoHtmlNode&>(aToken);
        const QString name = QString::fromStdString(node.GetFriendlyTagName());
        return node.IsStartTag() ? QStringLiteral("<%1>").arg(name) : QStringLiteral("</%1>").arg(name);
    };
    view.CaptionFor = [](int aRoots) { return QStringLiteral(" Main Tags (%1)").arg(aRoots); };
    aFrame.Outline().SetFlatView(std::move(view));
    TEditorOutline::TLanguage language;
    language.TokenAtCaret = [&aFrame]() -> const TZoToken* {
        const TZoHtmlNode* node = aFrame.GetCurrentHtmlStartTag(QString());
        for (int depth = 0; node && depth < 99 && !IsMainTag(*node); ++depth)
            node = node->Parent() == node ? nullptr : node->Parent();
        return node;
    };
    language.Pick = [&aFrame](const TZoToken& aToken) {
        return aFrame.LocateHtmlTagInCodeEditor(static_cast<const TZoHtmlNode*>(&aToken), true,
                                                true, -1, 0, false);
    };
    aFrame.Outline().SetLanguage(std::move(language));
}

} // namespace HtmlMainTagOutline
