#include "lang/MyHtmlParser.h"

#include "lang/DIHtmlBytes.h"
#include "lang/DIHtmlNameIds.h"
#include "lang/FileTextSource.h"
#include "lang/HtmlBodyOpening.h"
#include "lang/TessIdCarryOver.h"
#include "lang/ZoCssRuleList.h"
#include "lang/ZoHtmlNodeList.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

std::atomic<std::int64_t> NextTessId{1};
std::atomic<std::int64_t> NextBodySerial{1};

constexpr std::string_view TessIdName = "tessid";
// The model's copy of the text follows the reading in steps of this many bytes.
constexpr std::size_t SourceCopyStep = 32 * 1024;
constexpr std::string_view PhpMarker =
    "<span tessid=\"-1\" style=\"color:gray\">&lt;php&gt;</span>";

bool IsWrittenAsItStands(TDIHtmlPieceType aType)
{
    return aType == ptText || aType == ptDTD || aType == ptCDataSection ||
           aType == ptExclamationMarkup || aType == ptHtmlPI || aType == ptXmlPI;
}

bool IsPcreSpace(char aChar)
{
    return aChar == ' ' || (aChar >= '\t' && aChar <= '\r');
}

char FoldAscii(char aChar)
{
    return aChar >= 'A' && aChar <= 'Z' ? static_cast<char>(aChar | 0x20) : aChar;
}

// The id written in a tag's tessid when it is a positive decimal number that fits.
std::optional<std::int64_t> ValidTessId(std::string_view aValue)
{
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(aValue.data(), aValue.data() + aValue.size(), id);
    if (error != std::errc() || end != aValue.data() + aValue.size() || id <= 0)
        return std::nullopt;
    return id;
}

// The decimal text of the ids a parse writes. They mostly follow each other, and adding one
// to the last text is cheaper than converting every id anew.
class TIdText
{
public:
    std::string_view Of(std::int64_t aId)
    {
        if (aId == FLast + 1 && FLength > 0) {
            int i = FLength - 1;
            while (i >= 0 && FDigits[i] == '9')
                FDigits[i--] = '0';
            if (i >= 0) {
                ++FDigits[i];
            } else {
                std::memmove(FDigits + 1, FDigits, static_cast<std::size_t>(FLength));
                FDigits[0] = '1';
                ++FLength;
            }
        } else {
            FLength = static_cast<int>(std::to_chars(FDigits, FDigits + sizeof(FDigits), aId).ptr - FDigits);
        }
        FLast = aId;
        return {FDigits, static_cast<std::size_t>(FLength)};
    }

private:
    std::int64_t FLast = 0;
    char FDigits[24] = {};
    int FLength = 0;
};

// A start or end mark of an element with one tag id, as element extraction keeps it: a
// start tag sets the mark, an end tag takes the span from the latest mark; the last wins.
struct TTagSpan
{
    bool HasStart = false;
    std::size_t Mark = 0;
    // The first start tag's mark: a browser keeps the first body and puts what later ones
    // hold into it.
    std::size_t FirstMark = 0;
    bool Found = false;
    std::size_t From = 0;
    std::size_t To = 0;

    void Start(std::size_t aMark)
    {
        if (!HasStart)
            FirstMark = aMark;
        HasStart = true;
        Mark = aMark;
    }
    void End(std::size_t aEnd)
    {
        if (!HasStart)
            return;
        Found = true;
        From = Mark;
        To = std::max(aEnd, Mark);
    }
};

// Whether aText from aPos holds nothing but white space and end tags of body and html: then
// nothing after the body's end tag goes into the body but that white space, which a browser
// adds to the element open where the body ended; it is put in aSpace.
bool NothingAfterBody(std::string_view aText, std::size_t aPos, std::string& aSpace)
{
    aSpace.clear();
    while (aPos < aText.size()) {
        const char c = aText[aPos];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            aSpace += c;
            ++aPos;
            continue;
        }
        if (c != '<' || aPos + 1 >= aText.size() || aText[aPos + 1] != '/')
            return false;
        std::size_t end = aPos + 2;
        while (end < aText.size() && std::isalpha(static_cast<unsigned char>(aText[end])))
            ++end;
        std::string name(aText.substr(aPos + 2, end - aPos - 2));
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (name != "body" && name != "html")
            return false;
        const std::size_t close = aText.find('>', end);
        if (close == std::string_view::npos)
            return false;
        aPos = close + 1;
    }
    return true;
}

} // namespace

