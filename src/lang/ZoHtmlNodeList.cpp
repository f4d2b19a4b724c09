/*
 * Keeps the pieces of a parsed page in order, with their tags and contents packed into one byte
 * store and one attribute array, and answers lookups by position, id, attribute or include name. A
 * parse starts with ClearForReuse, gets each node from TakeNode, fills it through StoreSource,
 * StoreTag or StoreContent, and hands it over with AddParsed, which also extends the position
 * index and the facts table. Nodes hold only offsets into the store until BuildContent or BuildTag
 * turns them into objects, so the store has to stay unchanged while unbuilt nodes refer to it.
 */
#include "lang/ZoHtmlNodeList.h"

#include "lang/DIHtmlCharRefs.h"
#include "lang/DIHtmlParser.h"
#include "lang/ZoStrUtils.h"

#include <algorithm>
#include <unordered_map>

namespace {

bool IsDigit(char aChar)
{
    return aChar >= '0' && aChar <= '9';
}

// Whether aText holds a stamped id's opening, tessid=", just before aPos.
bool StampedIdOpensAt(std::string_view aText, std::size_t aPos)
{
    // Written in lower case because only the page's letters are folded before the comparison.
    constexpr std::string_view Opening = "tessid=\"";
    if (aPos < Opening.size())
        return false;
    const std::string_view before = aText.substr(aPos - Opening.size(), Opening.size());
    return std::equal(before.begin(), before.end(), Opening.begin(), [](char aGot, char aWanted) {
        return (aGot >= 'A' && aGot <= 'Z' ? static_cast<char>(aGot + ('a' - 'A')) : aGot) ==
               aWanted;
    });
}

// Returns aPos itself when no digit stands there, which SameButStampedIds takes as an id without a
// value.
std::size_t SkipDigits(std::string_view aText, std::size_t aPos)
{
    while (aPos < aText.size() && IsDigit(aText[aPos]))
        ++aPos;
    return aPos;
}

// aA and aB are the same processed text apart from the values of the ids stamped in.
bool SameButStampedIds(std::string_view aA, std::string_view aB)
{
    std::size_t a = 0;
    std::size_t b = 0;
    // With tessid="19" against tessid="102" the texts first differ at 9 and 0. The walk back lands
    // on the shared 1, both numbers are then skipped whole, and the comparison resumes at the two
    // closing quotes, although a and b are now one apart.
    for (;;) {
        // Up to the first difference, both texts are the same bytes.
        const auto [endA, endB] =
            std::mismatch(aA.begin() + static_cast<std::ptrdiff_t>(a), aA.end(),
                          aB.begin() + static_cast<std::ptrdiff_t>(b), aB.end());
        a = static_cast<std::size_t>(endA - aA.begin());
        b = static_cast<std::size_t>(endB - aB.begin());
        if (a == aA.size() && b == aB.size())
            return true;
        // A difference inside an id's digits: back to where the digits begin (the same
        // in both, as all before the difference is).
        std::size_t digitsA = a;
        std::size_t digitsB = b;
        while (digitsA > 0 && IsDigit(aA[digitsA - 1])) {
            --digitsA;
            --digitsB;
        }
        // The first test covers a value that is the beginning of the other, as 1 and 12, where one
        // side already stands on its closing quote. The other two cover values that differ from
        // their first digit on.
        const bool inId =
            digitsA < a || (a < aA.size() && IsDigit(aA[a])) || (b < aB.size() && IsDigit(aB[b]));
        if (!inId || !StampedIdOpensAt(aA, digitsA))
            return false;
        a = SkipDigits(aA, digitsA);
        b = SkipDigits(aB, digitsB);
        if (a == digitsA || b == digitsB)
            return false; // an id on one side only
    }
}

} // namespace

TZoHtmlNodeList::TZoHtmlNodeList(bool aOwnsObjects) : TZoTokenList(aOwnsObjects) {}

TZoHtmlNodeList::~TZoHtmlNodeList()
{
    // Entries before FSpareNext were given out by TakeNode and belong to others; only the rest are
    // still owned here.
    for (std::size_t i = FSpareNext; i < FSpare.size(); ++i)
        delete FSpare[i];
}

