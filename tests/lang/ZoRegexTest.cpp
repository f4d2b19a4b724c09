#include "lang/ZoRegex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

TEST(ZoRegex, GroupsGiveByteOffsetsAndCharIndexesAfterWideCharacters)
{
    // é is 2 bytes, € 3, the emoji 4: the match starts at byte 10 but at character index 4.
    const std::string subject = "é€😀 x=42;";
    const TZoRegex re("(\\w+)=(\\d+)(;)?(!)?");
    TZoRegexMatch m;
    ASSERT_TRUE(re.Match(subject, m));
    EXPECT_EQ(re.CaptureCount(), 4);
    EXPECT_EQ(m.GroupCount(), 5);
    EXPECT_EQ(m.Start(), 10u);
    EXPECT_EQ(m.CharIndex(m.Start()), 4);
    EXPECT_EQ(m.Text(), "x=42;");
    EXPECT_EQ(m.Group(1), "x");
    EXPECT_EQ(m.Group(2), "42");
    EXPECT_EQ(m.CharIndex(m.GroupStart(2)), 6);
    EXPECT_TRUE(m.GroupMatched(3));
    EXPECT_FALSE(m.GroupMatched(4)); // optional group that took no part
    EXPECT_EQ(m.GroupStart(4), std::string_view::npos);
    EXPECT_EQ(m.Group(4), "");
    EXPECT_FALSE(m.GroupMatched(9)); // no such group
}

TEST(ZoRegex, UnicodeClassesAndCaselessMatching)
{
    struct TCase
    {
        const char* Pattern;
        unsigned Options;
        const char* Subject;
        const char* Expected; // nullptr: no match
    };
    const TCase cases[] = {
        {"\\w+", roNone, "  Äpfel€", "Äpfel"},  // \w takes letters beyond ASCII
        {"\\d+", roNone, "x٣٤y", "٣٤"},         // Arabic-Indic digits are digits
        {"\\s+", roNone, "a\u00A0b", "\u00A0"}, // so is a no-break space white space
        {"straße", roCaseless, "STRASSE Straße", "Straße"},
        {"é", roCaseless, "É", "É"},
        {"^b", roNone, "a\nb", nullptr},
        {"^b", roMultiline, "a\nb", "b"},
        {"a.b", roNone, "a\nb", nullptr},
        {"a.b", roDotAll, "a\nb", "a\nb"},
        {"a b # comment", roExtended, "ab", "ab"},
        {"b", roAnchored, "ab", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Pattern);
        const TZoRegex re(c.Pattern, c.Options);
        TZoRegexMatch m;
        const bool found = re.Match(c.Subject, m);
        if (c.Expected == nullptr) {
            EXPECT_FALSE(found);
            EXPECT_FALSE(m.Matched());
        } else {
            ASSERT_TRUE(found);
            EXPECT_EQ(m.Text(), c.Expected);
        }
    }
}

TEST(ZoRegex, MalformedUtf8InTheSubjectMatchesNothingButBreaksNothing)
{
    const std::string subject = std::string("ab\xC3") + "cd\xFF\xFE" + "ef";
    const TZoRegex re("[a-z]+");
    std::vector<std::string> words;
    re.ForEachMatch(subject, [&](const TZoRegexMatch& aMatch) {
        words.emplace_back(aMatch.Text());
        return true;
    });
    EXPECT_EQ(words, (std::vector<std::string>{"ab", "cd", "ef"}));
    EXPECT_FALSE(TZoRegex("ab.cd").IsMatch(subject)); // "." does not take the broken byte
}

