#pragma once
// One piece of an HTML page in the element model: a tag, a run of text, a comment, a style
// block, a PHP piece and so on, with the links the parse makes between them.
//
// PosStart is the 1-based code-point position of the piece's first character and PosEnd
// the position one past its last; ByteStart/ByteEnd are the same span in bytes of the
// parsed text. UID is the element's tessid for start and empty-element tags, -1 otherwise.

#include "lang/DIHtmlPieceType.h"
#include "lang/DITag.h"
#include "lang/ZoParserCommon.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TZoCssRuleList;

// Whether a node has built what it builds on first use. The parse sets it as a plain flag
// (the model reaches readers through a queue, which orders the writes); a reader that finds
// it clear builds under a lock and then sets it, so that a model is safe to read from
// several threads at once. On x86 both the parse's stores and the readers' loads stay plain
// moves.
class TZoLazyFlag
{
public:
    TZoLazyFlag(bool aValue) : FValue(aValue) {}
    TZoLazyFlag& operator=(bool aValue)
    {
        FValue.store(aValue, std::memory_order_relaxed);
        return *this;
    }
    operator bool() const { return FValue.load(std::memory_order_acquire); }
    // After a build done under the lock: what was built is visible to whoever sees the flag.
    void Publish() { FValue.store(true, std::memory_order_release); }

private:
    std::atomic<bool> FValue;
};

class TZoHtmlNode : public TZoToken
{
public:
    explicit TZoHtmlNode(TZoTokenList* aParentList = nullptr);
    ~TZoHtmlNode() override;

    // The piece's own text for every kind but HTML tags (the reader's decoded content; the
    // rebuilt code for custom and SSI tags); empty for HTML tags. Made on first use, like
    // the tag object (see DiHtmlTag).
    const std::string& Content() const;
    // For a style piece: the rules of its content, positions relative to the content.
    TZoCssRuleList* CssRuleList() const { return FRare ? FRare->CssRuleList.get() : nullptr; }
    // For an HTML tag: the node's own copy of the tag as written in the source (the name
    // lower-cased, no tessid added); null for other pieces. The parse keeps tags compactly
    // in the list and builds this object on first use, under a lock, so that an installed
    // model may be read by several threads at once.
    const TDIHtmlTag* DiHtmlTag() const { return FHasTag ? &BuiltTag() : nullptr; }
    TDIHtmlTag* DiHtmlTag() { return FHasTag ? &BuiltTag() : nullptr; }
    // The innermost open element when the piece was read; null at top level and for end tags.
    TZoHtmlNode* Parent() const { return FParent; }
    TDIHtmlPieceType PieceType() const { return FPieceType; }
    // For an end tag: the start tag it closes. For a start tag: the end tag that closed it.
    TZoHtmlNode* StartNode() const { return FPartnerIsStart ? FPartner : nullptr; }
    TZoHtmlNode* EndNode() const { return FPartnerIsStart ? nullptr : FPartner; }
    // For a piece of an included file: the including file's PHP piece.
    TZoHtmlNode* ParentFile() const { return FParentFile; }
    // For a PHP piece: the file name its include statement names, as written.
    const std::string& PhpIncludedFileName() const;
    // Ancestors when the piece was read (for an end tag, counted before its parent was
    // dropped); -1 until set.
    int DeepLevel() const { return FDeepLevel; }
    std::size_t ByteStart() const { return FByteStart; }
    std::size_t ByteEnd() const { return FByteEnd; }

    std::string GetTagName(bool aLowerCase) const;
    std::string_view GetIDAttrValue() const;
    std::string_view GetClassAttrValue() const;
    // ASCII letter case ignored; empty when missing or not an HTML tag.
    std::string_view GetAttrValueByName(std::string_view aAttrName) const;
    // HTML tags only: a non-empty value sets the attribute, inserting it first when
    // missing; an empty value removes every attribute of that name.
    void SetAttrValueByName(std::string_view aAttrName, std::string_view aValue);
    // The aIdx-th text piece (from 0) read directly inside this element; null when none.
    TZoHtmlNode* GetChildTextElementsByIdx(int aIdx) const;
    // "div#main.box": lower-case name, "#" and the id, "." and the class as written.
    std::string GetFriendlyTagName() const;
    // The href of link and a, the src of script, img, audio, embed, iframe, input, source,
    // track and video; the include name of a PHP piece. With aExcludePath only the part
    // after the last "/" without its query (empty when there is no "/").
    std::string GetLinkedFileName(bool aExcludePath) const;

