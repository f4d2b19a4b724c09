#include "lang/HtmlBodyPatch.h"

#include "lang/CommonTextEnds.h"
#include "lang/DIHtmlNameIds.h"
#include "lang/ZoHtmlNodeList.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

// Why the rules below make a patch exact. The page shows the DOM of the old body; the patch
// sets one element E's innerHTML, which a browser parses as a fragment in E's context: with
// an empty stack of open elements and no open formatting elements. The whole new body would
// be parsed with E's ancestors on the stack and whatever formatting the page left open.
// The two agree when
// - every ancestor of E up to body is an ordinary container (`tkContainer`): no p, li, dd,
//   dt, button, heading, table part, select or formatting element that a start tag inside
//   E could close or reopen by reaching past E; E is such a container too, or a p, heading
//   or li whose content holds no start tag that would close it (`ForbiddenInside`);
// - nothing before E leaves formatting open or the browser's stack unlike ours: every
//   element opened before E is closed by its own end tag, is E's ancestor, or is one whose
//   end tag a browser implies (`tkImplied`) closed by an ancestor whose end tag pops the
//   stack down to itself (`tkCloser`);
// - inside E, in the old text and in the new, every element is closed inside E the same
//   way, no end tag is left without its element (it would close E or an ancestor early), no
//   html, head, body or frameset tag merges into the page's own, and no non-void element
//   is written as "<x/>" outside SVG and MathML (a browser leaves it open).
// E's own end tag then closes E in both readings, and the text outside E is the same.
//
// A run of the body's children between A and B (children of body closed by their own end
// tags, A before the change, B after it) is set with B.insertAdjacentHTML("beforebegin"),
// a fragment parsed in the body's context: an empty stack of open elements below body, no
// open formatting elements. The whole new body reads the run with the stack as A's end tag
// left it. The two agree when every element opened before B, in the old text and in the
// new, is closed by its own end tag or is one whose end tag a browser implies closed by an
// enclosing closer other than body (nothing stays open at A's end tag or after the run),
// the run holds no end tag without its element and nothing merged into the page's own,
// and B is no table (a browser moves misplaced content out of a table to just before it,
// into the run). B then starts on the same stack in both readings, so everything from B
// on reads the same.

namespace {

enum : std::uint8_t {
    // Elements whose start tag only closes an open p, and whose end tag pops the stack down
    // to them after closing the implied ones: a fragment inside one reads as in the page.
    tkContainer = 1,
    // Elements whose end tag a browser implies when an enclosing end tag pops them.
    tkImplied = 2,
    // Elements whose end tag closes the implied ones open inside them and pops down to
    // itself.
    tkCloser = 4,
    // Tags a browser merges into the page's own html, head or body, or lets replace it.
    tkMerging = 8,
    // Start tags that close an open p.
    tkClosesP = 16,
    tkHeading = 32,
    tkListItem = 64,
};

// The kinds by tag-name id; the few names the table does not hold (id 0) by name.
class TTagKinds
{
public:
    static const TTagKinds& Get()
    {
        static const TTagKinds kinds;
        return kinds;
    }
    std::uint8_t Of(std::uint32_t aTagId, std::string_view aName) const
    {
        if (aTagId != 0)
            return aTagId < FKinds.size() ? FKinds[aTagId] : 0;
        std::uint8_t kind = 0;
        for (const auto& [name, nameKind] : FUnknownNames)
            if (name == aName)
                kind |= nameKind;
        return kind;
    }

private:
    TTagKinds()
    {
        Add({"div", "section", "article", "main", "header", "footer", "nav", "aside", "ul",
             "ol", "dl", "blockquote", "figure", "figcaption", "address", "details", "summary",
             "dialog", "fieldset", "hgroup", "menu", "center", "dir", "search"},
            tkContainer | tkCloser);
        Add({"p", "li", "dd", "dt", "option", "optgroup", "rb", "rp", "rt", "rtc", "tr", "td",
             "th", "tbody", "thead", "tfoot", "caption", "colgroup"},
            tkImplied);
        Add({"table", "select", "ruby", "li", "dd", "dt", "td", "th", "tr", "tbody", "thead",
             "tfoot", "caption", "button", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "listing",
             "applet", "marquee", "object", "body", "html"},
            tkCloser);
        Add({"html", "head", "body", "frameset"}, tkMerging);
        Add({"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir",
             "div", "dl", "fieldset", "figcaption", "figure", "footer", "header", "hgroup",
             "main", "menu", "nav", "ol", "p", "search", "section", "summary", "ul", "h1", "h2",
             "h3", "h4", "h5", "h6", "pre", "listing", "form", "li", "dd", "dt", "plaintext",
             "table", "hr", "xmp"},
            tkClosesP);
        Add({"h1", "h2", "h3", "h4", "h5", "h6"}, tkHeading);
        Add({"li"}, tkListItem);
    }
    void Add(std::initializer_list<std::string_view> aNames, std::uint8_t aKind)
    {
        for (const std::string_view name : aNames) {
            const std::uint32_t id = GetHtmlTagNameId(name);
            if (id == 0) {
                FUnknownNames.emplace_back(name, aKind);
                continue;
            }
            if (id >= FKinds.size())
                FKinds.resize(id + 1, 0);
            FKinds[id] |= aKind;
        }
    }
    std::vector<std::uint8_t> FKinds;
    std::vector<std::pair<std::string_view, std::uint8_t>> FUnknownNames;
};

using TFacts = TZoHtmlNodeList::TNodeFacts;

// How a browser may read a piece otherwise than the model does. Pieces are read by index,
// from the list's facts: a walk over a large page's nodes themselves misses the caches.
class TPieceCheck
{
public:
    TPieceCheck(const TZoHtmlNodeList& aList, const std::vector<TFacts>& aFacts)
        : FList(aList), FFacts(aFacts)
    {
    }