// Fresh ids for one parse, taken from the process's counter a block at a time: the
// counter is shared by every parse task, and one atomic step per element would cost more
// than the rest of stamping it.
class TTessIdBlock
{
public:
    std::int64_t Take()
    {
        if (FNext == FEnd) {
            FNext = NextTessId.fetch_add(Size, std::memory_order_relaxed);
            FEnd = FNext + Size;
        }
        if (FFirstTaken == 0)
            FFirstTaken = FNext;
        FLastTaken = FNext;
        return FNext++;
    }

    // Fresh ids from here on are above aId.
    void MovePast(std::int64_t aId)
    {
        if (aId == std::numeric_limits<std::int64_t>::max())
            return; // the counter never gets there
        std::int64_t next = NextTessId.load(std::memory_order_relaxed);
        while (next <= aId && !NextTessId.compare_exchange_weak(next, aId + 1, std::memory_order_relaxed)) {
        }
        if (FNext != FEnd && FNext <= aId)
            FNext = FEnd = 0;
    }

    // This parse may already have handed out aId as a fresh id.
    bool MayHaveTaken(std::int64_t aId) const
    {
        return FFirstTaken != 0 && aId >= FFirstTaken && aId <= FLastTaken;
    }

private:
    static constexpr std::int64_t Size = 64;
    std::int64_t FNext = 0;
    std::int64_t FEnd = 0;
    std::int64_t FFirstTaken = 0;
    std::int64_t FLastTaken = 0;
};

// The tessid values written in a text's start tags, with how often each appears. An id is
// kept from the source only when it appears once: two elements with one id would make a
// click in the preview select the wrong one.
class TSourceTessIds
{
public:
    // Counts the ids of aText; false, at the cost of one search, when it holds none.
    bool Count(std::string_view aText)
    {
        FCounts.clear();
        FLargest = 0;
        if (!TDIHtmlBytes::ContainsFoldedWord(aText, TessIdName))
            return false;
        TDIHtmlParser reader;
        reader.EnablePHP = true;
        reader.EnableComments = true;
        reader.SetHtmlTagsParser(fiShow, fiHide);
        reader.SetSourceBuffer(aText);
        while (reader.ParseNextPiece()) {
            for (const TDIHtmlParser::TAttribSpan& span : reader.AttribSpans()) {
                if (!TDIHtmlBytes::SameTextAsLower(reader.SpanName(span), TessIdName))
                    continue;
                if (const std::optional<std::int64_t> id = ValidTessId(reader.SpanRawValue(span))) {
                    ++FCounts[*id];
                    FLargest = std::max(FLargest, *id);
                }
                break; // a browser keeps the first of two attributes with one name
            }
        }
        return !FCounts.empty();
    }

    bool IsUnique(std::int64_t aId) const
    {
        const auto it = FCounts.find(aId);
        return it != FCounts.end() && it->second == 1;
    }
    std::int64_t Largest() const { return FLargest; }

private:
    std::unordered_map<std::int64_t, int> FCounts;
    std::int64_t FLargest = 0;
};

// The reading state of one file: the editor's own text at depth 0, included files below.
struct TMyHtmlParser::TLevel
{
    TDIHtmlParser Reader;
    // An open element with its tag id, kept beside it: matching an end tag then reads the
    // stack only, not the start tags' nodes, which on a large page have left the caches.
    struct TOpenElement
    {
        TZoHtmlNode* Node;
        std::uint32_t TagId;
        int Index; // in the model
    };
    // Open elements (model only), and per tag name how many are open, so that an end tag
    // with no open element of its name is known at once.
    std::vector<TOpenElement> Stack;
    std::vector<int> OpenById;
    std::unordered_map<std::string, int> OpenByName;
    std::string NameKey;
    TDIUnicodeHtmlWriter::TAttribViews Attribs; // the current tag's, as stored in the model
    std::string CanonicalName; // for the include-cycle check
    TSourceTessIds SourceIds;
    bool HasSourceIds = false;

