/*
 * Represents one piece of a parsed page and answers questions about its text and tag. Content()
 * and BuiltTag() have the parent TZoHtmlNodeList build the string and the tag object from stored
 * data on first use, under a lock. AssignValues gives a copy finished objects instead, so it can
 * do without the list. ResetForReuse blanks a node but keeps its allocations, and NewCssRuleList
 * and AddChildText pick up the lists it set aside.
 */
#include "lang/ZoHtmlNode.h"

#include "lang/DIHtmlNameIds.h"
#include "lang/ZoCssRuleList.h"
#include "lang/ZoHtmlNodeList.h"
#include "lang/ZoStrUtils.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace {

bool IsOneOf(std::string_view aName, std::initializer_list<std::string_view> aNames)
{
    for (const std::string_view name : aNames)
        if (ZoSameText(aName, name))
            return true;
    return false;
}

} // namespace

TZoHtmlNode::TZoHtmlNode(TZoTokenList* aParentList) : TZoToken(aParentList) {}

TZoHtmlNode::~TZoHtmlNode() = default;

std::unique_ptr<TZoToken> TZoHtmlNode::NewInstance() const
{
    return std::make_unique<TZoHtmlNode>();
}

void TZoHtmlNode::AssignValues(const TZoToken& aSrc, bool aAssignObjRef)
{
    TZoToken::AssignValues(aSrc, aAssignObjRef);
    const auto* src = dynamic_cast<const TZoHtmlNode*>(&aSrc);
    if (!src)
        return;
    // Content() builds the source's text if need be. An empty text allocates no string here, yet
    // still overwrites one the target already has.
    if (const std::string& content = src->Content(); !content.empty() || FContent)
        EnsureContentObject() = content;
    // Without this mark Content() could ask the parent list to build from FStoredContent, which
    // this method does not assign.
    FContentBuilt = true;
    FDeepLevel = src->FDeepLevel;
    FHasTag = src->FHasTag;
    if (src->FHasTag) {
        // A copy holds its own tag object: it may outlive the source's list.
        EnsureTagObject().AssignDITag(src->BuiltTag());
        FTagBuilt = true;
    }
    if (src->FRare)
        Rare().PhpIncludedFileName = src->FRare->PhpIncludedFileName;
    FPieceType = src->FPieceType;
    FByteStart = src->FByteStart;
    FByteEnd = src->FByteEnd;
    // The rule list is shared with the source, not duplicated, which is why NewCssRuleList tests
    // the use count before it reuses one.
    if (aAssignObjRef && src->FRare)
        Rare().CssRuleList = src->FRare->CssRuleList;
}

TDIHtmlTag& TZoHtmlNode::EnsureTagObject() const
{
    if (!FDiHtmlTag)
        FDiHtmlTag = std::make_unique<TDIHtmlTag>();
    return *FDiHtmlTag;
}

std::string& TZoHtmlNode::EnsureContentObject() const
{
    if (!FContent)
        FContent = std::make_unique<std::string>();
    return *FContent;
}

namespace {

// What readers of one model build on first use is built under one of these, chosen by the
// node: threads reading different nodes rarely wait for each other.
std::mutex& LazyBuildLock(const void* aNode)
{
    // std::mutex is not recursive and two nodes may share one, so a build running under it must
    // not set off the lazy build of another node.
    static std::mutex locks[64];
    // The division drops the low address bits that alignment keeps equal: with an alignment of 16,
    // address 0x1000 falls on lock 0 and 0x1010 on lock 1.
    return locks[(reinterpret_cast<std::uintptr_t>(aNode) / alignof(std::max_align_t)) % 64];
}

} // namespace

const std::string& TZoHtmlNode::Content() const
{
    static const std::string None;
    // The first test spares finished nodes the lock; the second, under it, catches a build another
    // thread completed during the wait. The flag is published last, so it never vouches for a
    // half-built text.
    if (!FContentBuilt) {
        std::lock_guard lock(LazyBuildLock(this));
        if (!FContentBuilt) {
            static_cast<const TZoHtmlNodeList*>(GetParentList())
                ->BuildContent(FStoredContent, EnsureContentObject());
            FContentBuilt.Publish();
        }
    }
    return FContent ? *FContent : None;
}

// Builds in the same way as Content(). Callers here first make sure of a tag through FHasTag or
// IsHtmlTag(). The reference is to the node's own object, so changes made through it stay.
TDIHtmlTag& TZoHtmlNode::BuiltTag() const
{
    if (!FTagBuilt) {
        std::lock_guard lock(LazyBuildLock(this));
        if (!FTagBuilt) {
            static_cast<const TZoHtmlNodeList*>(GetParentList())
                ->BuildTag(FStored, EnsureTagObject());
            FTagBuilt.Publish();
        }
    }
    return *FDiHtmlTag;
}

