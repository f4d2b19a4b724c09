/*
 * Turns the JSON outline of a script into a tree of tokens and finds the declaration around a
 * position. The conversion parses the JSON with a depth limit, gathers the offsets, maps them from
 * UTF-16 units to code points in one walk, and then builds the tokens. The map must be filled and
 * resolved before FillList asks it for a position. The lists built here own their tokens, and each
 * token holds the list of the declarations nested in it.
 */
#include "lang/ZoJsParser.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using TJson = nlohmann::ordered_json;

constexpr std::string_view ReservedPrefix = "_va_";

// A name shorter than the prefix compares as different, so it needs no length check.
bool IsReservedName(const std::string& aName)
{
    return aName.compare(0, ReservedPrefix.size(), ReservedPrefix) == 0;
}

// A missing number reads as 0, a number no text could reach as -1 (outside every text).
std::int64_t ReadOffset(const TJson& aDecl, const char* aKey)
{
    const auto it = aDecl.find(aKey);
    if (it == aDecl.end() || !it->is_number())
        return 0;
    if (it->is_number_float()) {
        // A fraction is cut off (12.9 gives 12). The upper bound keeps the value within what the
        // cast to 64 bits can hold.
        const double value = it->get<double>();
        // Out of every text; NaN compares false to everything and lands here too.
        return value >= 0 && value < 9e15 ? std::int64_t(value) : -1;
    }
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        return value > std::uint64_t(INT32_MAX) ? -1 : std::int64_t(value);
    }
    // What gets here from parsed text is a negative integer; Resolve leaves it at -1.
    return it->get<std::int64_t>();
}

// UTF-16 offsets to code points over one text: every offset the outline uses is gathered,
// sorted, and found in one walk over the text.
class TUtf16ToCodePoints
{
public:
    void Want(std::int64_t aOffset) { FOffsets.push_back(aOffset); }

    // Call once, after the last Want and before the first CodePointOf. Example: for "a", a
    // four-byte character and "b", the offsets 0, 1, 2, 3, 4 give 0, 1, 1, 2, 3, since 2 lies
    // inside the surrogate pair; 5 is past the end and stays -1.
    void Resolve(std::string_view aUtf8)
    {
        std::sort(FOffsets.begin(), FOffsets.end());
        FOffsets.erase(std::unique(FOffsets.begin(), FOffsets.end()), FOffsets.end());
        FCodePoints.assign(FOffsets.size(), -1);
        std::size_t next = 0;
        std::int64_t units = 0;
        int codePoints = 0;
        std::size_t i = 0;
        auto settle = [&] {
            // An offset inside a surrogate pair belongs to the character that holds it.
            while (next < FOffsets.size() && FOffsets[next] < units) {
                // Negative offsets sort first and are passed over here by the first settle,
                // keeping their -1.
                if (FOffsets[next] >= 0)
                    FCodePoints[next] = codePoints - 1;
                ++next;
            }
            while (next < FOffsets.size() && FOffsets[next] == units)
                FCodePoints[next++] = codePoints;
        };
        // Settles offset 0 before any character is read, which also covers an empty text.
        settle();
        while (i < aUtf8.size()) {
            const auto lead = static_cast<unsigned char>(aUtf8[i]);
            std::size_t len = 1;
            if (lead >= 0xF0 && lead < 0xF8)
                len = 4;
            else if (lead >= 0xE0)
                len = 3;
            else if (lead >= 0xC0)
                len = 2;
            // A sequence cut off by the end of the text, or with a wrong byte after its lead,
            // counts as a one-byte character of one unit, so the walk still moves on and stays
            // inside the text.
            if (len > 1 && i + len > aUtf8.size())
                len = 1;
            for (std::size_t k = 1; k < len; ++k)
                if ((static_cast<unsigned char>(aUtf8[i + k]) & 0xC0) != 0x80) {
                    len = 1;
                    break;
                }
            i += len;
            // A character of four bytes lies above U+FFFF and takes two UTF-16 units; shorter ones
            // take one.
            units += len == 4 ? 2 : 1;
            ++codePoints;
            settle();
        }
    }

    // -1 for an offset outside the text.
    int CodePointOf(std::int64_t aOffset) const
    {
        // The binary search relies on the order Resolve left; an offset never passed to Want gives
        // -1 as well.
        const auto it = std::lower_bound(FOffsets.begin(), FOffsets.end(), aOffset);
        if (it == FOffsets.end() || *it != aOffset)
            return -1;
        return FCodePoints[std::size_t(it - FOffsets.begin())];
    }

private:
    std::vector<std::int64_t> FOffsets;
    std::vector<int> FCodePoints;
};

// Must read the same keys and skip the same members as FillList, or FillList would look up offsets
// the map does not know and drop their declarations. The recursion has no limit of its own: it
// relies on the one applied while parsing.
void GatherOffsets(const TJson& aObject, TUtf16ToCodePoints& aMap)
{
    for (const auto& member : aObject.items()) {
        if (!member.value().is_object() || IsReservedName(member.key()))
            continue;
        const TJson& decl = member.value();
        aMap.Want(ReadOffset(decl, "_va_startPos"));
        aMap.Want(ReadOffset(decl, "_va_endPos"));
        aMap.Want(ReadOffset(decl, "_va_defEndPos"));
        GatherOffsets(decl, aMap);
    }
}

