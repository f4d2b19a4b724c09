#include "lang/ZoRegex.h"

#include "lang/ZoStrUtils.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <utility>

namespace {

// Backtracking budgets per match. PCRE2's own defaults allow ten million steps, which a
// hostile pattern turns into seconds per keystroke; these keep the worst case in the
// low milliseconds while leaving ordinary patterns far from the limit.
constexpr uint32_t kMatchLimit = 1'000'000;
constexpr uint32_t kDepthLimit = 10'000;
constexpr uint32_t kHeapLimitKiB = 20'000;

// The JIT's own stack: its built-in 32 KiB runs out on a repeated group over a line of a
// few tens of kilobytes, and minified pages have lines of megabytes. It grows on demand up
// to the maximum, so idle threads hold little.
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 64 * 1024 * 1024;

struct TMatchContextDeleter
{
    void operator()(pcre2_match_context* aContext) const { pcre2_match_context_free(aContext); }
};

struct TJitStackDeleter
{
    void operator()(pcre2_jit_stack* aStack) const { pcre2_jit_stack_free(aStack); }
};

// A JIT stack serves one match at a time, so each thread has its own, and with it its own
// context; the context is read-only while a match runs.
struct TThreadMatchContext
{
    std::unique_ptr<pcre2_jit_stack, TJitStackDeleter> JitStack;
    std::unique_ptr<pcre2_match_context, TMatchContextDeleter> Context;

    TThreadMatchContext()
    {
        Context.reset(pcre2_match_context_create(nullptr));
        if (!Context)
            return;
        pcre2_set_match_limit(Context.get(), kMatchLimit);
        pcre2_set_depth_limit(Context.get(), kDepthLimit);
        pcre2_set_heap_limit(Context.get(), kHeapLimitKiB);
        JitStack.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
        if (JitStack)
            pcre2_jit_stack_assign(Context.get(), nullptr, JitStack.get());
    }
};

pcre2_match_context* ThreadMatchContext()
{
    thread_local TThreadMatchContext context;
    return context.Context.get();
}

std::string ErrorText(int aCode)
{
    PCRE2_UCHAR buffer[256];
    const int len = pcre2_get_error_message(aCode, buffer, sizeof buffer);
    if (len < 0)
        return "error " + std::to_string(aCode);
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(len));
}

bool IsResourceLimit(int aRc)
{
    return aRc == PCRE2_ERROR_MATCHLIMIT || aRc == PCRE2_ERROR_DEPTHLIMIT ||
           aRc == PCRE2_ERROR_HEAPLIMIT || aRc == PCRE2_ERROR_JIT_STACKLIMIT;
}

} // namespace

// ---- TZoRegexMatch ---------------------------------------------------------------------

void TZoRegexMatch::TMatchDataDeleter::operator()(pcre2_real_match_data_8* aData) const
{
    pcre2_match_data_free(aData);
}

TZoRegexMatch::TZoRegexMatch() = default;
TZoRegexMatch::~TZoRegexMatch() = default;
TZoRegexMatch::TZoRegexMatch(TZoRegexMatch&&) noexcept = default;
TZoRegexMatch& TZoRegexMatch::operator=(TZoRegexMatch&&) noexcept = default;

bool TZoRegexMatch::GroupMatched(int aGroup) const
{
    return GroupStart(aGroup) != std::string_view::npos;
}

std::size_t TZoRegexMatch::GroupStart(int aGroup) const
{
    if (aGroup < 0 || aGroup >= FGroupCount)
        return std::string_view::npos;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(FData.get());
    const PCRE2_SIZE start = ovector[2 * aGroup];
    return start == PCRE2_UNSET ? std::string_view::npos : start;
}

std::size_t TZoRegexMatch::GroupEnd(int aGroup) const
{
    if (aGroup < 0 || aGroup >= FGroupCount)
        return std::string_view::npos;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(FData.get());
    const PCRE2_SIZE end = ovector[2 * aGroup + 1];
    return end == PCRE2_UNSET ? std::string_view::npos : end;
}

std::string_view TZoRegexMatch::Group(int aGroup) const
{
    const std::size_t start = GroupStart(aGroup);
    if (start == std::string_view::npos)
        return {};
    return FSubject.substr(start, GroupEnd(aGroup) - start);
}

int TZoRegexMatch::CharIndex(std::size_t aByteOffset) const
{
    return Utf8ByteOffsetToCharIndex(FSubject, aByteOffset);
}

// ---- TZoRegex ----------------------------------------------------------------------------

void TZoRegex::TCodeDeleter::operator()(pcre2_real_code_8* aCode) const
{
    pcre2_code_free(aCode);
}

