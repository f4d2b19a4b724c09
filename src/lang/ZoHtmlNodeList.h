#pragma once
// The element model of one parse of an HTML page: every piece in source order (the pieces
// of included files before the PHP piece that includes them), owned by the list.
//
// A list parsed into again reuses the nodes of its previous parse (ClearForReuse), so an
// editor that alternates two lists parses without allocating once both have warmed up.
// The parse keeps the nodes' tags and contents in the list's own store and builds them on
// first use: a model is read by one thread at a time (the parse task hands it over to the
// UI thread), and a node taken out of the list with Extract takes them along built.

#include "lang/DIByteBuffer.h"
#include "lang/ZoHtmlNode.h"
#include "lang/ZoParserCommon.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TDIHtmlParser;
struct THtmlBodyPatch;

class TZoHtmlNodeList : public TZoTokenList
{
public:
    explicit TZoHtmlNodeList(bool aOwnsObjects = true);
    ~TZoHtmlNodeList() override;

    // The body element's inner HTML in the processed text, of the last closed body; filled by
    // the parse. BodyFound tells an empty body from none: an empty body is a body.
    std::string ProcessedBodyInnerHtml;
    bool BodyFound = false;
    // The processed text before the body's content: from its start through the body's start
    // tag, or up to where a browser opens the body ahead of that tag; then each html and body
    // start tag after that point (a browser adds their attributes to its html and body),
    // after a NUL. BodyOpens is false when nothing in the text opens a body (the string is
    // then empty).
    std::string ProcessedBeforeBody;
    bool BodyOpens = false;
    // True when a page loaded from aShown's parse cannot take this parse's body in place of
    // its own but must load again: an edit sends only the body's content, so anything that
    // differs before it (doctype, html and body attributes, the head, whatever made a browser
    // open the body early) would never reach the page. Element ids are not compared: an
    // included file's elements get new ones on every parse.
    bool BeforeBodyChangedFrom(const TZoHtmlNodeList& aShown) const;

    // Where each node's piece stands in ProcessedSourceCode (by node index): the bytes its
    // parse wrote for it, an included file's processed text included for its PHP piece.
    struct TProcessedSpan
    {
        std::uint32_t From = 0;
        std::uint32_t To = 0;
    };
    std::vector<TProcessedSpan> ProcessedSpans;
    // Tells this parse's processed body from every other parse's, in this process.
    std::int64_t BodySerial = 0;
    // The change from the previous parse's processed body to this one's, when the parse
    // that made the list proved one (THtmlBodyPatch); null otherwise.
    std::shared_ptr<const THtmlBodyPatch> BodyPatch;
    // The editor's own text this model was parsed from (a view into the list's store).
    std::string_view OwnSourceText() const { return StoredBytes(FOwnSourceOffset, FOwnSourceSize); }

    TZoHtmlNode* Nodes(int aIdx) const { return static_cast<TZoHtmlNode*>(Items(aIdx)); }

    // What walks over every node of the last parse read of each node (the id carry-over and
    // the body patch), by node index, kept apart from the nodes: on a large page the nodes
    // are long out of the caches when such a walk comes, and it reads these in sequence.
    // Indexes are node indexes; -1 for none.
    struct TNodeFacts
    {
        std::int64_t UID = 0;
        std::uint32_t ByteStart = 0;
        std::uint32_t ByteEnd = 0;
        std::uint32_t TagId = 0; // 0 for a piece without a tag
        std::int32_t Parent = -1;
        // The end tag of a start tag closed by its own end tag, the start tag of such an
        // end tag: the one before is the start tag.
        std::int32_t Partner = -1;
        TDIHtmlPieceType PieceType = ptUndefined;
        TDITagType TagType = ttStartTag; // ttStartTag for a piece without a tag
        std::uint8_t Flags = 0;
        int EndIdx(int aIdx) const { return Partner > aIdx ? Partner : -1; }
        int StartIdx(int aIdx) const { return Partner >= 0 && Partner < aIdx ? Partner : -1; }
    };
    enum : std::uint8_t {
        nfHasTag = 1,
        nfHtmlTag = 2, // TZoHtmlNode::IsHtmlTag
        nfOwnPiece = 4, // not a piece of an included file
        nfForeignRoot = 8, // an svg or math tag
    };
    // The facts of every node, in list order: the list's own when a parse added all its
    // nodes, else aScratch filled from the nodes.
    const std::vector<TNodeFacts>& NodeFacts(std::vector<TNodeFacts>& aScratch) const;

    // As the base's, with the node's tag and content built from the store first.
    std::unique_ptr<TZoToken> Extract(int aIdx);

    // Empties the model but keeps its nodes for the next parse into this list. Owning
    // lists only.
    void ClearForReuse();