// An unbuilt node is just offsets into this list's store. Both objects are therefore built before
// the node leaves, as the store is emptied by the next ClearForReuse and goes away with the list.
std::unique_ptr<TZoToken> TZoHtmlNodeList::Extract(int aIdx)
{
    const TZoHtmlNode* node = Nodes(aIdx);
    node->Content();
    node->DiHtmlTag();
    return TZoTokenList::Extract(aIdx);
}

// Answers true also when either page opened no body, so false means that both did and that the
// text before them matches but for stamped ids.
bool TZoHtmlNodeList::BeforeBodyChangedFrom(const TZoHtmlNodeList& aShown) const
{
    // A page whose text opened no body got one from its browser at the end; what it would
    // take in place of that one is not worth working out.
    return !aShown.BodyOpens || !BodyOpens ||
           !SameButStampedIds(aShown.ProcessedBeforeBody, ProcessedBeforeBody);
}

void TZoHtmlNodeList::ClearForReuse()
{
    // No count equals -1, so the next AddParsed or position lookup rebuilds the index. With 0 the
    // emptied list would look indexed while FOwnPieces still held the indexes of the last parse.
    FIndexedCount = -1;
    FFacts.clear();
    ProcessedBodyInnerHtml.clear();
    BodyFound = false;
    ProcessedBeforeBody.clear();
    BodyOpens = false;
    BodyPatch.reset();
    ProcessedSourceCode.clear();
    // The nodes of the last parse still carry offsets into these bytes; they turn into spares
    // below, and TakeNode resets each one before it is filled again.
    FStoreBytes.Clear();
    FStoreAttribs.clear();
    // The nodes of the last parse become the spare ones, in their order, ahead of any the
    // last parse left over: the list's storage and the spare storage trade places.
    FSpare.erase(FSpare.begin(), FSpare.begin() + static_cast<std::ptrdiff_t>(FSpareNext));
    // Say 3 of 5 spares were used and the list holds 3 nodes: the 3 null entries are erased, 2
    // leftovers remain, and the new spare row is the list's 3 nodes followed by those 2.
    FSpareNext = 0;
    std::vector<TZoToken*> leftover;
    leftover.swap(FSpare);
    SwapOwnedTokens(FSpare);
    if (!leftover.empty()) {
        FSpare.insert(FSpare.end(), leftover.begin(), leftover.end());
        leftover.clear();
    }
    // The list gets the old spare storage back, empty, so that neither grows again.
    SwapOwnedTokens(leftover);
}

// Gives the caller a node in its reset state with FileName set, made new only when the spares have
// run out. The node is not in the list until AddParsed takes it.
std::unique_ptr<TZoHtmlNode> TZoHtmlNodeList::TakeNode(std::string_view aFileName)
{
    if (FSpareNext == FSpare.size()) {
        auto node = std::make_unique<TZoHtmlNode>(this);
        node->FileName.assign(aFileName);
        return node;
    }
    // On a large page the spare nodes lie beyond the caches: the ones a few pieces ahead
    // are fetched now, so that resetting them later does not wait for memory.
    if (FSpareNext + SparePrefetch < FSpare.size()) {
        const char* const ahead = reinterpret_cast<const char*>(FSpare[FSpareNext + SparePrefetch]);
        for (std::size_t line = 0; line < sizeof(TZoHtmlNode); line += 64)
            __builtin_prefetch(ahead + line, 1);
    }
    std::unique_ptr<TZoHtmlNode> node(static_cast<TZoHtmlNode*>(FSpare[FSpareNext]));
    // The pointer now belongs to the caller, so its entry is nulled and passed over; ClearForReuse
    // later erases these used entries in one go.
    FSpare[FSpareNext++] = nullptr;
    node->ResetForReuse(FSpareChildren);
    // A spare node mostly held a piece of the same file: its name is kept then, not copied.
    if (node->FileName != aFileName)
        node->FileName.assign(aFileName);
    return node;
}