TEST(ZoRegex, ReachingTheMatchLimitCountsAsNoMatch)
{
    // Nested quantifiers over a long run that fails at the end backtrack exponentially.
    const std::string subject = std::string(40, 'a') + "!";
    const TZoRegex re("^(a|aa)+$");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(re.IsMatch(subject));
    // Only a sanity bound: without limits this takes minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST(ZoRegex, SearchTellsALimitReachedFromNoMatch)
{
    // Match hides the limit ("no match" above); Search is for callers that must say so.
    const std::string subject = std::string(40, 'a') + "!";
    TZoRegexMatch m;
    EXPECT_EQ(TZoRegex("^(a|aa)+$").Search(subject, m), TZoMatchOutcome::LimitHit);
    EXPECT_EQ(TZoRegex("(a+)+$").Search(subject, m), TZoMatchOutcome::LimitHit);
    EXPECT_EQ(TZoRegex("b").Search(subject, m), TZoMatchOutcome::NoMatch);
    ASSERT_EQ(TZoRegex("a!").Search(subject, m), TZoMatchOutcome::Matched);
    EXPECT_EQ(m.Start(), 39u);
}

TEST(ZoRegex, TheJitStackCarriesARepeatedGroupOverAMegabyteLine)
{
    // The JIT's built-in 32 KiB stack gives up on this after some thousands of repeats.
    std::string line;
    for (int i = 0; i < 1'000'000 / 4; ++i)
        line += i % 2 ? "ab;," : "ba,;";
    line += "!";
    const TZoRegex re("(?:a|b|;|,)+!");
    if (!re.IsJitCompiled())
        GTEST_SKIP() << "no JIT on this platform";
    TZoRegexMatch m;
    ASSERT_EQ(re.Search(line, m), TZoMatchOutcome::Matched);
    EXPECT_EQ(m.Start(), 0u);
    EXPECT_EQ(m.End(), line.size());
}

TEST(ZoRegex, AnyCrLfEndsLinesAtCrLfAndCr)
{
    const TZoRegex re("^\\w+$", roMultiline | roAnyCrLf);
    std::vector<std::string> words;
    re.ForEachMatch("ab\r\ncd\ref\ngh", [&](const TZoRegexMatch& aMatch) {
        words.emplace_back(aMatch.Text());
        return true;
    });
    EXPECT_EQ(words, (std::vector<std::string>{"ab", "cd", "ef", "gh"}));
    EXPECT_FALSE(TZoRegex("a.b", roAnyCrLf).IsMatch("a\rb"));
}

TEST(ZoRegex, GroupNumbersByName)
{
    const TZoRegex re("(a)(?<word>\\w+)");
    EXPECT_EQ(re.GroupNumber("word"), 2);
    EXPECT_EQ(re.GroupNumber("none"), -1);
}

TEST(ZoRegex, StartOffsetsAndSuccessiveMatches)
{
    const TZoRegex re("\\d+");
    TZoRegexMatch m;
    ASSERT_TRUE(re.Match("a1b22c333", m, 2));
    EXPECT_EQ(m.Text(), "22");
    EXPECT_FALSE(re.Match("a1", m, 3)); // past the end
    EXPECT_FALSE(m.Matched());
    EXPECT_TRUE(re.Match("a1", m, 1)); // the same match object is reused
    EXPECT_EQ(m.Text(), "1");
}

TEST(ZoRegex, ReplaceAllIsLiteralAndStepsOverEmptyMatches)
{
    EXPECT_EQ(TZoRegex("\\s*,\\s*").ReplaceAll("a ,\n b,c", ","), "a,b,c");
    EXPECT_EQ(TZoRegex("(x)").ReplaceAll("axbx", "$1"), "a$1b$1");
    EXPECT_EQ(TZoRegex("z").ReplaceAll("abc", "-"), "abc");
    // An empty match is replaced once at each character boundary, never splitting é.
    EXPECT_EQ(TZoRegex("y*").ReplaceAll("éa", "-"), "-é-a-");
    EXPECT_EQ(TZoRegex("").ReplaceAll("", "-"), "-");
}

TEST(ZoRegex, ForEachMatchStopsWhenAsked)
{
    int seen = 0;
    TZoRegex("a").ForEachMatch("aaaa", [&](const TZoRegexMatch&) { return ++seen < 2; });
    EXPECT_EQ(seen, 2);
}

TEST(ZoRegex, ABadPatternRaisesWithItsText)
{
    try {
        TZoRegex re("a(b");
        FAIL() << "no exception";
    } catch (const EZoRegexError& e) {
        EXPECT_NE(std::string(e.what()).find("a(b"), std::string::npos);
    }
}

TEST(ZoRegex, MovedObjectsKeepWorking)
{
    TZoRegex re("b+");
    TZoRegex moved(std::move(re));
    TZoRegexMatch m;
    ASSERT_TRUE(moved.Match("abbc", m));
    TZoRegexMatch other(std::move(m));
    EXPECT_EQ(other.Text(), "bb");
}

} // namespace
