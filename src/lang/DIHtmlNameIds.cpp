/*
 * Turns tag and attribute names, in either letter case, into fixed numeric ids, with 0 for a name
 * that is not listed. Two constant lists are hashed into two tables during compilation. A lookup
 * packs the name into a fixed-size key, hashes it to a slot and probes from there until it meets
 * the key or an empty slot. The lookups that read a name in place from a larger text must build
 * exactly the same key as the plain ones.
 */
#include "lang/DIHtmlNameIds.h"

#include "lang/DIHtmlBytes.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace {

struct TNameId
{
    std::string_view Name; // lower case
    // Never 0, which marks a free slot in the table and is the answer for unknown names.
    std::uint32_t Id;
};

// The numbering is shared with stored data and other units, gaps included; never renumber.
constexpr TNameId TagNameIds[] = {
    {"a", 1}, {"abbr", 2}, {"acronym", 3}, {"address", 4}, {"applet", 5}, {"area", 6},
    {"article", 7}, {"aside", 8}, {"audio", 9}, {"b", 10}, {"base", 11}, {"basefont", 12},
    {"bdi", 13}, {"bdo", 14}, {"bgsound", 15}, {"big", 16}, {"blockquote", 17}, {"body", 18},
    {"br", 19}, {"button", 20}, {"canvas", 21}, {"caption", 22}, {"center", 23}, {"cite", 24},
    {"code", 25}, {"col", 26}, {"colgroup", 27}, {"command", 28}, {"data", 30},
    {"datalist", 31}, {"dd", 32}, {"del", 33}, {"details", 34}, {"dfn", 35}, {"dir", 36},
    {"div", 37}, {"dl", 38}, {"dt", 39}, {"em", 43}, {"embed", 44}, {"fieldset", 47},
    {"figcaption", 48}, {"figure", 49}, {"font", 51}, {"footer", 52}, {"form", 53},
    {"frame", 54}, {"frameset", 55}, {"h1", 57}, {"h2", 58}, {"h3", 59}, {"h4", 60},
    {"h5", 61}, {"h6", 62}, {"head", 63}, {"header", 64}, {"hgroup", 65}, {"hr", 66},
    {"html", 67}, {"i", 68}, {"iframe", 70}, {"image", 71}, {"img", 72}, {"input", 74},
    {"ins", 75}, {"isindex", 76}, {"kbd", 77}, {"keygen", 78}, {"label", 79}, {"legend", 80},
    {"li", 81}, {"link", 82}, {"map", 83}, {"mark", 84}, {"menu", 85}, {"meta", 86},
    {"meter", 87}, {"nav", 88}, {"nobr", 89}, {"noembed", 90}, {"noframes", 91},
    {"noscript", 92}, {"object", 93}, {"ol", 94}, {"optgroup", 95}, {"option", 96},
    {"output", 97}, {"p", 98}, {"param", 99}, {"pre", 100}, {"progress", 102}, {"q", 103},
    {"rp", 104}, {"rt", 105}, {"ruby", 106}, {"s", 107}, {"samp", 108}, {"script", 109},
    {"section", 110}, {"select", 111}, {"small", 113}, {"source", 114}, {"span", 115},
    {"strike", 116}, {"strong", 117}, {"style", 118}, {"sub", 119}, {"summary", 120},
    {"sup", 121}, {"table", 122}, {"tbody", 123}, {"td", 124}, {"textarea", 125},
    {"tfoot", 126}, {"th", 127}, {"thead", 128}, {"time", 129}, {"title", 130}, {"tr", 131},
    {"track", 132}, {"tt", 133}, {"u", 134}, {"ul", 135}, {"var", 136}, {"video", 137},
    {"wbr", 138},
    // The HTML snippet renderer marks its dynamic content with this name.
    {"dynamic", 1451},
};