// Sets room aside for the whole text without copying it. Offsets into that room can be handed out
// at once, but reading them back makes sense only after the text's bytes have been put there.
TZoHtmlNodeList::TStoredSource TZoHtmlNodeList::StoreSource(std::string_view aText)
{
    const auto offset = static_cast<std::uint32_t>(FStoreBytes.Size());
    FStoreBytes.Room(aText.size());
    FStoreBytes.Advance(aText.size());
    return {aText, offset, 0};
}

// Packs the reader's current tag into the store and points aNode at it. aAttribs is refilled with
// the names and values as written, so a value with character references appears there undecoded,
// while the store gets its decoded form.
void TZoHtmlNodeList::StoreTag(const TDIHtmlParser& aReader, TZoHtmlNode& aNode,
                               std::vector<std::pair<std::string_view, std::string_view>>& aAttribs,
                               const TStoredSource& aSource)
{
    const std::string& name = aReader.HtmlTagName();
    TZoHtmlNode::TStoredTag& stored = aNode.FStored;
    // The offset is taken before the name is written and the store advanced, so it marks the
    // name's first byte.
    stored.NameOffset = static_cast<std::uint32_t>(FStoreBytes.Size());
    stored.NameLength = static_cast<std::uint32_t>(name.size());
    char* out = FStoreBytes.Room(name.size());
    for (std::size_t i = 0; i < name.size(); ++i)
        out[i] = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] | 0x20) : name[i];
    FStoreBytes.Advance(name.size());
    // A tag's attributes are stored one after another, so the first index and the count are enough
    // to find them again.
    stored.FirstAttrib = static_cast<std::uint32_t>(FStoreAttribs.size());
    stored.AttribCount = static_cast<std::uint32_t>(aReader.AttribSpans().size());
    stored.TagId = aReader.HtmlTagID();
    stored.TagType = aReader.HtmlTagType();
    aAttribs.clear();
    // Names and values without references are where they stand in the stored text, and
    // are viewed in the text itself, whose copy in the store may not be made yet.
    const char* const text = aSource.Text.data();
    for (const TDIHtmlParser::TAttribSpan& span : aReader.AttribSpans()) {
        // Span positions count from the start of the source text: with the source at offset 1000,
        // a value at 20 is found at 1020.
        std::uint32_t valueOffset = aSource.Offset + span.ValueFrom;
        std::uint32_t valueLength = span.ValueLength;
        if (span.ValueHasRefs) {
            // Decoding changes the length, so the value no longer matches its place in the source
            // and gets its own bytes behind what is stored so far.
            FDecodeScratch.clear();
            AppendHtmlDecoded(FDecodeScratch, aReader.SpanRawValue(span), true);
            valueOffset = static_cast<std::uint32_t>(FStoreBytes.Size());
            valueLength = static_cast<std::uint32_t>(FDecodeScratch.size());
            FStoreBytes.Put(FDecodeScratch);
        }
        FStoreAttribs.push_back({aSource.Offset + span.NameFrom, span.NameLength, valueOffset,
                                 valueLength, span.Number});
        aAttribs.emplace_back(std::string_view(text + span.NameFrom, span.NameLength),
                              std::string_view(text + span.ValueFrom, span.ValueLength));
    }
    aNode.FHasTag = true;
    // A reused node may still own the tag object of an earlier parse; the cleared flag makes the
    // next access rebuild it from the stored tag.
    aNode.FTagBuilt = false;
}

// Writes the half of the union that StoreTag uses for tags, so a node may go through one of the
// two only.
void TZoHtmlNodeList::StoreContent(TZoHtmlNode& aNode, std::string_view aText, bool aDecode,
                                   const TStoredSource& aSource)
{
    TZoHtmlNode::TStoredContent& stored = aNode.FStoredContent;
    stored.Length = static_cast<std::uint32_t>(aText.size());
    stored.Decode = aDecode;
    aNode.FContentBuilt = false;
    // Content as written is a part of the stored text; anything else is copied.
    const auto text = reinterpret_cast<std::uintptr_t>(aText.data());
    // The addresses are compared as integers because aText may lie in an unrelated buffer, where
    // ordering the pointers themselves is unspecified.
    const auto source = reinterpret_cast<std::uintptr_t>(aSource.Text.data());
    // The order of the tests keeps the subtractions from wrapping. In a source of 100 bytes, a
    // text of 10 bytes at 90 still fits and is referred to in place; one of 11 bytes there would
    // be copied.
    if (text >= source && text - source <= aSource.Text.size() &&
        aText.size() <= aSource.Text.size() - (text - source)) {
        stored.Offset = aSource.Offset + static_cast<std::uint32_t>(text - source);
        return;
    }
    stored.Offset = static_cast<std::uint32_t>(FStoreBytes.Size());
    FStoreBytes.Put(aText);
}

