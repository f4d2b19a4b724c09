#pragma once
// The HTML piece reader: cuts HTML text into a flat sequence of pieces (tags with their
// attributes, text, comments, DOCTYPE, CDATA, processing instructions, PHP blocks, the
// bodies of script, style and title elements, ...), one piece at a time. It builds no tree.
//
// The text is UTF-8 and is not copied: it must stay alive and unchanged while it is read.
// Positions are 1-based code points as the editor counts them (every byte that is not a
// continuation byte starts a character, and so does the first byte); EndPos is one past
// the piece's last character. Byte offsets are kept beside them for slicing. Pieces tile
// the text: each starts where the previous one ended.

#include "lang/DIHtmlBytes.h"
#include "lang/DIHtmlPartyFilters.h"
#include "lang/DITag.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDIHtmlParserPlugin;

class TDIHtmlParser
{
public:
    // Every filter hides: nothing is reported until a filter is set.
    TDIHtmlParser();
    // Detaches every plug-in (they survive).
    ~TDIHtmlParser();
    TDIHtmlParser(const TDIHtmlParser&) = delete;
    TDIHtmlParser& operator=(const TDIHtmlParser&) = delete;

    // ---- Source ----
    void SetSourceBuffer(std::string_view aSource, std::string_view aFileName = {});
    std::string_view Source() const { return FSrc; }
    const std::string& FileName() const { return FFileName; }
    // Back to the first character; the piece state is reset too.
    void RewindSource();
    // Clears the piece state (kind, next body kind, "pre" depth, tags, content) and resets
    // every plug-in; does not rewind the source.
    void Reset();

    // ---- Reading ----
    // Reads pieces until one is reported (true) or the text ends or StopParse is called (false).
    bool ParseNextPiece();
    // Reads the whole text for the plug-ins; nothing is reported.
    void ParseAll();
    // Ends ParseNextPiece / ParseAll after the current piece (for plug-in handlers).
    void StopParse() { FStopParse = true; }

    // ---- The current piece ----
    TDIHtmlPieceType PieceType() const { return FPieceType; }
    int StartPos() const { return FStartPos; }
    int EndPos() const { return FEndPos; }
    std::size_t StartByte() const { return FStartByte; }
    std::size_t EndByte() const { return FEndByte; }
    // Lines and columns from 1; a line ends after LF, after CR not followed by LF, and CR LF
    // is one break. Worked out on demand.
    int StartLine() { return LineColAt(FStartByte).Line; }
    int StartCol() { return LineColAt(FStartByte).Col; }
    int EndLine() { return EndLineCol().Line; }
    int EndCol() { return EndLineCol().Col; }
    // The content of a non-tag piece: character references decoded in text and title
    // pieces (when enabled), white space compacted in titles (and in text when
    // NormalizeWhiteSpace is on outside "pre"); verbatim for the other kinds. Valid until
    // the next piece is read. (The W stays from the reader's original UTF-16 interface.)
    std::string_view DataAsStrW();
    // The content bytes exactly as they stand in the text.
    std::string_view RawData() const { return FRaw; }
    // The whole current piece as it stands in the text.
    std::string_view PieceSource() const { return FSrc.substr(FStartByte, FEndByte - FStartByte); }
    // The current comment is what a browser makes of "</" without a letter after it: its
    // content runs to the next ">", and "</>" is one with no content that a browser drops.
    bool PieceIsBogusComment() const { return FBogusComment; }
    // The current text piece is the text of a textarea, xmp, iframe, noembed, noframes,
    // noscript or plaintext element, which holds no markup.
    bool PieceIsRawText() const { return FRawTextBody; }
    // True when DataAsStrW is RawData with its character references decoded and nothing
    // else changed (text pieces read without compacting white space).
    bool DataIsRawDecoded() const { return FDataMode == dmText && FDataPreFormatted && EnableEntities; }

