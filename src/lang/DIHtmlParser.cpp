/*
 * Cuts the text one piece at a time: ParseNextPiece calls ReadPiece, which looks at the bytes at
 * FPos and passes control to a reader for that kind of markup. The reader leaves the kind in
 * FPieceType, the undecoded content in FRaw and the start of the next piece in FPos, from which
 * the loop works out the character positions. When FNextPieceType is set, the next piece is an
 * element's body instead, whatever its first bytes are. Decoding waits for DataAsStrW, and lines
 * and columns are counted only on request. SetSourceBuffer or RewindSource has to precede a new
 * pass, because the position counters only move forward.
 */
#include "lang/DIHtmlParser.h"

#include "lang/DIHtmlBodyScan.h"
#include "lang/DIHtmlBytes.h"
#include "lang/DIHtmlCharRefs.h"
#include "lang/DIHtmlNameIds.h"
#include "lang/DIHtmlParserPlugin.h"
#include "lang/ZoStrUtils.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Continuation bytes (10xxxxxx) in [aData, aData + aSize), eight at a time. The byte sums
// use a multiply rather than a population count, which baseline x86-64 lacks.
std::size_t CountContinuationBytes(const char* aData, std::size_t aSize)
{
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= aSize; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, aData + i, 8);
        // Shifting left by one puts bit 6 of each byte under its bit 7, so a mark survives only
        // where bit 7 is set and bit 6 is clear: 0xA9 is marked, the lead byte 0xC3 is not. Bits
        // that cross into the next byte are masked away.
        const std::uint64_t marks = (word & ~(word << 1) & 0x8080808080808080ull) >> 7;
        // The multiply adds all eight marks into the top byte. The sum is at most 8, so it cannot
        // overflow that byte.
        count += static_cast<std::size_t>((marks * 0x0101010101010101ull) >> 56);
    }
    for (; i < aSize; ++i)
        count += Utf8IsContinuationByte(static_cast<unsigned char>(aData[i])) ? 1 : 0;
    return count;
}

} // namespace

TDIHtmlParser::TDIHtmlParser()
{
    // The reader keeps its own tables of what is wanted, so a change made directly on a tag filter
    // has to come back here. The handler holds this object's address, which stays valid because
    // the reader cannot be copied.
    for (const TDIHtmlPieceType type : {ptCustomTag, ptHtmlTag, ptSsiTag})
        FFilters.Tag(type).OnChange = [this](const TDITagFilter&) { RecalcFilters(); };
    RecalcFilters();
}

TDIHtmlParser::~TDIHtmlParser()
{
    ClearPlugins();
}

// ---- Source and state --------------------------------------------------------------------------

void TDIHtmlParser::SetSourceBuffer(std::string_view aSource, std::string_view aFileName)
{
    FSrc = aSource;
    FFileName.assign(aFileName);
    RewindSource();
}

// Reset leaves the counters and FContentScriptType alone, so they are set back here first.
// Plug-ins are reset last, by Reset, and then find the reader already at the start.
void TDIHtmlParser::RewindSource()
{
    FPos = 0;
    FCountedByte = 0;
    FCountedChars = 0;
    // ParseNextPiece takes the previous end as the next start, so this makes the first piece start
    // at position 1.
    FEndPos = 1;
    IndexContinuationBytes();
    // The editor counts the text's first byte as a character whatever it is.
    FFirstByteBonus = !FSrc.empty() && Utf8IsContinuationByte(static_cast<unsigned char>(FSrc[0])) ? 1 : 0;
    FLineByte = 0;
    FLineCol = {1, 1};
    FCheckByte = 0;
    FCheckLineCol = {1, 1};
    FContentScriptType.clear();
    Reset();
}