    bool IsText() const { return FPieceType == ptText; }
    bool IsStyle() const { return FPieceType == ptStyle; }
    bool IsScript() const { return FPieceType == ptScript; }
    bool IsComment() const { return FPieceType == ptComment; }
    bool IsPhp() const { return FPieceType == ptPHP; }
    bool IsHtmlTag() const { return FPieceType == ptHtmlTag && FHasTag; }
    bool IsStartTag() const;
    // An HTML tag's id in the tag-name table (0 for a name the table does not hold) and its
    // type, read without building the tag object: a walk over every piece of a large page
    // stays cheap. 0 and ttStartTag for other pieces.
    std::uint32_t GetTagId() const;
    TDITagType GetTagType() const;
    bool IsHtmlStartTag() const;
    bool IsHtmlEndTag() const;
    // One of the 16 void element names (area, base, br, ...), ASCII case ignored.
    static bool IsSelfClosingTag(std::string_view aTagName);
    bool IsInsideHtmlHead() const;
    bool IsDirectChildOfHtmlBody() const;
    bool IsExternalScriptTag() const;
    // Custom tags, exclamation markup, HTML tags and text.
    bool PieceTypeIsVisible() const;
    // Visible, not inside head, and none of html, head, script, style.
    bool IsVisibleHtmlTag() const;
    // Walks the parent links; DeepLevel holds the same count from the parse.
    int CalcDeepLevel() const;

    // Copies the values of aSrc (a TZoHtmlNode), the tag into a copy of the node's own;
    // with aAssignObjRef the rule list is shared. Parent, start, end and parent-file links
    // are not copied.
    void AssignValues(const TZoToken& aSrc, bool aAssignObjRef) override;

protected:
    std::unique_ptr<TZoToken> NewInstance() const override;

private:
    friend class TMyHtmlParser;
    friend class TZoHtmlNodeList;
    friend struct THtmlBodyPatch;

    // Where the parse keeps the content: in the list's store, with its character references
    // still to decode or not.
    struct TStoredContent
    {
        std::uint32_t Offset;
        std::uint32_t Length;
        bool Decode;
    };

    // Where the parse keeps a tag: in the list's store (TZoHtmlNodeList::StoreTag).
    struct TStoredTag
    {
        std::uint32_t NameOffset; // the lower-cased name in the store's bytes
        std::uint32_t NameLength;
        std::uint32_t FirstAttrib;
        std::uint32_t AttribCount;
        std::uint32_t TagId;
        TDITagType TagType;
    };

    // Back to the state of a new node, keeping storage for the next parse, except for
    // FileName, which the caller sets (TZoHtmlNodeList::TakeNode).
    // The Children list goes to aSpareChildren for the next parse to reuse.
    void ResetForReuse(std::vector<std::shared_ptr<TZoTokenList>>& aSpareChildren);
    // Adds a text piece read directly inside this element to Children, a list taken from
    // aSpareChildren when one is free.
    void AddChildText(TZoHtmlNode* aText,
                      std::vector<std::shared_ptr<TZoTokenList>>& aSpareChildren);
    TDIHtmlTag& BuiltTag() const;
    TDIHtmlTag& EnsureTagObject() const;
    std::string& EnsureContentObject() const;
    // The lower-cased name and the id of a tag piece, without building the tag object.
    std::string_view StoredTagName() const;
    std::uint32_t StoredTagId() const { return FStored.TagId; }

    // What only style and PHP pieces have, apart so that the many other nodes stay small.
    struct TRare
    {
        std::shared_ptr<TZoCssRuleList> CssRuleList;
        // The rule list of an earlier parse, kept for reuse by the next style piece.
        std::shared_ptr<TZoCssRuleList> SpareCssRuleList;
        std::string PhpIncludedFileName;
    };
    // A rule list to fill: the spare one when nothing else holds it, else a new one.
    TZoCssRuleList& NewCssRuleList();
    TRare& Rare();

    // The parse makes a node for every piece of a page, so its size is what a parse costs
    // in memory traffic: the fields are ordered to pack, and whatever few nodes need lives
    // behind a pointer.

    // The built content; null until a piece with content is asked for it.
    mutable std::unique_ptr<std::string> FContent;
    // A node is a tag or has content, never both: the store keeps one or the other.
    union {
        TStoredContent FStoredContent;
        TStoredTag FStored{};
    };
    TZoHtmlNode* FParent = nullptr;
    // The end tag of a start tag, or the start tag of an end tag (FPartnerIsStart).
    TZoHtmlNode* FPartner = nullptr;
    TZoHtmlNode* FParentFile = nullptr;
    mutable std::unique_ptr<TDIHtmlTag> FDiHtmlTag; // kept across reuse for its storage
    std::unique_ptr<TRare> FRare;
    int FDeepLevel = -1;
    std::uint32_t FByteStart = 0;
    std::uint32_t FByteEnd = 0;
    TDIHtmlPieceType FPieceType = ptUndefined;
    bool FHasTag = false;
    // The tag object is built from FStored on first use, and is the tag from then on.
    mutable TZoLazyFlag FTagBuilt = false;
    mutable TZoLazyFlag FContentBuilt = true; // FContent is the content, else FStoredContent holds it
    bool FPartnerIsStart = false;
};