    const TFacts& Facts(int aIdx) const { return FFacts[std::size_t(aIdx)]; }
    bool IsHtmlTag(int aIdx) const { return Facts(aIdx).Flags & TZoHtmlNodeList::nfHtmlTag; }
    int EndIdx(int aIdx) const { return Facts(aIdx).EndIdx(aIdx); }
    int StartIdx(int aIdx) const { return Facts(aIdx).StartIdx(aIdx); }

    std::uint8_t Kind(int aIdx) const
    {
        const TFacts& facts = Facts(aIdx);
        // Only names the tag-name table does not hold are read from the node.
        return FKinds.Of(facts.TagId, facts.TagId == 0 && (facts.Flags & TZoHtmlNodeList::nfHasTag)
                                          ? THtmlBodyPatch::TagNameOf(*FList.Nodes(aIdx))
                                          : std::string_view());
    }

    // For what follows the piece: a start tag without its own end tag that a browser may
    // leave open, or "<x/>" that a browser leaves open, or markup the model does not read.
    bool Untidy(int aIdx) const
    {
        const TFacts& facts = Facts(aIdx);
        if (!IsHtmlTag(aIdx))
            return facts.PieceType == ptCustomTag || facts.PieceType == ptSsiTag;
        const TDITagType type = facts.TagType;
        if (type == ttEndTag || (type == ttStartTag && EndIdx(aIdx) >= 0))
            return false;
        if (IsHtmlVoidTagId(facts.TagId))
            return false;
        if (type == ttEmptyElementTag)
            return !InsideForeign(aIdx);
        return !ClosedAsImplied(aIdx);
    }

    // Inside the element a patch replaces, also: an end tag without its element (it would
    // close the element or an ancestor early) and tags merged into the page's own.
    bool BadInside(int aIdx) const
    {
        if (IsHtmlTag(aIdx)) {
            if (Facts(aIdx).TagType == ttEndTag)
                return StartIdx(aIdx) < 0;
            if (Kind(aIdx) & tkMerging)
                return true;
        }
        return Untidy(aIdx);
    }

private:
    bool InsideForeign(int aIdx) const
    {
        // By name: the tag-name table does not hold every foreign element.
        for (int p = Facts(aIdx).Parent; p >= 0; p = Facts(p).Parent)
            if (Facts(p).Flags & TZoHtmlNodeList::nfForeignRoot)
                return true;
        return false;
    }

    // An element whose end tag a browser implies, popped by an enclosing end tag that
    // closes it the same way, or open to the end (then an ancestor of what follows, and
    // judged as such).
    bool ClosedAsImplied(int aIdx) const
    {
        if (!(Kind(aIdx) & tkImplied))
            return false;
        const int p = NearestClosed(Facts(aIdx).Parent);
        return p < 0 || (Kind(p) & tkCloser);
    }