TZoRegex::TZoRegex(std::string_view aPattern, unsigned aOptions) : FPattern(aPattern)
{
    // Invalid UTF-8 in a subject must not turn a search into an error: the editor holds
    // whatever bytes the file had.
    uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    if (aOptions & roCaseless)
        flags |= PCRE2_CASELESS;
    if (aOptions & roMultiline)
        flags |= PCRE2_MULTILINE;
    if (aOptions & roDotAll)
        flags |= PCRE2_DOTALL;
    if (aOptions & roExtended)
        flags |= PCRE2_EXTENDED;
    if (aOptions & roAnchored)
        flags |= PCRE2_ANCHORED;
    std::unique_ptr<pcre2_compile_context, void (*)(pcre2_compile_context*)> compileContext(
        nullptr, pcre2_compile_context_free);
    if (aOptions & roAnyCrLf) {
        compileContext.reset(pcre2_compile_context_create(nullptr));
        if (!compileContext)
            throw std::bad_alloc();
        pcre2_set_newline(compileContext.get(), PCRE2_NEWLINE_ANYCRLF);
    }

    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    FCode.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(aPattern.data()), aPattern.size(), flags,
                              &errorCode, &errorOffset, compileContext.get()));
    if (!FCode)
        throw EZoRegexError("Class TZoRegex: " + ErrorText(errorCode) + " at offset " +
                            std::to_string(errorOffset) + " of the pattern \"" + FPattern + "\"");
    uint32_t captures = 0;
    pcre2_pattern_info(FCode.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
    FCaptureCount = static_cast<int>(captures);
    // Without JIT support (some platforms) the interpreter runs the same pattern.
    FJit = pcre2_jit_compile(FCode.get(), PCRE2_JIT_COMPLETE) == 0;
}

TZoRegex::~TZoRegex() = default;
TZoRegex::TZoRegex(TZoRegex&&) noexcept = default;
TZoRegex& TZoRegex::operator=(TZoRegex&&) noexcept = default;

bool TZoRegex::Match(std::string_view aSubject, TZoRegexMatch& aMatch, std::size_t aStartByte) const
{
    return Search(aSubject, aMatch, aStartByte) == TZoMatchOutcome::Matched;
}

TZoMatchOutcome TZoRegex::Search(std::string_view aSubject, TZoRegexMatch& aMatch,
                                 std::size_t aStartByte) const
{
    aMatch.FSubject = aSubject;
    aMatch.FGroupCount = 0;
    if (aStartByte > aSubject.size())
        return TZoMatchOutcome::NoMatch;
    const int pairs = FCaptureCount + 1;
    if (!aMatch.FData || aMatch.FCapacity < pairs) {
        aMatch.FData.reset(pcre2_match_data_create(static_cast<uint32_t>(pairs), nullptr));
        if (!aMatch.FData)
            throw std::bad_alloc();
        aMatch.FCapacity = pairs;
    }
    // The JIT and the interpreter take the same match context, so the limits hold for
    // both. pcre2_match uses the JIT code whenever it exists.
    const int rc =
        pcre2_match(FCode.get(), reinterpret_cast<PCRE2_SPTR>(aSubject.data()), aSubject.size(),
                    aStartByte, 0, aMatch.FData.get(), ThreadMatchContext());
    if (rc == PCRE2_ERROR_NOMATCH)
        return TZoMatchOutcome::NoMatch;
    if (IsResourceLimit(rc))
        return TZoMatchOutcome::LimitHit;
    if (rc < 0)
        throw EZoRegexError("Class TZoRegex: " + ErrorText(rc) + " while matching \"" + FPattern +
                            "\"");
    // rc 0 would mean the storage was too small, which the sizing above rules out.
    aMatch.FGroupCount = pairs;
    return TZoMatchOutcome::Matched;
}

int TZoRegex::GroupNumber(std::string_view aName) const
{
    const std::string name(aName);
    const int number =
        pcre2_substring_number_from_name(FCode.get(), reinterpret_cast<PCRE2_SPTR>(name.c_str()));
    return number < 0 ? -1 : number;
}

bool TZoRegex::IsMatch(std::string_view aSubject, std::size_t aStartByte) const
{
    TZoRegexMatch match;
    return Match(aSubject, match, aStartByte);
}

void TZoRegex::ForEachMatch(std::string_view aSubject,
                            const std::function<bool(const TZoRegexMatch&)>& aOnMatch) const
{
    TZoRegexMatch match;
    std::size_t from = 0;
    while (from <= aSubject.size() && Match(aSubject, match, from)) {
        if (!aOnMatch(match))
            return;
        const std::size_t end = match.End();
        if (end > match.Start())
            from = end;
        else if (end >= aSubject.size())
            return;
        else
            from = Utf8NextCharStart(aSubject, end);
    }
}

std::string TZoRegex::ReplaceAll(std::string_view aSubject, std::string_view aReplacement) const
{
    std::string out;
    std::size_t copied = 0;
    ForEachMatch(aSubject, [&](const TZoRegexMatch& aMatch) {
        out.append(aSubject.substr(copied, aMatch.Start() - copied));
        out.append(aReplacement);
        copied = aMatch.End();
        return true;
    });
    if (copied == 0 && out.empty())
        return std::string(aSubject);
    out.append(aSubject.substr(copied));
    return out;
}