    TLevel()
    {
        Reader.EnablePHP = true;
        Reader.EnableComments = true;
        Reader.SetFullParser();
    }

    void Begin()
    {
        Stack.clear();
        OpenById.assign(OpenById.size(), 0);
        OpenByName.clear();
    }

    // aId is aTagNode's tag id; the node is read only for a name without one.
    int& OpenCount(std::uint32_t aId, const TZoHtmlNode& aTagNode)
    {
        if (aId == 0) {
            NameKey.assign(aTagNode.StoredTagName());
            return OpenByName[NameKey];
        }
        if (aId >= OpenById.size())
            OpenById.resize(aId + 1, 0);
        return OpenById[aId];
    }
};

struct TMyHtmlParser::TParse
{
    TZoHtmlNodeList* NodeList;
    const std::atomic<bool>* Cancel;
    IFileTextSource* FileSource;
    TTagSpan Body; // byte offsets in the processed HTML
    TTessIdBlock Ids;
    TIdText IdText;
    std::unordered_set<std::int64_t> KeptIds; // ids kept from the sources, in all levels
    TTessIdCarryOver* Carry = nullptr;
    // Ids carried over from the last parse. They join KeptIds only once a source id is
    // kept: most pages have none, and a set insert per element would cost more than the
    // rest of stamping it.
    std::vector<std::int64_t> CarriedIds;
    bool CarriedInKept = false;
    // Where a browser opens the body, in the processed HTML, when before the body's tag.
    THtmlBodyOpening BodyOpening = {};
    std::size_t BodyOpenedAt = THtmlBodyOpening::NotOpened;
    // The html and body start tags, in the processed HTML: a browser adds the attributes of
    // each one to its own html and body elements, wherever it stands.
    std::vector<std::pair<std::size_t, std::size_t>> RootTags = {};

    bool Cancelled() const { return Cancel && Cancel->load(std::memory_order_relaxed); }

    // The id in the tag's tessid value when it can be kept; 0 otherwise.
    std::int64_t SourceIdFor(const TLevel& aLevel, std::string_view aSourceValue)
    {
        if (!aLevel.HasSourceIds)
            return 0;
        const std::optional<std::int64_t> id = ValidTessId(aSourceValue);
        if (!id || !aLevel.SourceIds.IsUnique(*id) || Ids.MayHaveTaken(*id))
            return 0;
        if (!CarriedInKept) {
            KeptIds.insert(CarriedIds.begin(), CarriedIds.end());
            CarriedInKept = true;
        }
        return KeptIds.insert(*id).second ? *id : 0;
    }

    // The id the last parse gave the tag at these bytes of the editor's own text, when it
    // can be kept; 0 otherwise.
    std::int64_t CarriedIdFor(std::size_t aStart, std::size_t aEnd)
    {
        const std::int64_t id = Carry ? Carry->Find(aStart, aEnd) : 0;
        if (id <= 0)
            return 0;
        if (CarriedInKept)
            return KeptIds.insert(id).second ? id : 0;
        CarriedIds.push_back(id);
        return id;
    }
};

TMyHtmlParser::TMyHtmlParser()
{
    FWriter.Writer().QuoteHtmlTags = qtAlways;
    FWriter.Writer().QuoteCustomTags = qtAlways;
    FWriter.Writer().HtmlAttribValuesAsWritten = true;
    FWriter.SetAllFilters(fiHide);
}

TMyHtmlParser::~TMyHtmlParser()
{
    FWriter.SetHtmlParser(nullptr);
}

std::int64_t TMyHtmlParser::TakeNewTessId()
{
    return NextTessId.fetch_add(1, std::memory_order_relaxed);
}