    // The nearest of aIdx and its ancestors that its own end tag closes; -1 for none.
    // Remembered for every piece passed: below a long run of elements left open (a list of
    // "<dt>" and "<dd>" without end tags), each would walk the whole run again.
    int NearestClosed(int aIdx) const
    {
        if (FNearestClosed.empty())
            FNearestClosed.assign(FFacts.size(), NotYetKnown);
        FPath.clear();
        int p = aIdx;
        while (p >= 0 && FNearestClosed[std::size_t(p)] == NotYetKnown) {
            if (EndIdx(p) >= 0) {
                FNearestClosed[std::size_t(p)] = p;
                break;
            }
            FPath.push_back(p);
            p = Facts(p).Parent;
        }
        const int found = p < 0 ? -1 : FNearestClosed[std::size_t(p)];
        for (const int q : FPath)
            FNearestClosed[std::size_t(q)] = found;
        return found;
    }

    static constexpr int NotYetKnown = -2;

    const TZoHtmlNodeList& FList;
    const std::vector<TFacts>& FFacts;
    mutable std::vector<int> FNearestClosed; // by piece index, filled as asked
    mutable std::vector<int> FPath;
    const TTagKinds& FKinds = TTagKinds::Get();
};

// The kinds of start tag that a fragment inside an element of aKind must not hold to read
// as in the page, where they would close that element: none for a container, which holds
// anything; those that close it for p, headings and list items; all (0xFF) for any other
// element, which is never patched.
std::uint8_t ForbiddenInside(std::uint8_t aKind, std::uint32_t aTagId)
{
    if (aKind & tkContainer)
        return 0;
    if (aTagId == GetHtmlTagNameId("p"))
        return tkClosesP;
    if (aKind & tkHeading)
        return tkHeading;
    if (aKind & tkListItem)
        return tkListItem;
    return 0xFF;
}

// Whether a piece of [aFrom, aTo) of aCheck's list is a start tag of aForbidden kinds.
bool HoldsForbidden(const TPieceCheck& aCheck, int aFrom, int aTo, std::uint8_t aForbidden)
{
    if (aForbidden == 0)
        return false;
    for (int j = aFrom; j < aTo; ++j)
        if (aCheck.IsHtmlTag(j) && aCheck.Facts(j).TagType != ttEndTag &&
            (aCheck.Kind(j) & aForbidden))
            return true;
    return false;
}

// E's ancestors up to body, when they are all containers; empty when not.
std::vector<int> ContainerChain(const TPieceCheck& aCheck, int aElement)
{
    std::vector<int> chain;
    for (int p = aCheck.Facts(aElement).Parent; p >= 0; p = aCheck.Facts(p).Parent) {
        chain.push_back(p);
        if (aCheck.Facts(p).TagId == HtmlTagIdBody)
            return chain;
        if (!(aCheck.Kind(p) & tkContainer))
            break;
    }
    return {};
}

// The elements that stand around a change among the body's children in both parses; see the
// comment at the top.
struct TRunOfChildren
{
    int After = -1;       // A's start tag, the same index in both parses
    int AfterEnd = -1;    // A's end tag
    int Before = -1;      // B's start tag in the new parse
    int OldBefore = -1;   // in the old
};

// Whether the body-level piece aIdx leaves an element open after it: a start tag, not void,
// without its own end tag (an implied end tag there is closed only by the body's).
bool OpenAtBodyLevel(const TPieceCheck& aCheck, int aIdx)
{
    if (!aCheck.IsHtmlTag(aIdx))
        return false;
    const TFacts& facts = aCheck.Facts(aIdx);
    if (facts.TagType == ttEndTag || aCheck.EndIdx(aIdx) >= 0 || IsHtmlVoidTagId(facts.TagId))
        return false;
    return true;
}

std::optional<TRunOfChildren> FindRunOfChildren(const TPieceCheck& aCheck,
                                                const TPieceCheck& aOldCheck, int aBody,
                                                int aBodyEnd, const auto& aSpans,
                                                const auto& aOldSpans, int aOldCount, int aCount,
                                                std::size_t aPrefix, std::size_t aNewTail,
                                                std::size_t aOldTail, std::size_t aOldSize,
                                                std::size_t aNewSize)
{
    TRunOfChildren run;
    for (int j = aBody + 1; j < aBodyEnd; ++j) {
        if (aCheck.Facts(j).Parent != aBody)
            continue;
        if (OpenAtBodyLevel(aCheck, j))
            return std::nullopt;
        const bool element = aCheck.IsHtmlTag(j) && aCheck.Facts(j).TagType == ttStartTag &&
                             aCheck.EndIdx(j) >= 0;
        if (!element)
            continue;
        if (aSpans[std::size_t(aCheck.EndIdx(j))].To <= aPrefix) {
            run.After = j;
            run.AfterEnd = aCheck.EndIdx(j);
            continue;
        }
        if (aSpans[std::size_t(j)].From >= aNewTail) {
            run.Before = j;
            break;
        }
    }
    if (run.After < 0 || run.Before < 0)
        return std::nullopt;
    run.OldBefore = aOldCount - (aCount - run.Before);
    const TFacts& after = aCheck.Facts(run.After);
    const TFacts& before = aCheck.Facts(run.Before);
    if (run.AfterEnd >= aOldCount || run.OldBefore <= run.AfterEnd || run.OldBefore >= aOldCount)
        return std::nullopt;
    // A and B are the old parse's own, with the same text before and after.
    if (aOldCheck.Facts(run.After).UID != after.UID || aOldCheck.EndIdx(run.After) != run.AfterEnd ||
        aOldSpans[std::size_t(run.AfterEnd)].To != aSpans[std::size_t(run.AfterEnd)].To ||
        aOldCheck.Facts(run.After).Parent != aBody ||
        aOldCheck.Facts(run.OldBefore).UID != before.UID ||
        aOldCheck.Facts(run.OldBefore).Parent != aBody ||
        aOldSpans[std::size_t(run.OldBefore)].From < aOldTail ||
        aOldSize - aOldSpans[std::size_t(run.OldBefore)].From !=
            aNewSize - aSpans[std::size_t(run.Before)].From)
        return std::nullopt;
    if (!(after.Flags & TZoHtmlNodeList::nfOwnPiece) ||
        !(before.Flags & TZoHtmlNodeList::nfOwnPiece) || before.TagId == GetHtmlTagNameId("table") ||
        (aCheck.Kind(run.Before) & tkMerging) || (aCheck.Kind(run.After) & tkMerging))
        return std::nullopt;
    // The old run, as the new one was checked above and below.
    for (int j = run.AfterEnd + 1; j < run.OldBefore; ++j)
        if (aOldCheck.BadInside(j) ||
            (aOldCheck.Facts(j).Parent == aBody && OpenAtBodyLevel(aOldCheck, j)))
            return std::nullopt;
    for (int j = run.AfterEnd + 1; j < run.Before; ++j)
        if (aCheck.BadInside(j))
            return std::nullopt;
    return run;
}

} // namespace