    // The current HTML tag. Its attributes are made from AttribSpans when it is first asked
    // for after a tag piece; changes made to it last until the next piece.
    TDIHtmlTag& HtmlTag()
    {
        if (!FTagBuilt)
            BuildHtmlTag();
        return FHtmlTag;
    }
    const TDIHtmlTag& HtmlTag() const
    {
        if (!FTagBuilt)
            BuildHtmlTag();
        return FHtmlTag;
    }
    // The current HTML tag's name as written, id and type, without building its attributes.
    const std::string& HtmlTagName() const { return FHtmlTag.TagName(); }
    std::uint32_t HtmlTagID() const { return FHtmlTag.TagID(); }
    TDITagType HtmlTagType() const { return FHtmlTag.TagType(); }

    // Where the current HTML tag's attributes stand in the text, in source order; a reader
    // that copies them elsewhere needs no tag object.
    struct TAttribSpan
    {
        std::uint32_t NameFrom;
        std::uint32_t NameLength;
        std::uint32_t ValueFrom; // the value as written, quotes (and, when trimmed, white space) left out
        std::uint32_t ValueLength;
        std::uint32_t Number;    // the attribute-name id
        bool ValueHasRefs;       // the value holds an "&" that may start a character reference
    };
    const std::vector<TAttribSpan>& AttribSpans() const { return FAttribSpans; }
    std::string_view SpanName(const TAttribSpan& aSpan) const
    {
        return FSrc.substr(aSpan.NameFrom, aSpan.NameLength);
    }
    std::string_view SpanRawValue(const TAttribSpan& aSpan) const
    {
        return FSrc.substr(aSpan.ValueFrom, aSpan.ValueLength);
    }
    TDICustomTag& CustomTag() { return FCustomTag; }
    TDISsiTag& SsiTag() { return FSsiTag; }
    bool PieceIsHtmlStartTag() const;
    bool PieceIsHtmlStartTag(std::uint32_t aTagID) const;
    bool PieceIsHtmlEndTag() const;
    bool PieceIsHtmlEndTag(std::uint32_t aTagID) const;
    bool TextIsPreFormatted() const { return FPreDepth != 0; }

    // ---- Options ----
    bool EnableASP = false;
    bool EnableComments = true;
    bool EnableCustomTags = false;
    bool EnableEntities = true; // in text and titles; attribute values are always decoded
    bool EnableExclamationMarkups = true;
    bool EnableHtmlTags = true;
    bool EnablePHP = false;
    bool EnableSSI = false;
    // ASCII only.
    char CustomTagStartChar = '#';
    bool TrimAttribValues = false;
    // Compact white space in text pieces outside "pre"; titles are always compacted.
    bool NormalizeWhiteSpace = false;
    // Used when neither the script tag nor a Content-Script-Type meta tag names a language.
    std::string DefaultContentScriptType;

    // ---- Filters ----
    void SetFullParser() { SetAllFilters(fiShow); }
    void SetNullParser() { SetAllFilters(fiHide); }
    void SetCommentsParser();
    void SetTextParser();
    void SetHtmlTagsParser(TDIFilter aStartTags, TDIFilter aEndTags);
    void SetAllFilters(TDIFilter aValue);
    // Non-tag kinds.
    TDIFilter Filter(TDIHtmlPieceType aType) const { return FFilters.Kind(aType); }
    void SetFilter(TDIHtmlPieceType aType, TDIFilter aValue);
    // ptCustomTag, ptHtmlTag, ptSsiTag.
    TDITagFilter& TagFilter(TDIHtmlPieceType aType) { return FFilters.Tag(aType); }
    void SetTagFilters(TDIHtmlPieceType aType, std::shared_ptr<const TDITagFilters> aFilters);
    // The kind is read with its content: reported or handed to a plug-in.
    bool Shows(TDIHtmlPieceType aType) const;