void TDIHtmlParser::Reset()
{
    FPieceType = ptUndefined;
    FNextPieceType = ptUndefined;
    FPreDepth = 0;
    FForeign.clear();
    FRawTextTag = {};
    FBogusComment = false;
    FRaw = {};
    FData.clear();
    FDataReady = false;
    FDataMode = dmVerbatim;
    FHtmlTag.Clear();
    FAttribSpans.clear();
    // The cleared tag counts as built, so HtmlTag() returns it empty instead of building from
    // spans.
    FTagBuilt = true;
    FCustomTag.Clear();
    FSsiTag.Clear();
    ResetPlugins();
}

// ---- Reading loop --------------------------------------------------------------------------

bool TDIHtmlParser::ParseNextPiece()
{
    // A stop asked for before this call is forgotten; one asked for during a piece takes effect
    // after that piece.
    FStopParse = false;
    while (!FStopParse && ReadPiece()) {
        FEndByte = FPos;
        FStartPos = FEndPos; // pieces tile the text
        // Done for unreported pieces too, since the next start depends on it. In "é<b>" the text
        // ends at byte 2 with one continuation byte before it, so EndPos is 2; the tag then runs
        // from 2 to 5.
        FEndPos = CharsUpTo(FEndByte) + 1;
        if (FWants.Plugins ? Dispatch() : FWants.Report && !FSuppressReport)
            return true;
    }
    return false;
}

void TDIHtmlParser::ParseAll()
{
    // While this is set, a piece that no plug-in takes is passed over inside ParseNextPiece. It is
    // cleared on an exception as well, or later calls of ParseNextPiece would go on hiding such
    // pieces.
    FSuppressReport = true;
    try {
        while (ParseNextPiece()) {
        }
    } catch (...) {
        FSuppressReport = false;
        throw;
    }
    FSuppressReport = false;
}

// ---- Pieces ------------------------------------------------------------------------------------

bool TDIHtmlParser::ReadPiece()
{
    const std::size_t size = FSrc.size();
    if (FPos >= size)
        return false;
    FStartByte = FPos;
    FRaw = {};
    FDataMode = dmVerbatim;
    FDataReady = false;
    FBogusComment = false;
    FRawTextBody = false;

    if (FNextPieceType != ptUndefined) {
        const TDIHtmlPieceType body = FNextPieceType;
        // Cleared before the body is read: an empty body leaves FPos where it was, and a kind
        // still pending would give the same empty piece again without end.
        FNextPieceType = ptUndefined;
        ReadBody(body);
    } else if (FSrc[FPos] != '<' || FPos + 1 >= size) {
        ReadText(FPos);
    } else {
        // The order of the tests matters. Custom tags come before ASP, so if CustomTagStartChar is
        // "%", "<%name" is a custom tag while "<% x" can still be an ASP block. Whatever no branch
        // accepts becomes text that begins with its "<".
        const auto next = static_cast<unsigned char>(FSrc[FPos + 1]);
        if (next == '!') {
            ReadMarkupAfterBang();
        } else if (next == '?') {
            ReadProcessingInstruction();
        } else if (EnableHtmlTags && TDIHtmlBytes::IsLetter(next)) {
            ReadHtmlTag(false);
        } else if (EnableHtmlTags && next == '/' && FPos + 2 < size &&
                   TDIHtmlBytes::IsLetter(static_cast<unsigned char>(FSrc[FPos + 2]))) {
            ReadHtmlTag(true);
        } else if (EnableHtmlTags && next == '/' && FPos + 2 < size &&
                   !(EnableCustomTags && FSrc[FPos + 2] == CustomTagStartChar)) {
            // What a browser makes of "</" and no letter: a comment up to the next ">",
            // and nothing at all of "</>".
            FBogusComment = true;
            ReadToGreaterThan(ptComment, FPos + 2);
        } else if (EnableCustomTags && next == static_cast<unsigned char>(CustomTagStartChar) &&
                   IsCustomTagStart(FPos + 2)) {
            ReadCustomTag(false);
        } else if (EnableCustomTags && next == static_cast<unsigned char>(CustomTagStartChar) &&
                   FPos + 2 < size && FSrc[FPos + 2] == '/' && IsCustomTagStart(FPos + 3)) {
            ReadCustomTag(true);
        } else if (EnableASP && next == '%') {
            ReadDelimited(ptASP, FPos + 2, "%>");
        } else {
            ReadText(FPos);
        }
    }
    if (!IsDITagPieceType(FPieceType))
        FWants = {FReport[FPieceType], FAnyPlugin[FPieceType]};
    return true;
}