bool TMyHtmlParser::ParseHtml(std::string_view aFileName, std::string_view aSrcCode,
                              std::string& aParsedHtml, TZoHtmlNodeList* aNodeList,
                              TZoHtmlNode* aParentFileNode, const std::atomic<bool>* aCancel,
                              IFileTextSource* aFileSource, const TZoHtmlNodeList* aPrevious)
{
    if (aNodeList && aNodeList->Count() > 0)
        aNodeList->ClearForReuse();
    TParse parse{aNodeList, aCancel, aFileSource, {}, {}, {}, {}, nullptr, {}, false};
    TTessIdCarryOver carry(aPrevious != aNodeList ? aPrevious : nullptr, aSrcCode);
    parse.Carry = &carry;
    if (aNodeList) {
        aNodeList->ProcessedSpans.clear();
        aNodeList->ProcessedSpans.reserve(static_cast<std::size_t>(aNodeList->Count()));
        aNodeList->BodySerial = NextBodySerial.fetch_add(1, std::memory_order_relaxed);
        aNodeList->BodyPatch.reset();
    }

    TDIUnicodeHtmlWriter& writer = FWriter.Writer();
    FWriter.Clear();
    // The processed HTML is the source with an id added to each element: about half as
    // long again for pages made mostly of short elements.
    writer.Reserve(aSrcCode.size() + aSrcCode.size() / 2);

    const bool complete = ParseLevel(parse, 0, aFileName, aSrcCode, aParentFileNode);
    FWriter.SetHtmlParser(nullptr);
    if (!complete) {
        aParsedHtml.clear();
        return false;
    }
    writer.TakeData(aParsedHtml);
    if (aNodeList) {
        aNodeList->BodyFound = parse.Body.Found;
        if (parse.Body.Found) {
            // A browser puts whatever follows the body's end tag into the body too: content
            // after </html>, a second document's head and body. The body sent to the page
            // must hold it as a load of the whole text does.
            // It begins where a browser opens it, which may be well before its tag.
            const std::size_t from = std::min(parse.Body.FirstMark, parse.BodyOpenedAt);
            std::string space;
            const bool nothingAfter = NothingAfterBody(aParsedHtml, parse.Body.To, space);
            const std::size_t to =
                nothingAfter ? std::max(parse.Body.To, from) : aParsedHtml.size();
            aNodeList->ProcessedBodyInnerHtml.assign(aParsedHtml, from, to - from);
            if (nothingAfter)
                aNodeList->ProcessedBodyInnerHtml += space;
        }
        // The body's content begins after its first start tag, or earlier where a browser
        // opens it; an included file's part of what comes before counts as the page shows it.
        const std::size_t bodyFrom =
            std::min(parse.Body.HasStart ? parse.Body.FirstMark : THtmlBodyOpening::NotOpened,
                     parse.BodyOpenedAt);
        aNodeList->BodyOpens = bodyFrom != THtmlBodyOpening::NotOpened;
        if (aNodeList->BodyOpens) {
            aNodeList->ProcessedBeforeBody.assign(aParsedHtml, 0, bodyFrom);
            for (const auto& [from, to] : parse.RootTags)
                if (from >= bodyFrom) {
                    aNodeList->ProcessedBeforeBody += '\0';
                    aNodeList->ProcessedBeforeBody.append(aParsedHtml, from, to - from);
                }
        }
    }
    return true;
}

