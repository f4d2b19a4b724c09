// Setting and removing an attribute of any start tag, PHP-bearing and malformed ones too.
// The input is the tag, a NUL, the attribute's name, a NUL and the value (empty: remove).
// The one edit stays inside the attribute's span or is an insertion at the tag's end, every
// other attribute reads as before, and reading the attribute back gives the value set (or
// one attribute of that name fewer after a removal). The page's own HTML reader, which reads
// tags as a browser does, agrees: every other attribute keeps its name and value.

#include "../FuzzCheck.h"
#include "editors/HtmlTagText.h"
#include "lang/DIHtmlParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

bool IsPlainName(std::string_view aName)
{
    if (aName.empty())
        return false;
    for (const char c : aName)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == ':'))
            return false;
    return true;
}

char Lower(char aChar)
{
    return aChar >= 'A' && aChar <= 'Z' ? char(aChar - 'A' + 'a') : aChar;
}

bool SameName(std::string_view aLeft, std::string_view aRight)
{
    if (aLeft.size() != aRight.size())
        return false;
    for (std::size_t i = 0; i < aLeft.size(); ++i)
        if (Lower(aLeft[i]) != Lower(aRight[i]))
            return false;
    return true;
}

// Each attribute's text, from its name to its end.
std::vector<std::string> AttrTexts(std::string_view aTag, const TTagAttrs& aAttrs)
{
    std::vector<std::string> texts;
    for (const TTagAttrSpan& attr : aAttrs.Attrs)
        texts.emplace_back(aTag.substr(attr.NameFrom, attr.To - attr.NameFrom));
    return texts;
}

std::size_t CountNamed(std::string_view aTag, const TTagAttrs& aAttrs, std::string_view aName)
{
    std::size_t count = 0;
    for (const TTagAttrSpan& attr : aAttrs.Attrs)
        count += SameName(aTag.substr(attr.NameFrom, attr.NameTo - attr.NameFrom), aName);
    return count;
}

using TReadAttrs = std::vector<std::pair<std::string, std::string>>;

// The attributes (name, value as written) the HTML reader finds in aTag, when it reads
// the whole of it as one start tag.
std::optional<TReadAttrs> ReadByThePage(std::string_view aTag)
{
    TDIHtmlParser reader;
    reader.SetHtmlTagsParser(fiShow, fiShow);
    reader.SetSourceBuffer(aTag);
    // "/>" may come or go with an attribute: a browser ignores it on all but void elements.
    if (!reader.ParseNextPiece() || reader.PieceType() != ptHtmlTag ||
        reader.HtmlTagType() == ttEndTag || reader.StartByte() != 0 ||
        reader.EndByte() != aTag.size())
        return std::nullopt;
    TReadAttrs attrs;
    for (const TDIHtmlParser::TAttribSpan& span : reader.AttribSpans())
        attrs.emplace_back(reader.SpanName(span), reader.SpanRawValue(span));
    return attrs;
}

// When the HTML reader reads aTag whole with the attributes the edit's own scan found, it
// reads aAfter whole too, with the same attributes but the one edited: aTarget in aTag, and
// the one at aAfterIndex in aAfter (npos after a removal).
void CheckThePageReadsTheSame(std::string_view aTag, const TTagAttrs& aBefore,
                              const TTagAttrSpan* aTarget, std::string_view aAfter,
                              std::size_t aAfterIndex)
{
    if (aTag.find("<?") != std::string_view::npos || aTag.find("<%") != std::string_view::npos)
        return;
    std::optional<TReadAttrs> before = ReadByThePage(aTag);
    if (!before || before->size() != aBefore.Attrs.size())
        return;
    for (std::size_t i = 0; i < before->size(); ++i)
        if ((*before)[i].first != aTag.substr(aBefore.Attrs[i].NameFrom,
                                              aBefore.Attrs[i].NameTo - aBefore.Attrs[i].NameFrom))
            return;
    std::optional<TReadAttrs> after = ReadByThePage(aAfter);
    FUZZ_CHECK(after.has_value());
    if (aTarget)
        before->erase(before->begin() + (aTarget - aBefore.Attrs.data()));
    if (aAfterIndex != std::string_view::npos) {
        FUZZ_CHECK(after->size() > aAfterIndex);
        after->erase(after->begin() + std::ptrdiff_t(aAfterIndex));
    }
    FUZZ_CHECK(*before == *after);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    const std::string_view input(reinterpret_cast<const char*>(aData), aSize);
    const std::size_t first = input.find('\0');
    const std::size_t second = first == std::string_view::npos ? first : input.find('\0', first + 1);
    if (second == std::string_view::npos)
        return 0;
    const std::string tag = "<" + std::string(input.substr(0, first));
    const std::string_view name = input.substr(first + 1, second - first - 1);
    const std::string_view value = input.substr(second + 1);
    if (!IsPlainName(name) || value.find("<?") != std::string_view::npos ||
        value.find("<%") != std::string_view::npos)
        return 0;

    const TTagAttrs before = HtmlTagText::ScanStartTag(tag);
    const TTagAttrSpan* target = HtmlTagText::FindAttr(before, tag, name);
    const auto edit = HtmlTagText::SetAttrEdit(tag, name, value);
    if (!edit)
        return 0;
    FUZZ_CHECK(edit->Pos + edit->Len <= tag.size());
    if (target)
        FUZZ_CHECK(edit->Pos >= target->From && edit->Pos + edit->Len <= target->To);
    else
        FUZZ_CHECK(edit->Len == 0 && edit->Pos == before.InsertPos);

    const std::string after = HtmlTagText::Apply(tag, *edit);
    const TTagAttrs reread = HtmlTagText::ScanStartTag(after);
    std::vector<std::string> oldTexts = AttrTexts(tag, before);
    std::vector<std::string> newTexts = AttrTexts(after, reread);
    std::size_t afterIndex = std::string_view::npos;
    if (target) {
        const std::size_t index = std::size_t(target - before.Attrs.data());
        oldTexts.erase(oldTexts.begin() + std::ptrdiff_t(index));
        if (!value.empty()) {
            FUZZ_CHECK(newTexts.size() > index);
            newTexts.erase(newTexts.begin() + std::ptrdiff_t(index));
            afterIndex = index;
        }
    } else {
        std::size_t added = 0;
        while (added < reread.Attrs.size() && reread.Attrs[added].NameFrom != before.InsertPos + 1)
            ++added;
        FUZZ_CHECK(added < newTexts.size());
        newTexts.erase(newTexts.begin() + std::ptrdiff_t(added));
        afterIndex = added;
    }
    FUZZ_CHECK(oldTexts == newTexts);
    CheckThePageReadsTheSame(tag, before, target, after, afterIndex);

    if (value.empty())
        FUZZ_CHECK(CountNamed(after, reread, name) + 1 == CountNamed(tag, before, name));
    else
        FUZZ_CHECK(HtmlTagText::AttrValue(after, name) == std::string(value));
    return 0;
}