bool TDIHtmlParser::IsCustomTagStart(std::size_t aAt) const
{
    if (aAt >= FSrc.size())
        return false;
    // A whole code point is decoded because a name may start with a non-ASCII character. "/" is
    // refused so that "<#/name" reaches the end tag branch.
    const char32_t ch = Utf8DecodeAt(FSrc, aAt).CodePoint;
    return ch > 32 && ch != '/' && IsCustomTagNameChar(ch);
}

// Tells ReadText where to stop. Several of the tests ignore the options, so text can be followed
// by more text: with EnableHtmlTags off, "a<b" gives the pieces "a" and "<b".
bool TDIHtmlParser::StartsPieceAt(std::size_t aLt) const
{
    const std::size_t size = FSrc.size();
    if (aLt + 1 >= size)
        return false;
    const auto next = static_cast<unsigned char>(FSrc[aLt + 1]);
    if (next == '!' || next == '%' || next == '?' || TDIHtmlBytes::IsLetter(next))
        return true;
    const bool letterAfterThat =
        aLt + 2 < size && TDIHtmlBytes::IsLetter(static_cast<unsigned char>(FSrc[aLt + 2]));
    if (next == '/' && EnableHtmlTags && aLt + 2 < size)
        return true; // an end tag, or what a browser takes for a comment
    if (EnableCustomTags && next == static_cast<unsigned char>(CustomTagStartChar))
        return letterAfterThat || (aLt + 3 < size && FSrc[aLt + 2] == '/' &&
                                   TDIHtmlBytes::IsLetter(static_cast<unsigned char>(FSrc[aLt + 3])));
    return false;
}

// Takes the first byte without testing it, even a "<" that ReadPiece could not use, so each text
// piece moves FPos forward by at least one byte.
void TDIHtmlParser::ReadText(std::size_t aFrom)
{
    const std::size_t size = FSrc.size();
    std::size_t end = size;
    // Text between tags is mostly short: look at a few bytes before paying for memchr.
    std::size_t lt = aFrom + 1;
#if defined(__SSE2__)
    // The load reads sixteen bytes at once, so it is done only when that many remain.
    if (size - lt >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(FSrc.data() + lt));
        const auto hits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<'))));
        // Bit n of the mask stands for byte n of the block, so the lowest set bit is the nearest
        // "<": a mask of binary 1000 gives lt + 3.
        lt = hits != 0 ? lt + static_cast<std::size_t>(std::countr_zero(hits))
                       : TDIHtmlBytes::FindByte(FSrc, lt + 16, '<');
    } else {
        lt = TDIHtmlBytes::FindByte(FSrc, lt, '<');
    }
#else
    const std::size_t inlineEnd = std::min(size, lt + 16);
    while (lt < inlineEnd && FSrc[lt] != '<')
        ++lt;
    if (lt == inlineEnd)
        lt = TDIHtmlBytes::FindByte(FSrc, lt, '<');
#endif
    // A "<" that starts nothing stays in the text: in "a < b<i>" the first one is followed by a
    // space and passed over, and the piece is "a < b".
    for (; lt < size; lt = TDIHtmlBytes::FindByte(FSrc, lt + 1, '<')) {
        if (StartsPieceAt(lt)) {
            end = lt;
            break;
        }
    }
    FPieceType = ptText;
    FRaw = FSrc.substr(aFrom, end - aFrom);
    FDataMode = dmText;
    FDataPreFormatted = FPreDepth != 0 || !NormalizeWhiteSpace;
    FPos = end;
}