std::string_view TZoHtmlNode::StoredTagName() const
{
    return static_cast<const TZoHtmlNodeList*>(GetParentList())->StoredBytes(FStored.NameOffset,
                                                                             FStored.NameLength);
}

void TZoHtmlNode::ResetForReuse(std::vector<std::shared_ptr<TZoTokenList>>& aSpareChildren)
{
    UID = -1;
    Name.clear();
    PosStart = -1;
    PosEnd = -1;
    TokenTypeId = 0;
    if (Children)
        aSpareChildren.push_back(std::move(Children));
    if (FContent)
        FContent->clear();
    // Marked built so that Content() of a blank node gives an empty text and does not ask the
    // list.
    FContentBuilt = true;
    if (FRare) {
        // Only a list that is set replaces the spare, so a spare survives uses of the node that
        // made no rules.
        if (FRare->CssRuleList)
            FRare->SpareCssRuleList = std::move(FRare->CssRuleList);
        FRare->PhpIncludedFileName.clear();
    }
    FHasTag = false;
    FTagBuilt = false;
    FParent = nullptr;
    FPieceType = ptUndefined;
    FPartner = nullptr;
    FPartnerIsStart = false;
    FParentFile = nullptr;
    FDeepLevel = -1;
    FByteStart = 0;
    FByteEnd = 0;
}

TZoHtmlNode::TRare& TZoHtmlNode::Rare()
{
    if (!FRare)
        FRare = std::make_unique<TRare>();
    return *FRare;
}

TZoCssRuleList& TZoHtmlNode::NewCssRuleList()
{
    TRare& rare = Rare();
    // A list shared with a copy is left to the copy.
    if (rare.SpareCssRuleList && rare.SpareCssRuleList.use_count() == 1)
        rare.CssRuleList = std::move(rare.SpareCssRuleList);
    else
        rare.CssRuleList = std::make_shared<TZoCssRuleList>(true);
    // Lets go of a spare that a copy still shares. A reused list keeps its old rules until
    // ParseCSSText clears them.
    rare.SpareCssRuleList.reset();
    return *rare.CssRuleList;
}

const std::string& TZoHtmlNode::PhpIncludedFileName() const
{
    static const std::string None;
    return FRare ? FRare->PhpIncludedFileName : None;
}

void TZoHtmlNode::AddChildText(TZoHtmlNode* aText,
                               std::vector<std::shared_ptr<TZoTokenList>>& aSpareChildren)
{
    if (!Children) {
        // A list shared with a copy is left to the copy.
        while (!aSpareChildren.empty() && !Children) {
            if (aSpareChildren.back().use_count() == 1) {
                Children = std::move(aSpareChildren.back());
                // ResetForReuse hands the list over still filled with the children of its last
                // node.
                Children->Clear();
            }
            aSpareChildren.pop_back();
        }
        EnsureChildrenListCreated(false);
    }
    Children->AddRef(aText);
}

std::string TZoHtmlNode::GetTagName(bool aLowerCase) const
{
    if (FPieceType != ptHtmlTag || !FHasTag)
        return {};
    std::string name = BuiltTag().TagName();
    if (aLowerCase)
        for (char& ch : name)
            if (ch >= 'A' && ch <= 'Z')
                ch = static_cast<char>(ch | 0x20);
    return name;
}

std::string_view TZoHtmlNode::GetIDAttrValue() const
{
    return IsHtmlTag() ? BuiltTag().GetValueOfNumber(HtmlAttribIdId) : std::string_view();
}

std::string_view TZoHtmlNode::GetClassAttrValue() const
{
    return IsHtmlTag() ? BuiltTag().GetValueOfNumber(HtmlAttribIdClass) : std::string_view();
}

std::string_view TZoHtmlNode::GetAttrValueByName(std::string_view aAttrName) const
{
    return IsHtmlTag() ? BuiltTag().GetValueOfNameCI(aAttrName) : std::string_view();
}

// Changes the tag object only, not the text Content() gives, and holds no lock while doing so: no
// other thread may use the node meanwhile.
void TZoHtmlNode::SetAttrValueByName(std::string_view aAttrName, std::string_view aValue)
{
    if (!IsHtmlTag())
        return;
    TDIHtmlTag& tag = BuiltTag();
    if (aValue.empty()) {
        // Duplicates of the name go too; the index is looked up afresh because a deletion shifts
        // the items behind it.
        for (int idx = tag.IndexOfNameCI(aAttrName); idx >= 0; idx = tag.IndexOfNameCI(aAttrName))
            tag.DeleteItem(idx);
        return;
    }
    if (TDITagAttrib* attrib = tag.PItemOfNameCI(aAttrName))
        attrib->Value.assign(aValue);
    else
        tag.InsertItemFirst(aAttrName, GetHtmlAttribNameId(aAttrName)).Value.assign(aValue);
}