bool TMyHtmlParser::ParseLevel(TParse& aParse, int aDepth, std::string_view aFileName,
                               std::string_view aSrcCode, TZoHtmlNode* aParentFileNode)
{
    if (static_cast<std::size_t>(aDepth) >= FLevels.size())
        FLevels.push_back(std::make_unique<TLevel>());
    TLevel& level = *FLevels[static_cast<std::size_t>(aDepth)];
    level.Begin();
    if (aDepth == 0) {
        std::error_code error;
        const std::filesystem::path path(aFileName);
        level.CanonicalName = path.is_absolute()
                                  ? std::filesystem::weakly_canonical(path, error).string()
                                  : std::string();
    }
    level.HasSourceIds = level.SourceIds.Count(aSrcCode);
    if (level.HasSourceIds)
        aParse.Ids.MovePast(level.SourceIds.Largest());
    TDIHtmlParser& reader = level.Reader;
    reader.SetSourceBuffer(aSrcCode, aFileName);
    FWriter.SetHtmlParser(&reader);
    TZoHtmlNodeList* list = aParse.NodeList;
    TDIUnicodeHtmlWriter& writer = FWriter.Writer();
    TZoHtmlNodeList::TStoredSource source =
        list ? list->StoreSource(aSrcCode) : TZoHtmlNodeList::TStoredSource{};
    if (list && aDepth == 0) {
        list->FOwnSourceOffset = source.Offset;
        list->FOwnSourceSize = static_cast<std::uint32_t>(aSrcCode.size());
    }
    // However the level ends, the model's copy of the text is complete.
    struct TCompleteCopy
    {
        TZoHtmlNodeList* List;
        TZoHtmlNodeList::TStoredSource& Source;
        ~TCompleteCopy()
        {
            if (List)
                List->CopySource(Source, Source.Text.size());
        }
    } completeCopy{list, source};

    while (reader.ParseNextPiece()) {
        if (aParse.Cancelled())
            return false;
        const TDIHtmlPieceType type = reader.PieceType();
        const std::size_t processedFrom = writer.Size();
        std::unique_ptr<TZoHtmlNode> node;
        TZoHtmlNode* parent = level.Stack.empty() ? nullptr : level.Stack.back().Node;
        int parentIndex = level.Stack.empty() ? -1 : level.Stack.back().Index;
        int partnerIndex = -1;
        if (list) {
            node = list->TakeNode(aFileName);
            node->FParentFile = aParentFileNode;
            node->PosStart = reader.StartPos();
            node->PosEnd = reader.EndPos();
            node->FByteStart = static_cast<std::uint32_t>(reader.StartByte());
            node->FByteEnd = static_cast<std::uint32_t>(reader.EndByte());
            node->FPieceType = type;
            node->FParent = parent;
            // Each open element's depth is its index in the stack: the parent's node, on a
            // large page long out of the caches, need not be read for it.
            node->FDeepLevel = static_cast<int>(level.Stack.size());
        }
        bool writePiece = true;
        bool writesMarker = false;
        switch (type) {
        case ptHtmlTag: {
            const TDITagType tagType = reader.HtmlTagType();
            const std::uint32_t tagId = reader.HtmlTagID();
            if (tagId == HtmlTagIdBody && tagType == ttEndTag)
                aParse.Body.End(writer.Size());
            // The tag goes from the reader's spans into the list's store, and is written
            // with its values as written and the id stamped in, as if stamped into the
            // reader's tag.
            if (node) {
                list->StoreTag(reader, *node, level.Attribs, source);
            } else {
                level.Attribs.clear();
                for (const TDIHtmlParser::TAttribSpan& span : reader.AttribSpans())
                    level.Attribs.emplace_back(reader.SpanName(span), reader.SpanRawValue(span));
            }
            if (tagType != ttEndTag) {
                int index = -1;
                for (std::size_t i = 0; i < level.Attribs.size() && index < 0; ++i)
                    if (TDIHtmlBytes::SameTextAsLower(level.Attribs[i].first, TessIdName))
                        index = static_cast<int>(i);
                std::int64_t id =
                    index < 0 ? 0
                              : aParse.SourceIdFor(level, level.Attribs[static_cast<std::size_t>(index)].second);
                if (id == 0 && aDepth == 0)
                    id = aParse.CarriedIdFor(reader.StartByte(), reader.EndByte());
                if (id == 0)
                    id = aParse.Ids.Take();
                if (node)
                    node->UID = id;
                writer.WriteHtmlTagStamped(reader.HtmlTagName(), level.Attribs, tagType, index,
                                           TessIdName, aParse.IdText.Of(id));
                writePiece = false;
            }
            if (tagType != ttEndTag) {
                if (node && tagType == ttStartTag && !IsHtmlVoidTagId(tagId)) {
                    // Nothing is added to the model before the tag itself.
                    level.Stack.push_back({node.get(), tagId, list->Count()});
                    ++level.OpenCount(tagId, *node);
                }
            } else if (node) {
                node->FParent = nullptr;
                parentIndex = -1;
                // An end tag that matches no open element is ignored: it must not close
                // the elements that are open.
                if (level.OpenCount(tagId, *node) > 0) {
                    TLevel::TOpenElement match;
                    // Names with the same known id are the same name; unknown names (id
                    // 0) are compared.
                    do {
                        match = level.Stack.back();
                        level.Stack.pop_back();
                        --level.OpenCount(match.TagId, *match.Node);
                    } while (match.TagId != tagId ||
                             (tagId == 0 && match.Node->StoredTagName() != node->StoredTagName()));
                    node->FPartner = match.Node;
                    node->FPartnerIsStart = true;
                    match.Node->FPartner = node.get();
                    partnerIndex = match.Index;
                }
            }
            break;
        }
        case ptPHP: {
            std::string includeName = ExtractIncludeFileName(reader.DataAsStrW());
            if (includeName.empty()) {
                writer.WriteStrW(PhpMarker);
                writePiece = false;
                writesMarker = true;
            } else if (!FollowInclude(aParse, aDepth, aFileName, node.get(), includeName)) {
                return false;
            }
            if (node) {
                list->StoreContent(*node, reader.DataAsStrW(), false, source);
                node->Rare().PhpIncludedFileName = std::move(includeName);
            }
            break;
        }
        case ptStyle:
            if (node) {
                list->StoreContent(*node, reader.DataAsStrW(), false, source);
                if (!node->NewCssRuleList().ParseCSSText(reader.DataAsStrW(), aParse.Cancel))
                    return false;
            }
            break;
        case ptText:
            if (node) {
                // Kept as written, its references decoded when the content is asked for.
                if (reader.DataIsRawDecoded())
                    list->StoreContent(*node, reader.RawData(), true, source);
                else
                    list->StoreContent(*node, reader.DataAsStrW(), false, source);
                if (parent)
                    parent->AddChildText(node.get(), list->FSpareChildren);
            }
            break;
        case ptCustomTag:
            if (node)
                list->StoreContent(*node, reader.CustomTag().Code(), false, source);
            break;
        case ptSsiTag:
            if (node)
                list->StoreContent(*node, reader.SsiTag().Code(), false, source);
            break;
        default:
            if (node)
                list->StoreContent(*node, reader.DataAsStrW(), false, source);
            break;
        }
        if (node) {
            list->AddParsed(std::move(node), parentIndex, partnerIndex);
            if (reader.EndByte() - source.Copied >= SourceCopyStep)
                list->CopySource(source, reader.EndByte());
        }
        // Text, doctypes, CDATA, "<!...>", "<?...>" and what a browser takes for a comment
        // in "</ x>" are written as they stand: decoded and escaped again, or closed where
        // the text ends inside them, they would not always read back the same.
        if (writePiece && (IsWrittenAsItStands(type) || reader.PieceIsBogusComment()))
            writer.WriteStrW(reader.PieceSource());
        else if (writePiece)
            FWriter.WriteCurrentPiece();
        if (list)
            list->ProcessedSpans.push_back({static_cast<std::uint32_t>(processedFrom),
                                            static_cast<std::uint32_t>(writer.Size())});
        if (!aParse.BodyOpening.Settled()) {
            // An included file's pieces stand where the page shows them, between its
            // includer's.
            const std::size_t opens =
                writesMarker ? aParse.BodyOpening.FeedElement()
                             : aParse.BodyOpening.Feed(reader, writer.Data().substr(processedFrom),
                                                       aDepth == 0 && reader.StartByte() == 0);
            if (opens != THtmlBodyOpening::NotOpened)
                aParse.BodyOpenedAt = processedFrom + opens;
        }
        if (type == ptHtmlTag && reader.HtmlTagType() == ttStartTag &&
            (reader.HtmlTagID() == HtmlTagIdBody || reader.HtmlTagID() == HtmlTagIdHtml))
            aParse.RootTags.emplace_back(processedFrom, writer.Size());
        if (type == ptHtmlTag && reader.HtmlTagID() == HtmlTagIdBody &&
            reader.HtmlTagType() == ttStartTag)
            aParse.Body.Start(writer.Size());
    }
    return true;
}