// A missing or unknown type does not drop the declaration; it is listed as jttOther.
int TypeIdOf(const TJson& aDecl)
{
    const auto it = aDecl.find("_va_type");
    if (it == aDecl.end() || !it->is_string())
        return jttOther;
    const auto& type = it->get_ref<const std::string&>();
    return type == "obj" ? jttObject : type == "func" ? jttFunction : jttOther;
}

// Appends the declarations of aObject that lie within [aLow, aHigh] (code points, 0-based).
void FillList(const TJson& aObject, TZoJsTokenList& aList, const TUtf16ToCodePoints& aMap, int aLow,
              int aHigh, int aDepthLeft)
{
    if (aDepthLeft <= 0)
        return;
    // The ordered JSON type yields members in the order of the text, and so the tokens are added
    // in that order.
    for (const auto& member : aObject.items()) {
        if (!member.value().is_object() || IsReservedName(member.key()))
            continue;
        const TJson& decl = member.value();
        const int start = aMap.CodePointOf(ReadOffset(decl, "_va_startPos"));
        const int nameEnd = aMap.CodePointOf(ReadOffset(decl, "_va_endPos"));
        const int defEnd = aMap.CodePointOf(ReadOffset(decl, "_va_defEndPos"));
        // An unresolved offset (-1) fails here without a test of its own: aLow is at least 0, and
        // each later position must not be less than the one before.
        if (start < aLow || nameEnd < start || defEnd < nameEnd || defEnd > aHigh)
            continue;
        // The token keeps a plain pointer to its list. The lists are on the heap, so it stays
        // valid when their owning pointers are moved.
        auto token = std::make_unique<TZoJsToken>(&aList);
        token->Name = member.key();
        // From 0-based to 1-based. For "function foo(){}" the offsets 0, 12 and 16 become 1, 13
        // and 17, so both ends stand just after what they close.
        token->PosStart = start + 1;
        token->PosEnd = nameEnd + 1;
        token->DefEndPos = defEnd + 1;
        token->TokenTypeId = TypeIdOf(decl);
        auto children = std::make_shared<TZoJsTokenList>(/*aOwnsObjects*/ true);
        // The children must lie within this declaration's own span, which becomes their bounds.
        FillList(decl, *children, aMap, start, defEnd, aDepthLeft - 1);
        token->Children = std::move(children);
        aList.Add(std::move(token));
    }
}

} // namespace

std::string TZoJsToken::GetDisplayName() const
{
    switch (TokenTypeId) {
    case jttObject:
        return Name + "{}";
    case jttFunction:
        return Name + "()";
    default:
        return Name;
    }
}

void TZoJsToken::AssignValues(const TZoToken& aSrc, bool aAssignObjRef)
{
    TZoToken::AssignValues(aSrc, aAssignObjRef);
    // A source of another token class has no DefEndPos, so the present value is kept.
    if (const auto* js = dynamic_cast<const TZoJsToken*>(&aSrc))
        DefEndPos = js->DefEndPos;
}

// CloneNewCopy needs this override: it throws when the new object's class differs from the
// source's.
std::unique_ptr<TZoToken> TZoJsToken::NewInstance() const
{
    return std::make_unique<TZoJsToken>();
}

// DefEndPos itself counts as inside, so a caret right behind the closing brace still finds the
// declaration. The casts require each item to be a TZoJsToken and each Children list a
// TZoJsTokenList, as FillList builds them.
const TZoJsToken* TZoJsTokenList::FindJsObjFuncDeclByPos(int aPos) const
{
    for (const TZoToken* item : *this) {
        const auto* token = static_cast<const TZoJsToken*>(item);
        if (token->PosStart > aPos || aPos > token->DefEndPos)
            continue;
        if (const auto* children = static_cast<const TZoJsTokenList*>(token->Children.get()))
            if (const TZoJsToken* inner = children->FindJsObjFuncDeclByPos(aPos))
                return inner;
        return token;
    }
    return nullptr;
}

std::unique_ptr<TZoJsTokenList> JsAstJsonToTokens(std::string_view aAstInJson,
                                                  std::string_view aSourceUtf8, int aMaxDepth)
{
    // Objects nested deeper than the outline reaches are dropped while reading, so that
    // nothing later walks or frees a deep tree.
    const int maxObjectDepth = std::max(0, aMaxDepth) + 1;
    // Arrays count towards the depth as well: they are never declarations, but they can nest just
    // as deep. The exact cut is made by FillList: with aMaxDepth 1 the top-level declarations come
    // out with empty Children, and with 0 the list is empty, not null.
    const TJson::parser_callback_t limitDepth =
        [maxObjectDepth](int aDepth, TJson::parse_event_t aEvent, TJson&) {
            return !((aEvent == TJson::parse_event_t::object_start ||
                      aEvent == TJson::parse_event_t::array_start) &&
                     aDepth > maxObjectDepth);
        };
    // With exceptions off, malformed JSON gives a discarded value, which becomes the null result
    // below.
    const TJson root =
        TJson::parse(aAstInJson.begin(), aAstInJson.end(), limitDepth, /*allow_exceptions*/ false);
    if (root.is_discarded() || !root.is_object())
        return nullptr;

    TUtf16ToCodePoints map;
    GatherOffsets(root, map);
    map.Resolve(aSourceUtf8);

    auto list = std::make_unique<TZoJsTokenList>(/*aOwnsObjects*/ true);
    // Offsets past the text resolve to none, so every span is checked against the text.
    FillList(root, *list, map, 0, INT32_MAX, aMaxDepth);
    list->SortByName();
    return list;
}