TZoHtmlNode* TZoHtmlNode::GetChildTextElementsByIdx(int aIdx) const
{
    if (!Children || aIdx < 0)
        return nullptr;
    int seen = 0;
    for (TZoToken* child : *Children) {
        auto* node = static_cast<TZoHtmlNode*>(child);
        // Only text nodes raise seen: with the children tag, text, tag, text, aIdx 1 gives the
        // fourth child.
        if (node->IsText() && seen++ == aIdx)
            return node;
    }
    return nullptr;
}

// For a div with id "main" and class "a b" the result is "div#main.a b": the class value goes in
// whole.
std::string TZoHtmlNode::GetFriendlyTagName() const
{
    std::string name = GetTagName(true);
    if (const std::string_view id = GetIDAttrValue(); !id.empty())
        name.append("#").append(id);
    if (const std::string_view cls = GetClassAttrValue(); !cls.empty())
        name.append(".").append(cls);
    return name;
}

std::string TZoHtmlNode::GetLinkedFileName(bool aExcludePath) const
{
    std::string value;
    if (IsHtmlTag()) {
        const std::string& tag = BuiltTag().TagName();
        if (IsOneOf(tag, {"link", "a"}))
            value = BuiltTag().GetValueOfNumber(HtmlAttribIdHref);
        else if (IsOneOf(tag, {"script", "img", "audio", "embed", "iframe", "input", "source",
                               "track", "video"}))
            value = BuiltTag().GetValueOfNumber(HtmlAttribIdSrc);
    } else if (IsPhp()) {
        return PhpIncludedFileName();
    }
    if (!aExcludePath || value.empty())
        return value;
    // Keeps what follows the last slash, then drops the query: "img/a.png?v=2" gives "a.png".
    const std::size_t slash = value.rfind('/');
    if (slash == std::string::npos)
        return {};
    std::string last = value.substr(slash + 1);
    if (const std::size_t query = last.find('?'); query != std::string::npos)
        last.resize(query);
    return last;
}

bool TZoHtmlNode::IsStartTag() const
{
    return IsHtmlTag() && BuiltTag().TagType() == ttStartTag;
}

std::uint32_t TZoHtmlNode::GetTagId() const
{
    if (!IsHtmlTag())
        return 0;
    // A copied node has its tag object only.
    return FTagBuilt ? FDiHtmlTag->TagID() : FStored.TagId;
}

TDITagType TZoHtmlNode::GetTagType() const
{
    // A node that is no tag gets ttStartTag as well, so only IsHtmlTag() tells the two apart.
    if (!IsHtmlTag())
        return ttStartTag;
    return FTagBuilt ? FDiHtmlTag->TagType() : FStored.TagType;
}

bool TZoHtmlNode::IsHtmlStartTag() const
{
    return FHasTag && BuiltTag().TagType() == ttStartTag;
}

bool TZoHtmlNode::IsHtmlEndTag() const
{
    return FHasTag && BuiltTag().TagType() == ttEndTag;
}

bool TZoHtmlNode::IsSelfClosingTag(std::string_view aTagName)
{
    return IsHtmlVoidTagId(GetHtmlTagNameId(aTagName));
}

// Looks at the direct parent only: true for a title element in the head, false for the text inside
// that title.
bool TZoHtmlNode::IsInsideHtmlHead() const
{
    return FParent && FParent->IsHtmlTag() && ZoSameText(FParent->BuiltTag().TagName(), "head");
}

bool TZoHtmlNode::IsDirectChildOfHtmlBody() const
{
    return IsHtmlTag() && FParent && FParent->IsHtmlTag() &&
           ZoSameText(FParent->BuiltTag().TagName(), "body");
}

bool TZoHtmlNode::IsExternalScriptTag() const
{
    return IsStartTag() && ZoSameText(BuiltTag().TagName(), "script") &&
           !BuiltTag().GetValueOfNumber(HtmlAttribIdSrc).empty();
}

bool TZoHtmlNode::PieceTypeIsVisible() const
{
    return FPieceType == ptCustomTag || FPieceType == ptExclamationMarkup ||
           FPieceType == ptHtmlTag || FPieceType == ptText;
}

// GetTagName gives an empty name for pieces that are not tags, which matches none of those listed,
// so a text piece whose parent is not the head passes too.
bool TZoHtmlNode::IsVisibleHtmlTag() const
{
    return PieceTypeIsVisible() && !IsInsideHtmlHead() &&
           !IsOneOf(GetTagName(false), {"html", "head", "script", "style"});
}

// Counts the parents up to the root, so a p in the body of an html element is at 2. FDeepLevel is
// neither read nor set.
int TZoHtmlNode::CalcDeepLevel() const
{
    int level = 0;
    for (const TZoHtmlNode* node = FParent; node; node = node->FParent)
        ++level;
    return level;
}