void TDIHtmlParser::ReadMarkupAfterBang()
{
    const std::size_t size = FSrc.size();
    const std::size_t after = FPos + 2; // past "<!"
    if (TDIHtmlBytes::StartsWithAt(FSrc, after, "--")) {
        const std::size_t content = after + 2;
        // Tested before comments, because an SSI tag also begins with "<!--". A "#" with neither a
        // letter nor "/" and a letter after it goes on to the comment code.
        if (EnableSSI && content < size && FSrc[content] == '#') {
            if (content + 1 < size && TDIHtmlBytes::IsLetter(static_cast<unsigned char>(FSrc[content + 1]))) {
                ReadSsiTag(false);
                return;
            }
            if (content + 2 < size && FSrc[content + 1] == '/' &&
                TDIHtmlBytes::IsLetter(static_cast<unsigned char>(FSrc[content + 2]))) {
                ReadSsiTag(true);
                return;
            }
        }
        if (EnableComments) {
            FPieceType = ptComment;
            // "<!-->" and "<!--->" are empty comments to a browser, not the start of one.
            for (const std::string_view abrupt : {std::string_view(">"), std::string_view("->")}) {
                if (TDIHtmlBytes::StartsWithAt(FSrc, content, abrupt)) {
                    FRaw = FSrc.substr(content, 0);
                    FPos = content + abrupt.size();
                    return;
                }
            }
            // "-->" ends a comment, and so does "--!>".
            std::size_t close = FSrc.find("--", content);
            // The search moves on by one byte, not two, so that in "--->" the second and third
            // dashes are tried as a pair and the closer is found.
            while (close != std::string_view::npos && close + 2 < size && FSrc[close + 2] != '>' &&
                   !(FSrc[close + 2] == '!' && close + 3 < size && FSrc[close + 3] == '>'))
                close = FSrc.find("--", close + 1);
            // No closer: the comment takes the rest of the text, including a "--" at its very end.
            if (close == std::string_view::npos || close + 2 >= size) {
                FRaw = FSrc.substr(content);
                FPos = size;
            } else if (FSrc[close + 2] == '!') {
                // Extra dashes before this closer stay in the content, unlike below: "<!-- a
                // ---!>" holds " a -".
                FRaw = FSrc.substr(content, close - content);
                FPos = close + 4;
            } else {
                // The closer is the whole run of "-" before ">": "<!-- a --->" holds " a ".
                std::size_t end = close;
                while (end > content && FSrc[end - 1] == '-')
                    --end;
                FRaw = FSrc.substr(content, end - content);
                FPos = close + 3;
            }
            return;
        }
    } else if (after < size && (FSrc[after] | 0x20) == 'd' &&
               TDIHtmlBytes::StartsWithFoldedAt(FSrc, after + 1, "octype")) {
        // The 7 skipped bytes are "doctype", so the content keeps the space after it: "<!DOCTYPE
        // html>" holds " html".
        ReadToGreaterThan(ptDTD, after + 7);
        return;
    } else if (TDIHtmlBytes::StartsWithAt(FSrc, after, "[CDATA[")) {
        ReadDelimited(ptCDataSection, after + 7, "]]>");
        return;
    }
    // Comments also land here when EnableComments is off, and then end at the first ">":
    // "<!--a>b-->" gives the markup "--a" and the text "b-->".
    if (EnableExclamationMarkups)
        ReadToGreaterThan(ptExclamationMarkup, after);
    else
        ReadText(FPos);
}