// Numbered apart from the tags: "abbr" is 1 here and 2 as a tag. A name added to either list must
// fit in 16 bytes, because lookups turn longer ones away; the longest now, "contenteditable", has
// 15.
constexpr TNameId AttribNameIds[] = {
    {"abbr", 1}, {"accept", 2}, {"accept-charset", 3}, {"accesskey", 4}, {"action", 5},
    {"align", 6}, {"alink", 7}, {"alt", 8}, {"archive", 9}, {"async", 10},
    {"autocomplete", 11}, {"autofocus", 12}, {"axis", 13}, {"background", 14},
    {"bgcolor", 15}, {"border", 16}, {"cellpadding", 17}, {"cellspacing", 18}, {"char", 20},
    {"charoff", 21}, {"charset", 22}, {"checked", 23}, {"cite", 24}, {"class", 25},
    {"classid", 26}, {"clear", 27}, {"code", 29}, {"codebase", 30}, {"codetype", 31},
    {"color", 32}, {"cols", 33}, {"colspan", 34}, {"compact", 35}, {"content", 36},
    {"contenteditable", 37}, {"contextmenu", 38}, {"coords", 39}, {"crossorigin", 40},
    {"data", 41}, {"datetime", 42}, {"declare", 43}, {"defer", 44}, {"dir", 45},
    {"dirname", 46}, {"disabled", 47}, {"download", 48}, {"draggable", 49}, {"dropzone", 50},
    {"enctype", 52}, {"face", 55}, {"for", 57}, {"form", 58}, {"formaction", 59},
    {"formenctype", 60}, {"formmethod", 61}, {"formnovalidate", 62}, {"formtarget", 63},
    {"frame", 64}, {"frameborder", 65}, {"headers", 66}, {"height", 67}, {"hidden", 68},
    {"href", 69}, {"hreflang", 70}, {"hspace", 71}, {"http-equiv", 72}, {"id", 73},
    {"ismap", 74}, {"label", 75}, {"lang", 76}, {"language", 77}, {"link", 78}, {"list", 79},
    {"longdesc", 80}, {"lowsrc", 81}, {"manifest", 82}, {"marginheight", 83},
    {"marginwidth", 84}, {"max", 85}, {"maxlength", 86}, {"media", 87}, {"method", 88},
    {"min", 89}, {"multiple", 90}, {"name", 91}, {"nohref", 92}, {"noresize", 93},
    {"noshade", 94}, {"novalidate", 95}, {"nowrap", 96}, {"object", 97}, {"onblur", 98},
    {"onchange", 99}, {"onclick", 100}, {"ondblclick", 101}, {"onfocus", 102},
    {"onkeydown", 103}, {"onkeypress", 104}, {"onkeyup", 105}, {"onload", 106},
    {"onmousedown", 107}, {"onmousemove", 108}, {"onmouseout", 109}, {"onmouseover", 110},
    {"onmouseup", 111}, {"onplay", 112}, {"onreset", 113}, {"onselect", 114},
    {"onsubmit", 115}, {"onunload", 116}, {"pattern", 117}, {"ping", 118},
    {"placeholder", 119}, {"profile", 120}, {"prompt", 121}, {"readonly", 122}, {"rel", 123},
    {"requirement", 124}, {"rev", 125}, {"reversed", 126}, {"role", 127}, {"rows", 128},
    {"rowspan", 129}, {"rules", 130}, {"sandbox", 131}, {"scheme", 132}, {"scope", 133},
    {"scoped", 134}, {"scrolling", 135}, {"seamless", 136}, {"selected", 137}, {"shape", 138},
    {"size", 139}, {"sizes", 141}, {"span", 142}, {"spellcheck", 143}, {"src", 144},
    {"srcdoc", 145}, {"standby", 146}, {"start", 147}, {"step", 148}, {"style", 149},
    {"summary", 150}, {"tabindex", 151}, {"target", 152}, {"text", 153}, {"title", 155},
    {"translate", 156}, {"type", 157}, {"typemustmatch", 158}, {"usemap", 159},
    {"valign", 160}, {"value", 161}, {"valuetype", 162}, {"version", 164}, {"vlink", 166},
    {"vspace", 167}, {"width", 168}, {"wrap", 169},
};