    // From the last node back, the first with PosStart <= aPos <= PosEnd whose FileName is
    // aFileName; with an empty aFileName, pieces of included files are never found. At the
    // boundary of two pieces the later one wins. Without a file name it is a binary search
    // over the page's own pieces (the caret's element is looked up on every caret move), as
    // long as their starts ascend in list order, as a parse leaves them.
    TZoHtmlNode* FindNodeByPos(int aPos, std::string_view aFileName) const;
    // Builds what that search needs; a lookup builds it when the list has grown or shrunk
    // since. A parse adds its nodes with AddParsed, which keeps it up to date while each
    // node is still in the caches: a walk over a large page's nodes afterwards costs more
    // than the rest of indexing them. Reusing the list drops it.
    void IndexPositions() const;
    TZoHtmlNode* FindNodeByUID(std::int64_t aUID) const;
    // The first HTML tag named aTagName whose aAttrName attribute is aAttrValue (ASCII case
    // ignored in all three); null for an empty value or tag name.
    TZoHtmlNode* FindNodeByAttrValue(std::string_view aTagName, std::string_view aAttrName,
                                     std::string_view aAttrValue) const;
    // The first PHP piece whose include names aFileName (a trailing "/" aside; paths are
    // compared exactly); never found for an empty name.
    TZoHtmlNode* FindNodeByPhpIncludedFileName(std::string_view aFileName) const;
    // The source of the start tag at aCharPos (or of a text piece that is just "<", a tag
    // being typed), up to its end or, with aCutAfterGivenCharPos, up to and including
    // aCharPos; empty otherwise. aHtmlSrc is the parsed text.
    std::string GetHtmlStartTagSnippet(std::string_view aHtmlSrc, int aCharPos,
                                       bool aCutAfterGivenCharPos) const;

private:
    friend class TMyHtmlParser;
    friend class TZoHtmlNode;

    struct TStoredAttrib
    {
        std::uint32_t NameOffset;
        std::uint32_t NameLength;
        std::uint32_t ValueOffset;
        std::uint32_t ValueLength;
        std::uint32_t Number;
    };

    // Where the text of one parse level stands in the store: the pieces and attribute
    // values kept as written refer to it there instead of each being copied.
    // The text is copied into its room in the store as the parse goes (CopySource), so
    // that the copy reads what the parse has just read; until then it is read from Text.
    struct TStoredSource
    {
        std::string_view Text;
        std::uint32_t Offset = 0;
        std::size_t Copied = 0; // bytes of Text copied so far
    };
    TStoredSource StoreSource(std::string_view aText);
    // Copies aSource's text up to aByte into the store, if not done yet.
    void CopySource(TStoredSource& aSource, std::size_t aByte)
    {
        if (aByte <= aSource.Copied)
            return;
        std::memcpy(FStoreBytes.At(aSource.Offset + aSource.Copied),
                    aSource.Text.data() + aSource.Copied, aByte - aSource.Copied);
        aSource.Copied = aByte;
    }

    // A node to fill for a piece of the file aFileName: a spare one from an earlier parse,
    // or a new one.
    std::unique_ptr<TZoHtmlNode> TakeNode(std::string_view aFileName);
    // Keeps the reader's current tag (name lower-cased, values decoded) in the store, for
    // aNode to build its tag object from when it is first asked for: a parse writes the
    // tags one after another into two buffers instead of into one object per node.
    // aAttribs gets the name and the value of each attribute as they stand in the text
    // (references not decoded), in order.
    // aSource is the reader's text.
    void StoreTag(const TDIHtmlParser& aReader, TZoHtmlNode& aNode,
                  std::vector<std::pair<std::string_view, std::string_view>>& aAttribs,
                  const TStoredSource& aSource);
    void BuildTag(const TZoHtmlNode::TStoredTag& aStored, TDIHtmlTag& aTag) const;
    // Keeps aText as aNode's content, its character references decoded when it is first
    // asked for when aDecode.
    void StoreContent(TZoHtmlNode& aNode, std::string_view aText, bool aDecode,
                      const TStoredSource& aSource);
    void BuildContent(const TZoHtmlNode::TStoredContent& aStored, std::string& aContent) const;
    std::string_view StoredBytes(std::uint32_t aOffset, std::uint32_t aLength) const
    {
        return FStoreBytes.View(aOffset, aLength);
    }

    TZoHtmlNode* FindOwnPieceByPos(int aPos) const;
    // Adds aNode, at aIdx, the last one indexed so far plus one, to the index.
    void IndexPosition(const TZoHtmlNode& aNode, int aIdx) const;
    // Adds a node the parse has filled, and indexes it; aParent is its parent's index, and
    // for an end tag closing its start tag aPartner is the start tag's (-1 for none).
    void AddParsed(std::unique_ptr<TZoHtmlNode> aNode, int aParent, int aPartner);
    static TNodeFacts FactsOf(const TZoHtmlNode& aNode);

    std::uint32_t FOwnSourceOffset = 0;
    std::uint32_t FOwnSourceSize = 0;

    // The pieces FindNodeByPos finds without a file name, by index in list order, and the
    // largest PosEnd among each one and those before it. Valid while FIndexedCount is
    // Count(); used while FOwnPiecesAscend.
    mutable std::vector<int> FOwnPieces;
    mutable std::vector<int> FOwnPiecesMaxEnd;
    mutable int FIndexedCount = -1;
    mutable int FOwnPiecesLastStart = 0; // PosStart of FOwnPieces.back()
    mutable bool FOwnPiecesAscend = false;

    std::vector<TNodeFacts> FFacts;

    // Nodes of earlier parses, owned by the list until FSpareNext takes them in order.
    std::vector<TZoToken*> FSpare;
    std::size_t FSpareNext = 0;
    static constexpr std::size_t SparePrefetch = 8;
    // Children lists of earlier parses' nodes, for the elements of the next parse.
    std::vector<std::shared_ptr<TZoTokenList>> FSpareChildren;
    TDIByteBuffer FStoreBytes;
    std::string FDecodeScratch;
    std::vector<TStoredAttrib> FStoreAttribs;
};
