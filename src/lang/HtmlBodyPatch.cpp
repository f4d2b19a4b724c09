#include "lang/HtmlBodyPatch.h"

#include "lang/DIHtmlNameIds.h"
#include "lang/ZoHtmlNodeList.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

// Why the rules below make a patch exact. The page shows the DOM of the old body; the patch
// sets one element E's innerHTML, which a browser parses as a fragment in E's context: with
// an empty stack of open elements and no open formatting elements. The whole new body would
// be parsed with E's ancestors on the stack and whatever formatting the page left open.
// The two agree when
// - E and every ancestor up to body is an ordinary container (`Containers`): no p, li, dd,
//   dt, button, heading, table part, select or formatting element that a start tag inside
//   E could close or reopen by reaching past E;
// - nothing before E leaves formatting open or the browser's stack unlike ours: every
//   element opened before E is closed by its own end tag, is E's ancestor, or is one whose
//   end tag a browser implies (`Implied`) closed by an ancestor whose end tag pops the
//   stack down to itself (`Closers`);
// - inside E, in the old text and in the new, every element is closed inside E the same
//   way, no end tag is left without its element (it would close E or an ancestor early), no
//   html, head, body or frameset tag merges into the page's own, and no non-void element
//   is written as "<x/>" outside SVG and MathML (a browser leaves it open).
// E's own end tag then closes E in both readings, and the text outside E is the same.

namespace {

template <typename TNames>
bool IsOneOf(std::string_view aName, const TNames& aNames)
{
    return std::find(std::begin(aNames), std::end(aNames), aName) != std::end(aNames);
}

// Elements whose start tag only closes an open p, and whose end tag pops the stack down
// to them after closing the implied ones: a fragment inside one reads as in the page.
constexpr std::string_view Containers[] = {"div",        "section", "article", "main",   "header", "footer",
                               "nav",        "aside",   "ul",      "ol",     "dl",     "blockquote",
                               "figure",     "figcaption", "address", "details", "summary",
                               "dialog",     "fieldset", "hgroup", "menu",   "center", "dir",
                               "search"};

// Elements whose end tag a browser implies, when an enclosing end tag pops them.
constexpr std::string_view Implied[] = {"p",  "li", "dd", "dt", "option", "optgroup", "rb",    "rp",    "rt",
                            "rtc", "tr", "td", "th", "tbody",  "thead",    "tfoot", "caption",
                            "colgroup"};

// Elements whose end tag closes the implied ones open inside them and pops down to itself.
constexpr std::string_view OtherClosers[] = {"table", "select", "ruby", "li",  "dd",     "dt",      "td",
                                 "th",    "tr",     "tbody", "thead", "tfoot", "caption", "button",
                                 "h1",    "h2",     "h3",   "h4",  "h5",     "h6",      "pre",
                                 "listing", "applet", "marquee", "object", "body", "html"};

bool IsContainer(std::string_view aName)
{
    return IsOneOf(aName, Containers);
}

std::size_t CommonPrefixLength(std::string_view aA, std::string_view aB)
{
    const std::size_t limit = std::min(aA.size(), aB.size());
    std::size_t i = 0;
    while (i + 8 <= limit && std::memcmp(aA.data() + i, aB.data() + i, 8) == 0)
        i += 8;
    while (i < limit && aA[i] == aB[i])
        ++i;
    return i;
}

std::size_t CommonSuffixLength(std::string_view aA, std::string_view aB, std::size_t aLimit)
{
    const char* a = aA.data() + aA.size();
    const char* b = aB.data() + aB.size();
    std::size_t i = 0;
    while (i + 8 <= aLimit && std::memcmp(a - i - 8, b - i - 8, 8) == 0)
        i += 8;
    while (i < aLimit && *(a - i - 1) == *(b - i - 1))
        ++i;
    return i;
}

// One parse's pieces as the patch reads them.
class TPatchModel
{
public:
    struct TElement
    {
        int Start; // node indexes of the start tag and its own end tag
        int End;
    };

