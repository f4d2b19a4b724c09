// The HTML editor's outline: the page's main tags (html, head, body's start and end, style,
// inline script, and the div, header, article, section, p and ul directly inside body),
// flat and in page order, each row the tag as "<div#main>" or "</body>".
#pragma once

#include "editors/EditorOutline.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class IHtmlEditor;
class TZoHtmlNode;
class TZoToken;
class TZoTokenList;

namespace HtmlMainTagOutline {

bool IsMainTag(const TZoHtmlNode& aNode);
// The main tags of aModel (an HTML element model), in page order. Any thread.
std::vector<const TZoToken*> MainTags(const TZoTokenList& aModel);

// The main tags a parse found on its worker, for the outline of the model it made: the walk
// over every piece of a large page is done where the pieces were just made, not on the UI
// thread. Holds the latest parse's only, and never keeps its model alive.
class TPreparedMainTags
{
public:
    // Whether the parses to come are to find them: only while the outline is shown, as a
    // parse that finds them takes that much longer to publish its page.
    void SetWanted(bool aWanted) { FWanted = aWanted; }
    bool IsWanted() const { return FWanted; }
    void Put(const std::shared_ptr<const TZoTokenList>& aModel, std::vector<const TZoToken*> aTags);
    // The tags put for aModel; none when the latest put was for another model.
    std::optional<std::vector<const TZoToken*>> For(const TZoTokenList& aModel) const;

private:
    std::atomic<bool> FWanted = false;
    mutable std::mutex FLock;
    std::weak_ptr<const TZoTokenList> FModel;
    std::vector<const TZoToken*> FTags;
};

// Sets aOutline, an HTML editor's, to list the main tags, taking them from aPrepared when it
// has them. aEditor gives the element at the caret and aPick puts the caret on a picked
// tag; both outlive the outline.
void Install(TEditorOutline& aOutline, const IHtmlEditor& aEditor,
             std::function<bool(const TZoHtmlNode& aTag)> aPick,
             std::shared_ptr<TPreparedMainTags> aPrepared);

} // namespace HtmlMainTagOutline