std::string_view THtmlBodyPatch::TagNameOf(const TZoHtmlNode& aNode)
{
    return aNode.FHasTag ? aNode.StoredTagName() : std::string_view();
}

std::uint32_t THtmlBodyPatch::TagIdOf(const TZoHtmlNode& aNode)
{
    return aNode.FHasTag ? aNode.StoredTagId() : 0;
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
    const int oldCount = aOld.Count();
    const int count = aNew.Count();
    if (aOld.ProcessedSpans.size() != static_cast<std::size_t>(oldCount) ||
        aNew.ProcessedSpans.size() != static_cast<std::size_t>(count) || oldText == newText)
        return std::nullopt;
    const std::size_t prefix = CommonPrefixLength(oldText, newText);
    // Head and tail may overlap ("<a></a>" becoming "<a></a><a></a>"): each is compared on
    // its own. An element's start tag must end in the one and its end tag start in the
    // other, which keeps everything outside its content the same in both texts.
    const std::size_t suffix =
        CommonSuffixLength(oldText, newText, std::min(oldText.size(), newText.size()));
    const std::size_t newTail = newText.size() - suffix;
    const std::size_t oldTail = oldText.size() - suffix;
    const auto& spans = aNew.ProcessedSpans;
    const auto& oldSpans = aOld.ProcessedSpans;
    std::vector<TFacts> factsScratch;
    std::vector<TFacts> oldFactsScratch;
    const TPieceCheck check(aNew, aNew.NodeFacts(factsScratch));
    const TPieceCheck oldCheck(aOld, aOld.NodeFacts(oldFactsScratch));

    // One walk over the new parse up to the element chosen: the elements open where the
    // change starts are the candidates, innermost first as their end tags come.
    std::vector<int> open;       // start tags closed by their own end tag, still open
    std::vector<int> untidy;     // indexes of untidy pieces, ascending
    std::vector<int> badInside;  // indexes of pieces that rule out an element holding them
    std::size_t candidates = 0;  // how many of `open` held the change start
    bool atChange = false;
    for (int i = 0; i < count; ++i) {
        if (!atChange && spans[std::size_t(i)].To > prefix) {
            atChange = true;
            candidates = open.size();
        }
        if (check.Untidy(i))
            untidy.push_back(i);
        if (check.BadInside(i))
            badInside.push_back(i);
        if (!check.IsHtmlTag(i))
            continue;
        const TDITagType type = check.Facts(i).TagType;
        if (type == ttStartTag && check.EndIdx(i) >= 0) {
            open.push_back(i);
            continue;
        }
        const int startOfEnd = check.StartIdx(i);
        if (type != ttEndTag || startOfEnd < 0)
            continue;
        // Elements closed by their own end tag nest: the innermost is on top.
        while (!open.empty() && open.back() != startOfEnd) {
            open.pop_back();
            candidates = std::min(candidates, open.size());
        }
        if (open.empty())
            continue;
        const int start = open.back();
        open.pop_back();
        if (!atChange || open.size() >= candidates)
            continue; // closed before the change, or opened after it started
        candidates = open.size();
        const TFacts& element = check.Facts(start);
        if (element.TagId == HtmlTagIdBody) {
            const std::optional<TRunOfChildren> run = FindRunOfChildren(
                check, oldCheck, start, i, spans, oldSpans, oldCount, count, prefix, newTail,
                oldTail, oldText.size(), newText.size());
            // Nothing before B may be left open but the body itself.
            if (!run || std::any_of(untidy.begin(), untidy.end(), [&](int aIndex) {
                    return aIndex != start && aIndex < run->Before;
                }))
                return std::nullopt;
            THtmlBodyPatch patch;
            patch.BaseSerial = aOld.BodySerial;
            patch.Serial = aNew.BodySerial;
            patch.ElementId = element.UID;
            patch.TagName = std::string(TagNameOf(*aNew.Nodes(start)));
            patch.AfterId = check.Facts(run->After).UID;
            patch.BeforeId = check.Facts(run->Before).UID;
            const std::size_t from = spans[std::size_t(run->AfterEnd)].To;
            patch.InnerHtml =
                std::string(newText.substr(from, spans[std::size_t(run->Before)].From - from));
            return patch;
        }
        if (candidates == 0)
            return std::nullopt;
        if (spans[std::size_t(i)].From < newTail)
            continue; // the change runs past the element's end
        // The old parse read the same pieces before the element and after its end tag.
        const int oldEnd = oldCount - (count - i);
        if (start >= oldCount || oldEnd <= start || oldEnd >= oldCount)
            continue;
        if (oldCheck.Facts(start).UID != element.UID || oldCheck.EndIdx(start) != oldEnd ||
            oldSpans[std::size_t(start)].To != spans[std::size_t(start)].To ||
            oldSpans[std::size_t(oldEnd)].From < oldTail ||
            oldText.size() - oldSpans[std::size_t(oldEnd)].From !=
                newText.size() - spans[std::size_t(i)].From)
            continue;
        const std::uint8_t forbidden = ForbiddenInside(check.Kind(start), element.TagId);
        if (!(element.Flags & TZoHtmlNodeList::nfOwnPiece) || forbidden == 0xFF)
            continue;
        const std::vector<int> chain = ContainerChain(check, start);
        if (chain.empty())
            continue;
        // Before the element, only its own ancestors may be left open. The old parse read
        // the same text there.
        const bool leaks = std::any_of(untidy.begin(), std::lower_bound(untidy.begin(), untidy.end(), start),
                                       [&](int aIndex) {
                                           return std::find(chain.begin(), chain.end(), aIndex) ==
                                                  chain.end();
                                       });
        if (leaks)
            break; // and for every element around it
        // Inside, in the new text and in the old.
        if (std::upper_bound(badInside.begin(), badInside.end(), start) !=
                std::lower_bound(badInside.begin(), badInside.end(), i))
            continue;
        bool oldTidy = true;
        for (int j = start + 1; j < oldEnd && oldTidy; ++j)
            oldTidy = !oldCheck.BadInside(j);
        if (!oldTidy || HoldsForbidden(check, start + 1, i, forbidden) ||
            HoldsForbidden(oldCheck, start + 1, oldEnd, forbidden))
            continue;

        THtmlBodyPatch patch;
        patch.BaseSerial = aOld.BodySerial;
        patch.Serial = aNew.BodySerial;
        patch.ElementId = element.UID;
        patch.TagName = std::string(TagNameOf(*aNew.Nodes(start)));
        const std::size_t from = spans[std::size_t(start)].To;
        patch.InnerHtml = std::string(newText.substr(from, spans[std::size_t(i)].From - from));
        return patch;
    }
    return std::nullopt;
}