    explicit TPatchModel(const TZoHtmlNodeList& aList) : FList(aList)
    {
        const int count = aList.Count();
        std::vector<int> open;
        for (int i = 0; i < count; ++i) {
            if (Untidy(i))
                FUntidy.push_back(i);
            const TZoHtmlNode& node = *aList.Nodes(i);
            if (!node.IsHtmlTag())
                continue;
            const TDITagType type = THtmlBodyPatch::TagTypeOf(node);
            if (type == ttStartTag && node.EndNode()) {
                open.push_back(i);
            } else if (type == ttEndTag && node.StartNode()) {
                // Elements closed by their own end tag nest: the innermost is on top.
                while (!open.empty() && aList.Nodes(open.back()) != node.StartNode())
                    open.pop_back();
                if (open.empty())
                    continue;
                FElements.push_back({open.back(), i});
                open.pop_back();
            }
        }
    }

    const TZoHtmlNodeList& List() const { return FList; }
    const TZoHtmlNode& Node(int aIndex) const { return *FList.Nodes(aIndex); }
    const TZoHtmlNodeList::TProcessedSpan& Span(int aIndex) const
    {
        return FList.ProcessedSpans[static_cast<std::size_t>(aIndex)];
    }
    // Elements closed by their own end tag, innermost first among nested ones.
    const std::vector<TElement>& Elements() const { return FElements; }

    // Whether the browser reads the element's extent and content as this model does.
    bool IsSafe(const TElement& aElement) const
    {
        const TZoHtmlNode& start = Node(aElement.Start);
        if (start.ParentFile() || !IsContainer(THtmlBodyPatch::TagNameOf(start)))
            return false;
        std::vector<const TZoHtmlNode*> chain;
        bool reachesBody = false;
        for (const TZoHtmlNode* p = start.Parent(); p && !reachesBody; p = p->Parent()) {
            const std::string_view name = THtmlBodyPatch::TagNameOf(*p);
            reachesBody = name == "body";
            if (!reachesBody && !IsContainer(name))
                return false;
            chain.push_back(p);
        }
        if (!reachesBody)
            return false;
        for (const int index : FUntidy) {
            if (index >= aElement.Start)
                break;
            // An element left open before E is fine only as one of E's ancestors.
            if (!IsOpenElementOf(index, chain))
                return false;
        }
        for (int i = aElement.Start + 1; i < aElement.End; ++i)
            if (!IsTidyInside(i))
                return false;
        return true;
    }

private:
    std::string_view Name(const TZoHtmlNode& aNode) const { return THtmlBodyPatch::TagNameOf(aNode); }

    bool IsVoid(const TZoHtmlNode& aNode) const { return TZoHtmlNode::IsSelfClosingTag(Name(aNode)); }

    bool InsideForeign(const TZoHtmlNode& aNode) const
    {
        for (const TZoHtmlNode* p = aNode.Parent(); p; p = p->Parent())
            if (Name(*p) == "svg" || Name(*p) == "math")
                return true;
        return false;
    }

    // An element whose end tag a browser implies, popped by an enclosing end tag that
    // closes it the same way.
    bool ClosedAsImplied(const TZoHtmlNode& aNode) const
    {
        if (!IsOneOf(Name(aNode), Implied))
            return false;
        const TZoHtmlNode* p = aNode.Parent();
        while (p && !p->EndNode())
            p = p->Parent();
        if (!p)
            return true; // open to the end: an ancestor of what follows, judged as such
        return IsContainer(Name(*p)) || IsOneOf(Name(*p), OtherClosers);
    }

    // A piece a browser may read otherwise than this model, for what follows it: a start
    // tag without its own end tag, or "<x/>" that a browser leaves open.
    bool Untidy(int aIndex) const
    {
        const TZoHtmlNode& node = Node(aIndex);
        if (node.PieceType() == ptCustomTag || node.PieceType() == ptSsiTag)
            return true;
        if (!node.IsHtmlTag())
            return false;
        const TDITagType type = THtmlBodyPatch::TagTypeOf(node);
        if (type == ttEndTag || IsVoid(node))
            return false;
        if (type == ttEmptyElementTag)
            return !InsideForeign(node);
        return !node.EndNode() && !ClosedAsImplied(node);
    }

    bool IsOpenElementOf(int aIndex, const std::vector<const TZoHtmlNode*>& aChain) const
    {
        const TZoHtmlNode* node = &Node(aIndex);
        return THtmlBodyPatch::TagTypeOf(*node) == ttStartTag &&
               std::find(aChain.begin(), aChain.end(), node) != aChain.end();
    }