void TDIHtmlParser::ReadProcessingInstruction()
{
    const std::size_t after = FPos + 2; // past "<?"
    // Only the first three letters are compared, so "<?xml-stylesheet ...?>" is a ptXmlPI too,
    // with content that begins with "-stylesheet".
    if (TDIHtmlBytes::StartsWithFoldedAt(FSrc, after, "xml")) {
        ReadToGreaterThan(ptXmlPI, after + 3);
        // The content ends before "?>" as well as before ">".
        if (!FRaw.empty() && FRaw.back() == '?' && FPos <= FSrc.size() && FPos > 0 &&
            FSrc[FPos - 1] == '>')
            FRaw.remove_suffix(1);
    } else if (EnablePHP && TDIHtmlBytes::StartsWithFoldedAt(FSrc, after, "php")) {
        // Only "?>" ends the block, so a ">" in the PHP code does not. With EnablePHP off the same
        // text is a ptHtmlPI that ends at the first ">".
        ReadDelimited(ptPHP, after + 3, "?>");
    } else {
        ReadToGreaterThan(ptHtmlPI, after);
    }
}

// aContentFrom may equal the text's size but not exceed it, or substr throws; callers pass an
// offset just past an opener they have matched. Without a closer the content runs to the end of
// the text.
void TDIHtmlParser::ReadDelimited(TDIHtmlPieceType aType, std::size_t aContentFrom,
                                  std::string_view aCloser)
{
    FPieceType = aType;
    const std::size_t close = FSrc.find(aCloser, aContentFrom);
    if (close == std::string_view::npos) {
        FRaw = FSrc.substr(aContentFrom);
        FPos = FSrc.size();
    } else {
        FRaw = FSrc.substr(aContentFrom, close - aContentFrom);
        FPos = close + aCloser.size();
    }
}

// Quotes are not considered, so a ">" inside a quoted string ends the piece. Without any ">" the
// piece takes the rest of the text.
void TDIHtmlParser::ReadToGreaterThan(TDIHtmlPieceType aType, std::size_t aContentFrom)
{
    FPieceType = aType;
    const std::size_t close = TDIHtmlBytes::FindByte(FSrc, aContentFrom, '>');
    FRaw = FSrc.substr(aContentFrom, close - aContentFrom);
    FPos = close < FSrc.size() ? close + 1 : close;
}

// Stops in front of the end tag, which the next ReadPiece reads as a piece of its own. Kinds not
// given a data mode here keep dmVerbatim from ReadPiece, so references in a script or style are
// left as written.
void TDIHtmlParser::ReadBody(TDIHtmlPieceType aType)
{
    std::size_t end;
    if (aType == ptScript)
        end = FScriptIsJs ? FindJavaScriptEnd(FSrc, FPos) : FindRawTextEnd(FSrc, FPos, "script");
    else if (aType == ptStyle)
        end = FindRawTextEnd(FSrc, FPos, "style");
    else if (aType == ptTitle)
        end = FindTitleEnd(FSrc, FPos);
    else { // the text of a textarea, xmp, iframe, noembed, noframes, noscript or plaintext
        end = FRawTextTag == "plaintext" ? FSrc.size() : FindRawTextEnd(FSrc, FPos, FRawTextTag);
        FRawTextBody = true;
    }
    FPieceType = aType;
    FRaw = FSrc.substr(FPos, end - FPos);
    if (aType == ptTitle) {
        FDataMode = dmTitle;
    } else if (aType == ptText && FRawTextTag == "textarea") {
        // A textarea's references are decoded, as in any text; the others' are not.
        FDataMode = dmText;
        FDataPreFormatted = true;
    }
    FPos = end;
}

// ---- Content, positions, lines -------------------------------------------------------------