// Decodes only now, on request, so the parse does not pay for contents nobody reads.
void TZoHtmlNodeList::BuildContent(const TZoHtmlNode::TStoredContent& aStored,
                                   std::string& aContent) const
{
    const std::string_view text = StoredBytes(aStored.Offset, aStored.Length);
    aContent.clear();
    if (aStored.Decode)
        AppendHtmlDecoded(aContent, text, false);
    else
        aContent.assign(text);
}

void TZoHtmlNodeList::BuildTag(const TZoHtmlNode::TStoredTag& aStored, TDIHtmlTag& aTag) const
{
    // The tag object may be one kept from an earlier parse, so its old name and attributes have to
    // go first.
    aTag.Clear();
    aTag.SetTagName(StoredBytes(aStored.NameOffset, aStored.NameLength));
    aTag.SetTagID(aStored.TagId);
    aTag.SetTagType(aStored.TagType);
    for (std::uint32_t i = 0; i < aStored.AttribCount; ++i) {
        const TStoredAttrib& attrib = FStoreAttribs[aStored.FirstAttrib + i];
        // Adding at the end keeps the attributes in source order, and assign gives the tag its own
        // copy of the value, apart from the store.
        aTag.InsertItemLast(StoredBytes(attrib.NameOffset, attrib.NameLength), attrib.Number)
            .Value.assign(StoredBytes(attrib.ValueOffset, attrib.ValueLength));
    }
}

// Rebuilds the index from nothing. FIndexedCount records how many nodes it covers, and a different
// Count() is what tells the callers that it is out of date.
void TZoHtmlNodeList::IndexPositions() const
{
    FOwnPieces.clear();
    FOwnPiecesMaxEnd.clear();
    FOwnPiecesAscend = true;
    for (int i = 0; i < Count(); ++i)
        IndexPosition(*Nodes(i), i);
    FIndexedCount = Count();
}

// Appends one node to the index, so nodes have to come in list order.
void TZoHtmlNodeList::IndexPosition(const TZoHtmlNode& aNode, int aIdx) const
{
    // Leaves out just the pieces that FindNodeByPos would reject for an empty file name, so that
    // the index and its plain walk search the same set.
    if (aNode.ParentFile() && !aNode.FileName.empty())
        return;
    int maxEnd = aNode.PosEnd;
    if (!FOwnPieces.empty()) {
        if (aNode.PosStart < FOwnPiecesLastStart)
            FOwnPiecesAscend = false;
        // Each entry holds the greatest end so far: ends of 50, 10 and 30 are kept as 50, 50, 50.
        // FindOwnPieceByPos stops its walk back by it.
        maxEnd = std::max(maxEnd, FOwnPiecesMaxEnd.back());
    }
    FOwnPiecesLastStart = aNode.PosStart;
    FOwnPieces.push_back(aIdx);
    FOwnPiecesMaxEnd.push_back(maxEnd);
}

// Expects a finished node, since its positions, file and tag are read here and not again. aParent
// and aPartner are list indexes, with a negative partner meaning none.
void TZoHtmlNodeList::AddParsed(std::unique_ptr<TZoHtmlNode> aNode, int aParent, int aPartner)
{
    if (FIndexedCount != Count())
        IndexPositions();
    const int index = Count();
    IndexPosition(*aNode, index);
    // Facts are added only while there is one for each node already in the list. Once nodes have
    // come in another way the sizes differ, and NodeFacts works from the nodes instead.
    if (FFacts.size() == static_cast<std::size_t>(index)) {
        TNodeFacts& facts = FFacts.emplace_back(FactsOf(*aNode));
        facts.Parent = aParent;
        if (aPartner >= 0) {
            facts.Partner = aPartner;
            // The partner came earlier and could not know this index, so the link back is set now.
            FFacts[std::size_t(aPartner)].Partner = index;
        }
    }
    Add(std::move(aNode));
    FIndexedCount = Count();
}