bool TMyHtmlParser::FollowInclude(TParse& aParse, int aDepth, std::string_view aFileName,
                                  TZoHtmlNode* aPhpNode, const std::string& aIncludeName)
{
    namespace fs = std::filesystem;
    if (!aParse.FileSource || aDepth + 1 > MaxIncludeDepth)
        return true;
    // Relative names belong to the including file's folder, never to the process's.
    fs::path path(aIncludeName);
    if (path.is_relative()) {
        const fs::path including(aFileName);
        if (!including.is_absolute())
            return true;
        path = including.parent_path() / path;
    }
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(path, error);
    if (error)
        return true;
    const std::string name = canonical.string();
    for (int depth = 0; depth <= aDepth; ++depth)
        if (FLevels[static_cast<std::size_t>(depth)]->CanonicalName == name)
            return true; // a file already being read higher up the chain
    if (!fs::is_regular_file(canonical, error) || fs::file_size(canonical, error) > MaxIncludeBytes ||
        error)
        return true;

    const std::optional<std::string> text =
        aParse.FileSource->GetFileTextContent(name, aParse.Cancel != nullptr, true);
    if (!text || text->empty() || text->size() > MaxIncludeBytes)
        return true;
    if (static_cast<std::size_t>(aDepth + 1) >= FLevels.size())
        FLevels.push_back(std::make_unique<TLevel>());
    FLevels[static_cast<std::size_t>(aDepth + 1)]->CanonicalName = name;
    TDIHtmlParser& reader = FLevels[static_cast<std::size_t>(aDepth)]->Reader;
    const bool complete = ParseLevel(aParse, aDepth + 1, name, *text, aPhpNode);
    FLevels[static_cast<std::size_t>(aDepth + 1)]->CanonicalName.clear();
    FWriter.SetHtmlParser(&reader);
    return complete;
}