    // ---- Plug-ins ----
    // Ignored for null or a plug-in already in this chain; a plug-in of another reader
    // leaves it first. Resets the plug-in.
    void InsertPluginFirst(TDIHtmlParserPlugin* aPlugin);
    void InsertPluginLast(TDIHtmlParserPlugin* aPlugin);
    // The plug-in must belong to this reader.
    void RemovePlugin(TDIHtmlParserPlugin* aPlugin);
    void MovePluginBefore(TDIHtmlParserPlugin* aPlugin, TDIHtmlParserPlugin* aTarget);
    void MovePluginAfter(TDIHtmlParserPlugin* aPlugin, TDIHtmlParserPlugin* aTarget);
    void MovePluginFirst(TDIHtmlParserPlugin* aPlugin);
    void MovePluginLast(TDIHtmlParserPlugin* aPlugin);
    void ClearPlugins();
    void ResetPlugins();
    int PluginCount() const { return static_cast<int>(FPlugins.size()); }

private:
    friend class TDIHtmlParserPlugin;

    enum TDataMode : std::uint8_t { dmVerbatim, dmText, dmTitle };
    struct TLineCol
    {
        int Line;
        int Col;
    };

    // Reading one piece; each sets the kind, the content and FPos past the piece.
    bool ReadPiece();
    void ReadText(std::size_t aFrom);
    void ReadMarkupAfterBang();
    void ReadProcessingInstruction();
    void ReadHtmlTag(bool aEndTag);
    void ReadCustomTag(bool aEndTag);
    void ReadSsiTag(bool aEndTag);
    void ReadDelimited(TDIHtmlPieceType aType, std::size_t aContentFrom, std::string_view aCloser);
    void ReadToGreaterThan(TDIHtmlPieceType aType, std::size_t aContentFrom);
    void ReadBody(TDIHtmlPieceType aType);
    // Past the tag's ">" (or the end of the text); aSelfClosing set by a closing "/>".
    template <bool aStore> std::size_t ReadHtmlAttribs(std::size_t aFrom, bool& aSelfClosing);
    bool ScriptIsJavaScript();
    void BuildHtmlTag() const;
    // The decoded value of the first attribute of the current tag with that id.
    std::string_view SpanValueOfNumber(std::uint32_t aNumber, std::string& aScratch) const;
    bool StartsPieceAt(std::size_t aLt) const;
    bool IsCustomTagStart(std::size_t aAt) const;

    // Name ids of the names seen last: a page repeats a few tag and attribute names over
    // and over, and a name of up to eight bytes is compared as one word here.
    class TNameIdCache
    {
    public:
        template <class TLookup>
        std::uint32_t Find(std::string_view aText, std::size_t aFrom, std::size_t aLength, TLookup&& aLookup)
        {
            if (aLength == 0 || aLength > 8 || aText.size() - aFrom < 8)
                return aLookup(aText, aFrom, aLength);
            std::uint64_t word;
            std::memcpy(&word, aText.data() + aFrom, 8);
            word &= TDIHtmlBytes::LowBytes(aLength);
            TEntry& entry = FEntries[(word * 0x9E3779B97F4A7C15ull) >> 58];
            if (entry.Word != word || entry.Length != aLength) {
                entry = {word, static_cast<std::uint32_t>(aLength), aLookup(aText, aFrom, aLength)};
            }
            return entry.Id;
        }

    private:
        struct TEntry
        {
            std::uint64_t Word = 0;
            std::uint32_t Length = 0; // 0: empty
            std::uint32_t Id = 0;
        };
        std::array<TEntry, 64> FEntries{};
    };

    // Who gets the current piece: the caller, the plug-ins. Tags work it out before their
    // attributes are read, the other kinds after reading.
    struct TWants
    {
        bool Report = false;
        bool Plugins = false;
    };
    TWants WantsTag(TDIHtmlPieceType aType, bool aEndTag, std::uint32_t aTagId) const;
    bool TagShown(bool aEndTag, std::uint32_t aTagId) const;
    // Calls the plug-ins that take the current piece; true when it is reported.
    bool Dispatch();
    void RecalcFilters();