// Reads the stored form of the tag and builds no tag object. Parent and Partner are left to the
// caller, who knows the indexes.
TZoHtmlNodeList::TNodeFacts TZoHtmlNodeList::FactsOf(const TZoHtmlNode& aNode)
{
    TNodeFacts facts;
    facts.UID = aNode.UID;
    facts.ByteStart = aNode.FByteStart;
    facts.ByteEnd = aNode.FByteEnd;
    facts.PieceType = aNode.FPieceType;
    if (aNode.FHasTag) {
        facts.TagId = aNode.StoredTagId();
        facts.TagType = aNode.FStored.TagType;
        facts.Flags |= nfHasTag;
        const std::string_view name = aNode.StoredTagName();
        if (name == "svg" || name == "math")
            facts.Flags |= nfForeignRoot;
    }
    if (aNode.IsHtmlTag())
        facts.Flags |= nfHtmlTag;
    if (!aNode.FParentFile)
        facts.Flags |= nfOwnPiece;
    return facts;
}

// The result is either the list's own table or aScratch, so aScratch has to outlive the use of the
// returned reference.
const std::vector<TZoHtmlNodeList::TNodeFacts>&
TZoHtmlNodeList::NodeFacts(std::vector<TNodeFacts>& aScratch) const
{
    const int count = Count();
    if (FFacts.size() == static_cast<std::size_t>(count))
        return FFacts;
    // A list not filled by a parse alone: from the nodes, slowly.
    aScratch.clear();
    aScratch.reserve(static_cast<std::size_t>(count));
    std::unordered_map<const TZoHtmlNode*, int> indexes;
    for (int i = 0; i < count; ++i)
        indexes.emplace(Nodes(i), i);
    const auto indexOf = [&indexes](const TZoHtmlNode* aNode) {
        const auto found = aNode ? indexes.find(aNode) : indexes.end();
        // A link to a node that is not in this list becomes -1, the same as no link.
        return found == indexes.end() ? -1 : found->second;
    };
    for (int i = 0; i < count; ++i) {
        const TZoHtmlNode& node = *Nodes(i);
        TNodeFacts& facts = aScratch.emplace_back(FactsOf(node));
        facts.Parent = indexOf(node.Parent());
        facts.Partner = indexOf(node.FPartner);
    }
    return aScratch;
}

// Needs an up-to-date index with ascending starts, which FindNodeByPos checks first. With pieces
// at 1-50, 5-10 and 20-30, position 15 skips the third by its start, misses the second by its end
// and finds the first.
TZoHtmlNode* TZoHtmlNodeList::FindOwnPieceByPos(int aPos) const
{
    // Every piece up to the one found starts at or before aPos; of those, the last that
    // reaches aPos wins, and none before a prefix that ends short of aPos can.
    const auto after =
        std::upper_bound(FOwnPieces.begin(), FOwnPieces.end(), aPos,
                         [this](int aWanted, int aIdx) { return aWanted < Nodes(aIdx)->PosStart; });
    for (auto i = after - FOwnPieces.begin() - 1; i >= 0; --i) {
        if (FOwnPiecesMaxEnd[std::size_t(i)] < aPos)
            break;
        TZoHtmlNode* node = Nodes(FOwnPieces[std::size_t(i)]);
        // PosEnd itself counts as a hit, although it is one past the last character. Where one
        // piece ends and the next begins, the later one wins because the walk runs backwards.
        if (aPos <= node->PosEnd)
            return node;
    }
    return nullptr;
}