std::string_view TDIHtmlParser::DataAsStrW()
{
    if (FDataMode == dmVerbatim)
        return FRaw;
    if (FDataReady)
        return FData;
    // With nothing to decode, the result is a view of the source and no copy is made.
    if (FDataMode == dmText && FDataPreFormatted &&
        (!EnableEntities || !std::memchr(FRaw.data(), '&', FRaw.size())))
        return FRaw;
    FData.clear();
    if (FDataMode == dmText) {
        if (FDataPreFormatted)
            AppendHtmlDecoded(FData, FRaw, false);
        else
            AppendHtmlDecodedCompact(FData, FRaw, EnableEntities);
    } else {
        // Leading white space is cut before decoding and trailing white space after it, so with
        // entities enabled a space written as a reference at the end is dropped too. Every byte up
        // to 32 counts as white space.
        std::string_view raw = FRaw;
        while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= 32)
            raw.remove_prefix(1);
        AppendHtmlDecodedCompact(FData, raw, EnableEntities);
        while (!FData.empty() && static_cast<unsigned char>(FData.back()) <= 32)
            FData.pop_back();
    }
    FDataReady = true;
    return FData;
}

void TDIHtmlParser::IndexContinuationBytes()
{
    FContinuations.clear();
    FContinuationIdx = 0;
    FIndexedByte = 0;
    // The list stores 32-bit offsets, so a longer text is counted in words from the start.
    FCountWords = FSrc.size() > UINT32_MAX;
}

void TDIHtmlParser::IndexContinuationBytesUpTo(std::size_t aByte)
{
    // Most pages are ASCII with a few other characters: then the offsets of their
    // continuation bytes are a short list, and a position is the byte offset minus the
    // list entries before it. Pages dense with other characters count words instead.
    // The list is made a step ahead of the reading rather than for the whole text first,
    // so that the reading finds the bytes still in the cache on a large page.
    const std::size_t size = FSrc.size();
    // At four bytes an entry, this keeps the list near a quarter of the text's size: 1600 bytes of
    // text allow 100 entries before the switch to counting words.
    const std::size_t limit = size / 16;
    std::size_t end = std::max(aByte, FIndexedByte + IndexStep);
    // Rounded up to a multiple of 16, for example 70001 to 70016, so that each step starts on a
    // block boundary and only the end of the text needs the shorter loops below.
    end = end >= size ? size : std::min(size, (end + 15) & ~std::size_t{15});
    std::size_t i = FIndexedByte;
#if defined(__SSE2__)
    // Sixteen bytes at a time: continuation bytes are the signed bytes below -64.
    const __m128i below = _mm_set1_epi8(-64);
    for (; i + 16 <= end; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(FSrc.data() + i));
        // As signed bytes, 0x80 to 0xBF are -128 to -65 and so lie below -64, while the lead byte
        // 0xC0 is -64 and does not.
        auto marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, below)));
        if (marks == 0)
            continue;
        // Each round clears the lowest mark, so offsets are added in rising order, which the
        // cursor in CharsUpTo relies on.
        for (; marks != 0; marks &= marks - 1)
            FContinuations.push_back(
                static_cast<std::uint32_t>(i + static_cast<std::size_t>(std::countr_zero(marks))));
        if (FContinuations.size() > limit) {
            // The unfinished list is not used again. FCountedByte is still 0 at this point, so
            // word counting begins at the start of the text and misses nothing.
            FCountWords = true;
            return;
        }
    }
#endif
    for (; i + 8 <= end; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, FSrc.data() + i, 8);
        for (std::uint64_t marks = word & ~(word << 1) & 0x8080808080808080ull; marks != 0;
             marks &= marks - 1)
            FContinuations.push_back(static_cast<std::uint32_t>(i + (static_cast<std::size_t>(std::countr_zero(marks)) >> 3)));
        if (FContinuations.size() > limit) {
            FCountWords = true;
            return;
        }
    }
    for (; i < end; ++i)
        if (Utf8IsContinuationByte(static_cast<unsigned char>(FSrc[i])))
            FContinuations.push_back(static_cast<std::uint32_t>(i));
    FIndexedByte = end;
}