    // Starts the index of continuation bytes over; CharsUpTo extends it as it goes.
    void IndexContinuationBytes();
    void IndexContinuationBytesUpTo(std::size_t aByte);
    int CharsUpTo(std::size_t aByte);
    TLineCol LineColAt(std::size_t aByte);
    TLineCol EndLineCol();

    void LinkPlugin(TDIHtmlParserPlugin* aPlugin, bool aFirst);
    void CheckOwnPlugin(const TDIHtmlParserPlugin* aPlugin) const;
    void MovePlugin(TDIHtmlParserPlugin* aPlugin, std::size_t aNewIndex);
    std::size_t PluginIndex(const TDIHtmlParserPlugin* aPlugin) const;

    std::string_view FSrc;
    std::string FFileName;
    std::size_t FPos = 0; // where the next piece starts

    TDIHtmlPieceType FPieceType = ptUndefined;
    TDIHtmlPieceType FNextPieceType = ptUndefined;
    std::size_t FStartByte = 0;
    std::size_t FEndByte = 0;
    int FStartPos = 0;
    int FEndPos = 0;
    std::string_view FRaw;
    TDataMode FDataMode = dmVerbatim;
    bool FDataPreFormatted = false;
    bool FDataReady = false;
    std::string FData;
    TWants FWants;

    // Built from FAttribSpans on demand, also through the const accessor.
    mutable TDIHtmlTag FHtmlTag;
    std::vector<TAttribSpan> FAttribSpans;
    mutable bool FTagBuilt = true;
    std::string FValueScratch;
    TDICustomTag FCustomTag;
    TDISsiTag FSsiTag;
    bool FScriptIsJs = true;
    int FPreDepth = 0;
    bool FBogusComment = false;
    // The element whose text is read next as plain text (lower case), and whether the
    // current piece is that text.
    std::string_view FRawTextTag;
    bool FRawTextBody = false;
    // Where the reading switches between HTML and SVG or MathML: an svg or math element
    // opened in HTML, or an element inside them whose content is HTML again
    // (foreignObject, desc, title; mi, mo, mn, ms, mtext). Inside SVG and MathML a
    // title, style, script or textarea holds markup like any other element.
    struct TNamespaceSwitch
    {
        std::string Name; // lower case
        bool Foreign;
        int Nested; // elements of the same name opened inside it
    };
    std::vector<TNamespaceSwitch> FForeign;
    bool InForeignContent() const { return !FForeign.empty() && FForeign.back().Foreign; }
    void TrackNamespace(std::string_view aLowerName, bool aEndTag, bool aSelfClosing);
    std::string FContentScriptType;
    bool FStopParse = false;
    bool FSuppressReport = false;

    TNameIdCache FTagIds;
    TNameIdCache FAttribIds;
    TDIPartyFilters FFilters;
    std::array<bool, DIFilterSlotCount> FReport{};
    std::array<bool, DIFilterSlotCount> FAnyPlugin{};
    bool FTagSetsInUse = false;
    std::vector<TDIHtmlParserPlugin*> FPlugins; // chain order, not owned

    // Code points before a byte offset: the offsets of the text's continuation bytes, with
    // a cursor that moves forward as pieces end; or, for texts dense with them, counts of
    // code points before FCountedByte, which moves forward in whole words.
    std::vector<std::uint32_t> FContinuations;
    std::size_t FContinuationIdx = 0;
    std::size_t FIndexedByte = 0; // the list is complete below this offset
    static constexpr std::size_t IndexStep = 64 * 1024;
    bool FCountWords = false;
    std::size_t FCountedByte = 0; // a multiple of 8
    int FCountedChars = 0;
    int FFirstByteBonus = 0;
    // Line counting moves forward from the last position asked for.
    std::size_t FLineByte = 0;
    TLineCol FLineCol{1, 1};
    // Where the current piece starts, so that asking for its start after its end is cheap.
    std::size_t FCheckByte = 0;
    TLineCol FCheckLineCol{1, 1};
};