    bool IsTidyInside(int aIndex) const
    {
        const TZoHtmlNode& node = Node(aIndex);
        if (node.PieceType() == ptCustomTag || node.PieceType() == ptSsiTag)
            return false;
        if (!node.IsHtmlTag())
            return true;
        const TDITagType type = THtmlBodyPatch::TagTypeOf(node);
        if (type == ttEndTag)
            return node.StartNode() != nullptr;
        constexpr std::string_view Merging[] = {"html", "head", "body", "frameset"};
        if (IsOneOf(Name(node), Merging))
            return false;
        return !Untidy(aIndex);
    }

    const TZoHtmlNodeList& FList;
    std::vector<TElement> FElements;
    std::vector<int> FUntidy; // indexes of untidy pieces, ascending
};

} // namespace

std::string_view THtmlBodyPatch::TagNameOf(const TZoHtmlNode& aNode)
{
    return aNode.FHasTag ? aNode.StoredTagName() : std::string_view();
}

TDITagType THtmlBodyPatch::TagTypeOf(const TZoHtmlNode& aNode)
{
    return aNode.FHasTag ? aNode.FStored.TagType : ttStartTag;
}

std::optional<THtmlBodyPatch> THtmlBodyPatch::Make(const TZoHtmlNodeList& aOld,
                                                   const TZoHtmlNodeList& aNew)
{
    const std::string_view oldText = aOld.ProcessedSourceCode;
    const std::string_view newText = aNew.ProcessedSourceCode;
    if (aOld.ProcessedSpans.size() != static_cast<std::size_t>(aOld.Count()) ||
        aNew.ProcessedSpans.size() != static_cast<std::size_t>(aNew.Count()) || oldText == newText)
        return std::nullopt;
    const std::size_t prefix = CommonPrefixLength(oldText, newText);
    // Head and tail may overlap ("<a></a>" becoming "<a></a><a></a>"): each is compared on
    // its own, and an element's start tag must end in the one and its end tag start in the
    // other, which keeps its content between them.
    const std::size_t suffix =
        CommonSuffixLength(oldText, newText, std::min(oldText.size(), newText.size()));

    // An element holds the change when its start tag ends in the common head and its end
    // tag starts in the common tail.
    const auto holdsChange = [&](const TPatchModel& aModel, std::string_view aText,
                                 const TPatchModel::TElement& aElement) {
        return aModel.Span(aElement.Start).To <= prefix &&
               aModel.Span(aElement.End).From >= aText.size() - suffix;
    };
    const TPatchModel oldModel(aOld);
    const TPatchModel newModel(aNew);
    std::unordered_map<std::int64_t, TPatchModel::TElement> oldHolders;
    for (const TPatchModel::TElement& element : oldModel.Elements())
        if (holdsChange(oldModel, oldText, element))
            oldHolders.emplace(oldModel.Node(element.Start).UID, element);

    for (const TPatchModel::TElement& element : newModel.Elements()) {
        if (!holdsChange(newModel, newText, element))
            continue;
        const TZoHtmlNode& start = newModel.Node(element.Start);
        if (TagNameOf(start) == "body")
            return std::nullopt;
        const auto old = oldHolders.find(start.UID);
        if (old == oldHolders.end())
            continue;
        // The same start tag at the same place, and the same end tag as far from the end.
        if (oldModel.Span(old->second.Start).To != newModel.Span(element.Start).To ||
            oldText.size() - oldModel.Span(old->second.End).From !=
                newText.size() - newModel.Span(element.End).From)
            continue;
        if (!newModel.IsSafe(element) || !oldModel.IsSafe(old->second))
            continue;
        THtmlBodyPatch patch;
        patch.BaseSerial = aOld.BodySerial;
        patch.Serial = aNew.BodySerial;
        patch.ElementId = start.UID;
        patch.TagName = std::string(TagNameOf(start));
        const std::size_t from = newModel.Span(element.Start).To;
        patch.InnerHtml = std::string(newText.substr(from, newModel.Span(element.End).From - from));
        return patch;
    }
    return std::nullopt;
}