// Within one pass aByte must not go down: neither the list cursor nor FCountedByte moves back
// until RewindSource.
int TDIHtmlParser::CharsUpTo(std::size_t aByte)
{
    if (aByte == 0)
        return 0;
    if (!FCountWords && aByte > FIndexedByte)
        IndexContinuationBytesUpTo(aByte);
    // Tested again because extending the index may just have switched to counting words.
    if (!FCountWords) {
        while (FContinuationIdx < FContinuations.size() && FContinuations[FContinuationIdx] < aByte)
            ++FContinuationIdx;
        // The cursor equals the number of continuation bytes before aByte. The bonus gives back a
        // first byte that is itself one: for the bytes 0xA9 and "a", 2 - 1 + 1 is 2.
        return static_cast<int>(aByte - FContinuationIdx) + FFirstByteBonus;
    }
    // Whole words from the last word boundary reached, then the part of one word up to
    // aByte: no byte-by-byte tail per piece.
    const std::size_t wordEnd = aByte & ~std::size_t{7};
    if (wordEnd > FCountedByte) {
        FCountedChars += static_cast<int>(
            (wordEnd - FCountedByte) - CountContinuationBytes(FSrc.data() + FCountedByte, wordEnd - FCountedByte));
        FCountedByte = wordEnd;
    }
    const std::size_t tail = aByte - FCountedByte;
    int chars = FCountedChars + static_cast<int>(tail);
    // For aByte 21 the whole words end at 16 and the tail is 5. The copy stops at the end of the
    // text, and the bytes from aByte on are masked off before counting.
    if (tail > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, FSrc.data() + FCountedByte, std::min<std::size_t>(8, FSrc.size() - FCountedByte));
        word &= TDIHtmlBytes::LowBytes(tail);
        const std::uint64_t marks = (word & ~(word << 1) & 0x8080808080808080ull) >> 7;
        chars -= static_cast<int>((marks * 0x0101010101010101ull) >> 56);
    }
    return chars + FFirstByteBonus;
}

TDIHtmlParser::TLineCol TDIHtmlParser::LineColAt(std::size_t aByte)
{
    // Counting cannot run backwards, so an earlier offset restarts from the saved piece start if
    // that is not past it, otherwise from the top of the text.
    if (aByte < FLineByte) {
        if (FCheckByte <= aByte) {
            FLineByte = FCheckByte;
            FLineCol = FCheckLineCol;
        } else {
            FLineByte = 0;
            FLineCol = {1, 1};
        }
    }
    const std::size_t size = FSrc.size();
    for (; FLineByte < aByte && FLineByte < size; ++FLineByte) {
        if (FLineByte == FStartByte) {
            FCheckByte = FLineByte;
            FCheckLineCol = FLineCol;
        }
        const auto ch = static_cast<unsigned char>(FSrc[FLineByte]);
        if (FLineByte != 0 && Utf8IsContinuationByte(ch))
            continue;
        // In CR LF the CR only takes a column and the LF breaks the line, so the pair counts as
        // one break.
        if (ch == '\n' || (ch == '\r' && (FLineByte + 1 >= size || FSrc[FLineByte + 1] != '\n')))
            FLineCol = {FLineCol.Line + 1, 1};
        else
            ++FLineCol.Col;
    }
    return FLineCol;
}

TDIHtmlParser::TLineCol TDIHtmlParser::EndLineCol()
{
    const bool stoppedBefore = FEndByte < FSrc.size() &&
                               (FPieceType == ptText || FPieceType == ptScript ||
                                FPieceType == ptStyle || FPieceType == ptTitle);
    if (stoppedBefore || FEndByte == FStartByte)
        return LineColAt(FEndByte);
    std::size_t last = FEndByte - 1;
    // Steps back to the lead byte, so that the column is that of the last character.
    while (last > FStartByte && Utf8IsContinuationByte(static_cast<unsigned char>(FSrc[last])))
        --last;
    const TLineCol at = LineColAt(last);
    return {at.Line, at.Col + 1};
}
