/*
 * Picks the main tags out of an HTML element model and feeds them to the outline as a flat list. A
 * parse can leave its list in TPreparedMainTags through Put; when the outline asks for its roots,
 * that list is used if it belongs to the very model shown, and otherwise the model is walked
 * again. The same test for a main tag also decides which row stands for the caret, so list and
 * caret cannot disagree on what a row is.
 */
#include "editors/HtmlMainTagOutline.h"

#include "interfaces/IHtmlEditor.h"
#include "lang/DIHtmlNameIds.h"
#include "lang/ZoHtmlNode.h"
#include "lang/ZoHtmlNodeList.h"

#include <cstdint>

namespace HtmlMainTagOutline {

namespace {

// The tag-name table's ids of the main tags' names.
struct TMainTagIds
{
    std::uint32_t Html = GetHtmlTagNameId("html");
    std::uint32_t Div = GetHtmlTagNameId("div");
    std::uint32_t Header = GetHtmlTagNameId("header");
    std::uint32_t Article = GetHtmlTagNameId("article");
    std::uint32_t Section = GetHtmlTagNameId("section");
    std::uint32_t P = GetHtmlTagNameId("p");
    std::uint32_t Ul = GetHtmlTagNameId("ul");
};

const TMainTagIds& MainTagIds()
{
    // Looked up once, on first use; the initialisation of a local static is thread-safe, which
    // matters as a worker and the UI thread may both get here first.
    static const TMainTagIds ids;
    return ids;
}

} // namespace

// Every piece of the page passes here on each rebuild: names are compared by their ids, so
// that no tag object is built for the many tags that are not listed.
bool IsMainTag(const TZoHtmlNode& aNode)
{
    if (!aNode.IsHtmlTag())
        return false;
    const std::uint32_t id = aNode.GetTagId();
    // Tested before the tag type, so that both <body> and </body> are listed; the other names
    // count as start tags only.
    if (id == HtmlTagIdBody)
        return true;
    if (aNode.GetTagType() != ttStartTag)
        return false;
    const TMainTagIds& ids = MainTagIds();
    if (id == ids.Html || id == HtmlTagIdHead || id == HtmlTagIdStyle)
        return true;
    if (id == HtmlTagIdScript)
        return !aNode.IsExternalScriptTag();
    // The remaining names count only directly inside body: a div within another div is left out.
    const TZoHtmlNode* parent = aNode.Parent();
    return parent && parent->IsHtmlTag() && parent->GetTagId() == HtmlTagIdBody &&
           (id == ids.Div || id == ids.Header || id == ids.Article || id == ids.Section ||
            id == ids.P || id == ids.Ul);
}

std::vector<const TZoToken*> MainTags(const TZoTokenList& aModel)
{
    std::vector<const TZoToken*> tags;
    for (const TZoToken* token : aModel)
        if (IsMainTag(*static_cast<const TZoHtmlNode*>(token)))
            tags.push_back(token);
    return tags;
}

void TPreparedMainTags::Put(const std::shared_ptr<const TZoTokenList>& aModel,
                            std::vector<const TZoToken*> aTags)
{
    // Model and tags change under one lock, so that For cannot pair one parse's tags with
    // another's model.
    std::lock_guard lock(FLock);
    FModel = aModel;
    FTags = std::move(aTags);
}

std::optional<std::vector<const TZoToken*>> TPreparedMainTags::For(const TZoTokenList& aModel) const
{
    // The list is copied out under the lock, so a later Put cannot change it; its pointers are
    // good only while aModel lives.
    std::lock_guard lock(FLock);
    // A model that has gone may have left its address to a newer one: only a live one counts.
    if (const std::shared_ptr<const TZoTokenList> model = FModel.lock(); model.get() == &aModel)
        return FTags;
    return std::nullopt;
}

void Install(TEditorOutline& aOutline, const IHtmlEditor& aEditor,
             std::function<bool(const TZoHtmlNode& aTag)> aPick,
             std::shared_ptr<TPreparedMainTags> aPrepared)
{
    TEditorOutline::TFlatView view;
    // The lambda shares ownership of the prepared tags; with a null aPrepared each call walks the
    // model.
    view.Roots = [prepared = std::move(aPrepared)](const TZoTokenList& aModel) {
        if (prepared)
            if (std::optional<std::vector<const TZoToken*>> tags = prepared->For(aModel))
                return std::move(*tags);
        return MainTags(aModel);
    };
    view.Text = [](const TZoToken& aToken) {
        const auto& node = static_cast<const TZoHtmlNode&>(aToken);
        const QString name = QString::fromStdString(node.GetFriendlyTagName());
        return node.IsStartTag() ? QStringLiteral("<%1>").arg(name) : QStringLiteral("</%1>").arg(name);
    };
    view.CaptionFor = [](int aRoots) { return QStringLiteral(" Main Tags (%1)").arg(aRoots); };
    aOutline.SetFlatView(std::move(view));
    TEditorOutline::TLanguage language;
    language.TokenAtCaret = [&aEditor]() -> const TZoToken* {
        const TZoHtmlNode* node = aEditor.GetCurrentHtmlStartTag(QString());
        // Climbs to the nearest listed tag: from a span in a p in a div directly inside body, the
        // p is passed over and the div is returned. A node that is its own parent ends the climb
        // with nullptr.
        for (int depth = 0; node && depth < 99 && !IsMainTag(*node); ++depth)
            node = node->Parent() == node ? nullptr : node->Parent();
        return node;
    };
    // The outline's rows are the page's tags.
    language.Pick = [pick = std::move(aPick)](const TZoToken& aToken) {
        return pick(static_cast<const TZoHtmlNode&>(aToken));
    };
    aOutline.SetLanguage(std::move(language));
}

} // namespace HtmlMainTagOutline