// A name of up to 16 bytes, folded to lower case, packed into two words: comparing keys
// compares names, and hashing them costs two multiplications.
struct TNameKey
{
    // The first byte of the name sits in the lowest bits: "td" gives 0x6474. A ninth byte starts
    // High, and unused bytes stay zero.
    std::uint64_t Low = 0;
    std::uint64_t High = 0;
    // Tells apart names that differ only in trailing zero bytes, which pack into the same words.
    std::uint32_t Length = 0;

    static constexpr std::size_t MaxLength = 16;

    constexpr explicit TNameKey(std::string_view aName) : Length(static_cast<std::uint32_t>(aName.size()))
    {
        for (std::size_t i = 0; i < aName.size() && i < MaxLength; ++i) {
            auto ch = static_cast<unsigned char>(aName[i]);
            // Folds ASCII letters only; bytes from 0x80 up stay as they are, as they do in
            // FoldWord.
            if (ch >= 'A' && ch <= 'Z')
                ch |= 0x20;
            (i < 8 ? Low : High) |= std::uint64_t{ch} << (8 * (i % 8));
        }
    }
    // From whole words when 16 bytes can be read at aName (the bytes past the name are
    // masked off), else byte by byte.
    static TNameKey At(std::string_view aText, std::size_t aFrom, std::size_t aLength)
    {
        // aFrom must not lie past the end of aText: the unsigned difference would wrap and let the
        // 16-byte read run outside it.
        if (aText.size() - aFrom < 16)
            return TNameKey(aText.substr(aFrom, aLength));
        TNameKey key(std::string_view{});
        key.Length = static_cast<std::uint32_t>(aLength);
        std::uint64_t words[2];
        // The copy works at any alignment. It gives the words the constructor builds by shifting
        // where the lowest byte comes first in memory, and only then can the key match the
        // compiled tables.
        std::memcpy(words, aText.data() + aFrom, 16);
        key.Low = FoldWord(words[0] & TDIHtmlBytes::LowBytes(aLength));
        // The test keeps aLength - 8 from wrapping for names of up to eight bytes, whose High must
        // be zero.
        key.High = aLength > 8 ? FoldWord(words[1] & TDIHtmlBytes::LowBytes(aLength - 8)) : 0;
        return key;
    }

    // "A".."Z" to lower case in all eight bytes at once.
    static std::uint64_t FoldWord(std::uint64_t aWord)
    {
        constexpr std::uint64_t Ones = 0x0101010101010101ull;
        // Bit 7 is cleared so that no sum below carries into the next byte: the largest is 0x7F +
        // 0x3F = 0xBE.
        const std::uint64_t low7 = aWord & (0x7F * Ones);
        const std::uint64_t atLeastA = low7 + (0x80 - 'A') * Ones;
        const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * Ones;
        // Leaves bit 7 set just in the bytes "A" to "Z". For "D" (0x44) the sums are 0x83 and
        // 0x69, so the bit stays; shifted right by 2 it is 0x20, which gives 0x64, "d". For "["
        // (0x5B) the second sum reaches 0x80 and clears it. ~aWord drops bytes that had bit 7 set
        // before the masking.
        const std::uint64_t upper = atLeastA & ~pastZ & ~aWord & (0x80 * Ones);
        return aWord | (upper >> 2);
    }

    // Takes the top bits of the mix, where early and late bytes of a word both have an effect.
    // With aBits 9 the shift is 55 and the result lies in 0..511. aBits must be 1 to 32: 0 would
    // shift by the full width, which is undefined.
    constexpr std::uint32_t Hash(int aBits) const
    {
        return static_cast<std::uint32_t>(
            ((Low * 0x9E3779B97F4A7C15ull) ^ (High * 0xC2B2AE3D27D4EB4Full) ^ (Length * 0x165667B1ull)) >>
            (64 - aBits));
    }
    constexpr bool operator==(const TNameKey&) const = default;
};