std::string TMyHtmlParser::ExtractIncludeFileName(std::string_view aPhpContent)
{
    constexpr std::string_view Keyword = "include(";
    const std::size_t size = aPhpContent.size();
    std::size_t nameFrom = std::string_view::npos;
    for (std::size_t at = 0; at + Keyword.size() <= size && nameFrom == std::string_view::npos; ++at) {
        std::size_t k = 0;
        while (k < Keyword.size() && FoldAscii(aPhpContent[at + k]) == Keyword[k])
            ++k;
        if (k < Keyword.size())
            continue;
        std::size_t i = at + Keyword.size();
        while (i < size && IsPcreSpace(aPhpContent[i]))
            ++i;
        if (i < size && (aPhpContent[i] == '"' || aPhpContent[i] == '\''))
            nameFrom = i + 1;
    }
    if (nameFrom == std::string_view::npos)
        return {};
    // The closing quote is looked for from the second character of the name on, so the
    // name is never empty.
    for (std::size_t quote = nameFrom + 1; quote < size; ++quote) {
        if (aPhpContent[quote] != '"' && aPhpContent[quote] != '\'')
            continue;
        std::size_t i = quote + 1;
        while (i < size && IsPcreSpace(aPhpContent[i]))
            ++i;
        if (i >= size || aPhpContent[i] != ')')
            continue;
        ++i;
        while (i < size && IsPcreSpace(aPhpContent[i]))
            ++i;
        if (i < size && aPhpContent[i] == ';')
            return std::string(aPhpContent.substr(nameFrom, quote - nameFrom));
    }
    return {};
}

bool TMyHtmlParser::ExtractHtmlTag(std::string_view aRawSource, std::string& aHtmlTag,
                                   std::uint32_t aTagTypeId, bool aExtractInnerHtml)
{
    TDIHtmlParser reader;
    reader.EnablePHP = true;
    reader.EnableComments = true;
    reader.SetHtmlTagsParser(fiShow, fiShow);
    reader.SetSourceBuffer(aRawSource);
    TTagSpan span;
    while (reader.ParseNextPiece()) {
        if (reader.PieceType() != ptHtmlTag || reader.HtmlTagID() != aTagTypeId)
            continue;
        if (reader.HtmlTagType() == ttStartTag)
            span.Start(aExtractInnerHtml ? reader.EndByte() : reader.StartByte());
        else if (reader.HtmlTagType() == ttEndTag)
            span.End(aExtractInnerHtml ? reader.StartByte() : reader.EndByte());
    }
    aHtmlTag = span.Found ? std::string(aRawSource.substr(span.From, span.To - span.From))
                          : std::string();
    return span.Found;
}