// An empty aFileName asks for the page itself, otherwise for pieces of the named file.
TZoHtmlNode* TZoHtmlNodeList::FindNodeByPos(int aPos, std::string_view aFileName) const
{
    if (aFileName.empty()) {
        if (FIndexedCount != Count())
            IndexPositions();
        if (FOwnPiecesAscend)
            return FindOwnPieceByPos(aPos);
    }
    // Serves named files and starts that are out of order; going from the back picks the last
    // matching piece, as the indexed search does.
    for (int i = Count() - 1; i >= 0; --i) {
        TZoHtmlNode* node = Nodes(i);
        if (node->PosStart <= aPos && aPos <= node->PosEnd &&
            ((aFileName.empty() && !node->ParentFile()) || node->FileName == aFileName))
            return node;
    }
    return nullptr;
}

// Gives the first match in list order. Pieces without an id carry -1, so that value finds the
// first of them.
TZoHtmlNode* TZoHtmlNodeList::FindNodeByUID(std::int64_t aUID) const
{
    for (TZoToken* token : *this)
        if (token->UID == aUID)
            return static_cast<TZoHtmlNode*>(token);
    return nullptr;
}

TZoHtmlNode* TZoHtmlNodeList::FindNodeByAttrValue(std::string_view aTagName,
                                                  std::string_view aAttrName,
                                                  std::string_view aAttrValue) const
{
    // A missing attribute reads as empty, so an empty wanted value would match elements that lack
    // the attribute.
    if (aAttrValue.empty() || aTagName.empty())
        return nullptr;
    for (TZoToken* token : *this) {
        auto* node = static_cast<TZoHtmlNode*>(token);
        // IsHtmlTag has to come first, since DiHtmlTag is null for a node without a tag.
        if (node->IsHtmlTag() && ZoCompareText(node->DiHtmlTag()->TagName(), aTagName) == 0 &&
            ZoCompareText(node->GetAttrValueByName(aAttrName), aAttrValue) == 0)
            return node;
    }
    return nullptr;
}

TZoHtmlNode* TZoHtmlNodeList::FindNodeByPhpIncludedFileName(std::string_view aFileName) const
{
    // Drops a single closing slash, so "inc/" and "inc" match, while a lone "/" stays as it is.
    const auto withoutSlash = [](std::string_view aName) {
        if (aName.size() > 1 && aName.back() == '/')
            aName.remove_suffix(1);
        return aName;
    };
    const std::string_view wanted = withoutSlash(aFileName);
    if (wanted.empty())
        return nullptr;
    for (TZoToken* token : *this) {
        auto* node = static_cast<TZoHtmlNode*>(token);
        if (!node->PhpIncludedFileName().empty() &&
            withoutSlash(node->PhpIncludedFileName()) == wanted)
            return node;
    }
    return nullptr;
}

// aHtmlSrc has to be the text the node positions count in. The result is empty when the position
// is not in a start tag or on a lone "<".
std::string TZoHtmlNodeList::GetHtmlStartTagSnippet(std::string_view aHtmlSrc, int aCharPos,
                                                    bool aCutAfterGivenCharPos) const
{
    const TZoHtmlNode* node = FindNodeByPos(aCharPos, {});
    if (!node)
        return {};
    // A single "<" with nothing but white space around it is a text piece to the parse, yet it is
    // accepted here as the beginning of a tag.
    const bool typingTag = node->IsText() && TrimZoWhiteSpace(node->Content()) == "<";
    if (!node->IsStartTag() && !typingTag)
        return {};
    // The cut keeps the character at aCharPos. For a tag at 10 reading <div class="a">, position
    // 13 gives an end of 14, thus characters 9 to 13 counted from 0, which is "<div".
    const int endPos = aCutAfterGivenCharPos ? aCharPos + 1 : node->PosEnd;
    // Positions are 1-based code points, so they are lowered by one and converted to bytes before
    // cutting the UTF-8 text.
    const std::size_t from = Utf8CharIndexToByteOffset(aHtmlSrc, node->PosStart - 1);
    const std::size_t to = Utf8CharIndexToByteOffset(aHtmlSrc, endPos - 1);
    return from < to ? std::string(aHtmlSrc.substr(from, to - from)) : std::string();
}