// An open-addressing table built at compile time, so that lookups from parse threads need
// neither locks nor an initialisation order.
template <std::size_t N> class TNameIdTable
{
public:
    static constexpr int Bits = 9;
    static constexpr std::uint32_t Size = 1u << Bits;
    // More than half of the slots stay empty, which keeps probe runs short and guarantees the free
    // slot that ends both probe loops.
    static_assert(N * 2 < Size);

    constexpr explicit TNameIdTable(const TNameId (&aEntries)[N])
    {
        for (std::size_t i = 0; i < N; ++i) {
            const TNameKey key(aEntries[i].Name);
            std::uint32_t slot = key.Hash(Bits);
            // A taken slot passes the entry on to the next one, wrapping from 511 to 0. If a name
            // were listed twice, the second entry would sit behind the first and never be found.
            while (FSlots[slot].Id != 0)
                slot = (slot + 1) & (Size - 1);
            FSlots[slot] = {key, aEntries[i].Id};
        }
    }

    std::uint32_t Find(std::string_view aName) const
    {
        if (aName.empty() || aName.size() > TNameKey::MaxLength)
            return 0;
        return Find(TNameKey(aName));
    }

    std::uint32_t FindAt(std::string_view aText, std::size_t aFrom, std::size_t aLength) const
    {
        if (aLength == 0 || aLength > TNameKey::MaxLength)
            return 0;
        return Find(TNameKey::At(aText, aFrom, aLength));
    }

    std::uint32_t Find(const TNameKey& key) const
    {
        // Walks the same path as the insertion. Nothing is ever removed, so a listed key is met
        // before an empty slot, and reaching one proves the name unknown.
        for (std::uint32_t slot = key.Hash(Bits); FSlots[slot].Id != 0; slot = (slot + 1) & (Size - 1))
            if (FSlots[slot].Key == key)
                return FSlots[slot].Id;
        return 0;
    }

private:
    struct TSlot
    {
        // TNameKey has no default constructor, so a free slot holds the key of an empty name; Id
        // alone tells that it is free.
        TNameKey Key{std::string_view()};
        std::uint32_t Id = 0;
    };
    std::array<TSlot, Size> FSlots{};
};

constexpr TNameIdTable<std::size(TagNameIds)> TagTable(TagNameIds);
constexpr TNameIdTable<std::size(AttribNameIds)> AttribTable(AttribNameIds);

} // namespace

std::uint32_t GetHtmlTagNameId(std::string_view aName)
{
    return TagTable.Find(aName);
}

std::uint32_t GetHtmlAttribNameId(std::string_view aName)
{
    return AttribTable.Find(aName);
}

// Takes the whole text rather than the name alone, so that the key can be loaded as 16 bytes even
// when the name is shorter.
std::uint32_t GetHtmlTagNameIdAt(std::string_view aText, std::size_t aFrom, std::size_t aLength)
{
    return TagTable.FindAt(aText, aFrom, aLength);
}

std::uint32_t GetHtmlAttribNameIdAt(std::string_view aText, std::size_t aFrom, std::size_t aLength)
{
    return AttribTable.FindAt(aText, aFrom, aLength);
}

// Expects an id from TagNameIds: 6 is "area" there but "align" among the attributes. Id 0, an
// unknown name, gives false.
bool IsHtmlVoidTagId(std::uint32_t aTagId)
{
    switch (aTagId) {
    case 6:   // area
    case 11:  // base
    case 19:  // br
    case 26:  // col
    case 28:  // command
    case 44:  // embed
    case 66:  // hr
    case 72:  // img
    case 74:  // input
    case 78:  // keygen
    case 82:  // link
    case 86:  // meta
    case 99:  // param
    case 114: // source
    case 132: // track
    case 138: // wbr
        return true;
    default:
        return false;
    }
}
