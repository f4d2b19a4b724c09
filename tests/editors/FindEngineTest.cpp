/*
 * Checks text search from query to replacement on strings held in the test. A query and its
 * options are compiled into a pattern, which runs over a text and yields the matching lines; the
 * matches sit in one flat array that each line points into. Replacements use the same pattern and
 * come back as byte edits, which a helper applies so that the resulting text can be compared. Line
 * numbers are 0-based, and positions are UTF-8 byte offsets unless a test says otherwise. Many
 * table rows show that a match stays within its line, whatever the line ending or regex construct.
 */
#include "editors/FindEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <tuple>
#include <vector>

namespace {

// (0-based line, byte position in the line, byte length) of every match, in order.
using TFound = std::vector<std::tuple<int, int, int>>;

// A line owns the MatchCount entries of Matches that begin at FirstMatch, so the inner index is an
// offset into the shared array.
TFound Flatten(const TZoFindResult& aResult)
{
    TFound out;
    for (const TZoFindLine& line : aResult.Lines)
        for (int i = 0; i < line.MatchCount; ++i) {
            const TZoFindSpan& span =
                aResult.Matches[static_cast<std::size_t>(line.FirstMatch + i)];
            out.emplace_back(line.LineNo, span.BytePos, span.ByteLen);
        }
    return out;
}

// The order is whole word, match case, regex. Swapped arguments still compile, as all three are
// bool.
TZoFindOptions Opt(bool aWord, bool aCase, bool aRegEx)
{
    return {aWord, aCase, aRegEx};
}

// Apart from regex, the two constants differ in case: kPlain ignores it, so foo finds Foo and fOO,
// while kRegEx keeps it.
const TZoFindOptions kPlain = Opt(false, false, false);
const TZoFindOptions kRegEx = Opt(false, true, true);

struct TCase
{
    const char* Name;
    std::string Text;
    std::string Query;
    TZoFindOptions Options;
    TFound Expected;
};

// Each row is matched twice: as the pattern allows (whole text where it may) and forced
// line by line through a look-behind that is always true, so a row also shows that the
// two ways agree.
std::vector<TCase> Cases()
{
    // In "aé\r\n" the é takes bytes 1 and 2, so x* matches empty at 0, 1 and 3 but not at 2,
    // inside the character. A match can be longer than its query: self finds ſelf with 5 bytes,
    // since ſ takes two. For a|b as a whole word only 3 and 5 in "ab a b" count; if the word
    // boundaries were not applied to the alternatives as a group, the a of ab would match too.
    return {
        {"literal dot", "a.b a-b", "a.b", kPlain, {{0, 0, 3}}},
        {"regex dot", "a.b a-b", "a.b", kRegEx, {{0, 0, 3}, {0, 4, 3}}},
        {"whole word", "foo bar food\nfoo", "foo", Opt(true, false, false), {{0, 0, 3}, {1, 0, 3}}},
        {"whole word ending in punctuation",
         "x foo() y",
         "foo(",
         Opt(true, false, false),
         {{0, 2, 4}}},
        {"whole word groups alternatives",
         "ab a b",
         "a|b",
         Opt(true, true, true),
         {{0, 3, 1}, {0, 5, 1}}},
        {"whole word keeps a \\b the query has",
         "foo food",
         "\\bfoo\\b",
         Opt(true, true, true),
         {{0, 0, 3}}},
        {"case folded", "Foo fOO", "foo", kPlain, {{0, 0, 3}, {0, 4, 3}}},
        {"case kept", "Foo foo", "foo", Opt(false, true, false), {{0, 4, 3}}},
        {"CRLF, CR and LF end lines",
         "x\r\nx\rx\nx",
         "x",
         kPlain,
         {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}}},
        {"^ at each line start", "x\r\nyx\rx", "^x", kRegEx, {{0, 0, 1}, {2, 0, 1}}},
        {"$ at each line end", "x\r\nxy\rx\n", "x$", kRegEx, {{0, 0, 1}, {2, 0, 1}}},
        {"empty matches step one code point",
         "aé\r\n",
         "x*",
         kRegEx,
         {{0, 0, 0}, {0, 1, 0}, {0, 3, 0}}},
        {"an empty line", "a\n\nb", "^$", kRegEx, {{1, 0, 0}}},
        {"a final line end opens no line", "a\n", "^", kRegEx, {{0, 0, 0}}},
        {"white space never runs over a line end",
         "a \r\n b",
         "\\s+",
         kRegEx,
         {{0, 1, 1}, {1, 0, 1}}},
        {"negated class stops at the line end", "ab\ncd", "[^x]+", kRegEx, {{0, 0, 2}, {1, 0, 2}}},
        {"look-ahead sees the line's end", "foo\rbar", "foo(?=\\s)", kRegEx, {}},
        {"inline options do not undo line matching", "a\nb", "(?-m)^b", kRegEx, {{1, 0, 1}}},
        {"atomic group at the line end",
         "a \nb",
         "(?>\\s*)$",
         kRegEx,
         {{0, 1, 1}, {0, 2, 0}, {1, 1, 0}}},
        {"\\z is the line's end", "ab\nab", "b\\z", kRegEx, {{0, 1, 1}, {1, 1, 1}}},
        {"dot-all cannot join lines", "ab\ncd", "(?s)b.c", kRegEx, {}},
        {"after wide characters", "é€😀x\n\txx", "x", kPlain, {{0, 9, 1}, {1, 1, 1}, {1, 2, 1}}},
        {"broken UTF-8 around a match",
         "\xff"
         "ab\xc3",
         "ab",
         kPlain,
         {{0, 1, 2}}},
        {"an empty text has no lines", "", "x*", kRegEx, {}},
        {"a lone line end is one empty line", "\n", "^", kRegEx, {{0, 0, 0}}},
        {"whole word at line edges",
         "foo\r\nfoo",
         "foo",
         Opt(true, true, false),
         {{0, 0, 3}, {1, 0, 3}}},
        {"caseless s and k fold outside ASCII",
         "\xc5\xbf"
         "elf K\xe2\x84\xaa"
         "elvin",
         "self",
         kPlain,
         {{0, 0, 5}}},
        {"Cyrillic case folded",
         "ПАКЕТ пакет ПаКеТ",
         "пакет",
         kPlain,
         {{0, 0, 10}, {0, 11, 10}, {0, 22, 10}}},
        {"rounded ve is a small ve",
         "\xe1\xb2\x80"
         "ода ВОДА",
         "вода",
         kPlain,
         {{0, 0, 9}, {0, 10, 8}}},
        {"the Kelvin sign",
         "KELVIN \xe2\x84\xaa"
         "elvin",
         "kelvin",
         kPlain,
         {{0, 0, 6}, {0, 7, 8}}},
        {"a needle in a regex",
         "TypeError x\nerror\nKeyError",
         "[A-Z][a-z]+Error",
         kRegEx,
         {{0, 0, 9}, {2, 0, 8}}},
        {"overlapping literal", "aaaaa", "aa", kPlain, {{0, 0, 2}, {0, 2, 2}}},
        {"a literal with a line end never matches", "a\nb", "a\nb", kPlain, {}},
        {"unicode letters are word letters",
         "éete ete",
         "ete",
         Opt(true, false, false),
         {{0, 6, 3}}},
    };
}

TEST(FindEngine, MatchesEveryLineOnItsOwn)
{
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const TZoFindPattern pattern(c.Query, c.Options);
        const TZoFindResult result = FindInText(pattern, c.Text);
        EXPECT_EQ(result.Status, TZoFindStatus::Complete);
        EXPECT_EQ(Flatten(result), c.Expected);
        // A literal query cannot take the prefix, which would be searched for as plain text. The
        // (?:) keeps the query one unit and adds no numbered group.
        if (c.Options.EnableRegEx) {
            // (?<=) is a look-around, so this form is always matched line by line.
            const TZoFindPattern perLine("(?<=)(?:" + c.Query + ")", c.Options);
            // If the prefix ever stopped forcing the line-by-line way, the check below would
            // compare one way with itself and still pass.
            ASSERT_FALSE(perLine.ScansWholeText());
            EXPECT_EQ(Flatten(FindInText(perLine, c.Text)), c.Expected);
        }
    }
}

TEST(FindEngine, LiteralAndSafeQueriesScanTheWholeText)
{
    // As a regex a(b would not compile; as a literal it is three ordinary characters.
    EXPECT_TRUE(TZoFindPattern("a(b", kPlain).ScansWholeText());
    EXPECT_TRUE(TZoFindPattern("x", Opt(true, false, false)).ScansWholeText());
    EXPECT_TRUE(TZoFindPattern("[A-Z][a-z]+Error", kRegEx).ScansWholeText());
    // A named group opens with (?< just as a look-behind does, and must not be taken for one.
    EXPECT_TRUE(TZoFindPattern("(?<name>a)(?:b)", kRegEx).ScansWholeText());
    // Look-arounds, atomic groups, possessive quantifiers, backtracking verbs, inline options, \A,
    // \z and \K are all turned down. The check is static and takes the query text, so no pattern
    // object is needed.
    for (const char* unsafe : {"a(?=b)", "(?<=a)b", "(?<!a)b", "(?>a)", "a++", "\\Aa", "a\\z",
                               "(*SKIP)a", "(?i)a", "a\\Kb", "a{2}+"})
        EXPECT_FALSE(TZoFindPattern::IsSafeForWholeText(unsafe)) << unsafe;
}

// The needle is a literal that every match must contain. In ab+c it is ab: at least one b follows
// the a, but abbc has no abc in it. In fo*bar it is bar, since the o may be missing. With a|b
// neither side is required, so there is no needle.
TEST(FindEngine, OnlyLinesHoldingTheRequiredLiteralAreMatched)
{
    struct TRow
    {
        const char* Query;
        bool RegEx;
        bool Caseless;
        const char* Needle; // nullptr: none
    };
    // When case is ignored, letters that also match a character with other bytes cannot be in the
    // needle. Task gives only Ta, because s also matches ſ and k the Kelvin sign; вода shrinks to
    // а, its в for one also matching the rounded ve.
    const TRow rows[] = {
        {"[A-Z][a-z]+Error", true, false, "Error"},
        {"ab+c", true, false, "ab"},
        {"fo*bar", true, false, "bar"},
        {"x\\.y", true, false, "x.y"},
        {"\\d{4}-\\d{2}", true, false, "-"},
        {"a|b", true, false, nullptr},
        {"(?i)abc", true, false, nullptr},
        {"\\x41bc", true, false, nullptr},
        {"Errors?", true, true, "Error"},
        {"Task", false, true, "Ta"},
        {"пакет", false, true, "паке"},
        {"вода", false, true, "а"},
        {"a.b", false, false, "a.b"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Query);
        // Caseless is the reverse of the match-case option, hence the negation.
        const TZoFindPattern pattern(row.Query, Opt(false, !row.Caseless, row.RegEx));
        if (!row.Needle) {
            EXPECT_EQ(pattern.Needle(), nullptr);
        } else {
            ASSERT_NE(pattern.Needle(), nullptr);
            EXPECT_EQ(pattern.Needle()->Bytes(), row.Needle);
        }
    }
}

TEST(FindEngine, LinesKnowWhereTheyAreInTheText)
{
    const std::string text = "one\r\ntwo x\rthree x";
    const TZoFindResult result = FindInText(TZoFindPattern("x", kPlain), text);
    // Lines holds matching lines only, so Lines[0] is the second line of the text. It starts at
    // byte 5, after the three letters of "one" and its CR and LF, and its text stops before the
    // CR.
    ASSERT_EQ(result.Lines.size(), 2u);
    EXPECT_EQ(result.LineText(text, result.Lines[0]), "two x");
    EXPECT_EQ(result.Lines[0].ByteStart, 5);
    EXPECT_EQ(result.LineText(text, result.Lines[1]), "three x");
}

// The positions a row and the editor need: code points for SelectText and the editor's
// columns, UTF-16 for the row's QString, bytes for SelectLine.
TEST(FindEngine, MatchPositionsAfterWideCharactersAndTabs)
{
    struct TRow
    {
        const char* Line;
        const char* Query;
        TZoMatchPositions Expected;
        int BytePos;
    };
    // Expected gives position and length in code points, then both in UTF-16 units. In "\té€😀 foo"
    // five characters precede foo; 😀 needs two UTF-16 units, which makes 6, and the bytes are 1 +
    // 2 + 3 + 4 + 1 = 11. The stray byte \xff counts as one character.
    const TRow rows[] = {
        {"\t\tfoo", "foo", {2, 3, 2, 3}, 2},
        {"é foo", "foo", {2, 3, 2, 3}, 3},
        {"€ foo", "foo", {2, 3, 2, 3}, 4},
        {"😀 foo", "foo", {2, 3, 3, 3}, 5},
        {"\té€😀 foo", "foo", {5, 3, 6, 3}, 11},
        {"a😀b", "😀", {1, 1, 1, 2}, 1},
        {"x\xff"
         "foo",
         "foo",
         {2, 3, 2, 3},
         2},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Line);
        const TZoFindResult result = FindInText(TZoFindPattern(row.Query, kPlain), row.Line);
        ASSERT_EQ(result.Matches.size(), 1u);
        EXPECT_EQ(result.Matches[0].BytePos, row.BytePos);
        EXPECT_EQ(MatchPositions(row.Line, result.Matches[0]), row.Expected);
    }
}

TEST(FindEngine, ALimitReachedStopsTheTextAndNamesTheLine)
{
    // Both queries nest one repeat in another. The final ! makes $ fail, and 40 letters can be
    // split among the repeats in a huge number of ways, so matching runs into the limit before it
    // can report that nothing matches.
    const std::string runaway = std::string(40, 'a') + "!";
    for (const char* query : {"(a+)+$", "(\\w+\\s?)+$"}) {
        SCOPED_TRACE(query);
        const std::string text = "aaa\nok\n" + runaway + "\naaa\n";
        const TZoFindResult result = FindInText(TZoFindPattern(query, kRegEx), text);
        EXPECT_EQ(result.Status, TZoFindStatus::LimitHit);
        EXPECT_EQ(result.LimitLineNo, 2);
        // What came before the line is kept; nothing after it is searched.
        ASSERT_FALSE(result.Lines.empty());
        EXPECT_LT(result.Lines.back().LineNo, 2);
    }
}

TEST(FindEngine, BadQueriesAreRefusedWhenCompiled)
{
    EXPECT_THROW(TZoFindPattern("", kPlain), EZoFindError);
    try {
        // The open parenthesis is an error only because regex is on. FAIL is reached when nothing
        // is thrown; an exception of another type is not caught here and fails the test too.
        TZoFindPattern("a(b", kRegEx);
        FAIL() << "no error";
    } catch (const EZoRegexError& e) {
        EXPECT_NE(std::string(e.what()).find("missing closing parenthesis"), std::string::npos)
            << e.what();
    }
}

TEST(FindEngine, ACancelledSearchSaysSo)
{
    // Set before the search begins, so the outcome does not depend on timing.
    std::atomic<bool> cancel{true};
    const TZoFindResult result = FindInText(TZoFindPattern("a", kPlain), "a\na", &cancel);
    EXPECT_EQ(result.Status, TZoFindStatus::Cancelled);
}

// Works from the last edit to the first, because every BytePos refers to the text before any edit.
// Replacing é by e in "é€😀x é" gives edits at 0 and 11; doing the first one first would shorten
// the text by a byte and leave the second off by one. The edits must be in ascending order and
// must not overlap.
std::string ApplyEdits(std::string aText, const std::vector<TZoTextEdit>& aEdits)
{
    for (auto it = aEdits.rbegin(); it != aEdits.rend(); ++it)
        aText.replace(static_cast<std::size_t>(it->BytePos), static_cast<std::size_t>(it->ByteLen),
                      it->Text);
    return aText;
}

TEST(FindEngine, ReplacementsEditOnlyWhatTheSearchListed)
{
    struct TRow
    {
        const char* Name;
        std::string Text;
        std::string Query;
        TZoFindOptions Options;
        std::string Replacement;
        std::string Expected;
    };
    // In the named row the match is k=, and ${key}$$${1} gives k, a literal $ and k again; the v
    // behind the match stays, which makes k$kv. The ^ row has matches of length 0, so its edits
    // only insert.
    const TRow rows[] = {
        {"typed as is, blanks kept", "a=b", "=", kPlain, " = ", "a = b"},
        {"literal $1 without regex", "axb", "x", kPlain, "$1", "a$1b"},
        {"groups by number", "k=v;", "(\\w)=(\\w)", kRegEx, "$2=$1", "v=k;"},
        {"groups by name and $$", "k=v", "(?<key>\\w)=", kRegEx, "${key}$$${1}", "k$kv"},
        {"line ends untouched", "a  \r\n  b\rc ", "\\s+", kRegEx, "_", "a_\r\n_b\rc_"},
        {"^ per line", "a\r\nb\rc", "^", kRegEx, "> ", "> a\r\n> b\r> c"},
        {"whole word only", "fun function fun(", "fun", Opt(true, true, false), "fn",
         "fn function fn("},
        {"wide characters", "é€😀x é", "é", kPlain, "e", "e€😀x e"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const TZoFindPattern pattern(row.Query, row.Options);
        std::vector<TZoTextEdit> edits;
        ASSERT_EQ(
            PlanReplacements(pattern, TZoReplacement(pattern, row.Replacement), row.Text, edits),
            TZoFindStatus::Complete);
        EXPECT_EQ(ApplyEdits(row.Text, edits), row.Expected);
    }
    const TZoFindPattern pattern("(a)", kRegEx);
    // A reference to a group the pattern lacks is refused when the replacement is built, before
    // any text is involved. A $ with nothing after it is plain text, not a reference.
    EXPECT_THROW(TZoReplacement(pattern, "$2"), EZoFindError);
    EXPECT_THROW(TZoReplacement(pattern, "${nope}"), EZoFindError);
    EXPECT_FALSE(TZoReplacement(pattern, "x$").HasGroupRefs());
}

TEST(FindEngine, ReplacingOneLineTouchesOnlyThatLine)
{
    const std::string text = "ab ab\r\nab\nab ab";
    const TZoFindPattern pattern("ab", kPlain);
    std::vector<TZoTextEdit> edits;
    ASSERT_EQ(PlanLineReplacements(pattern, TZoReplacement(pattern, "X"), text, 2, edits),
              TZoFindStatus::Complete);
    EXPECT_EQ(ApplyEdits(text, edits), "ab ab\r\nab\nX X");
    ASSERT_EQ(PlanLineReplacements(pattern, TZoReplacement(pattern, "X"), text, 3, edits),
              TZoFindStatus::Complete);
    EXPECT_TRUE(edits.empty());
}

TEST(FindEngine, FindNextStartsWhereTheSelectionEnds)
{
    const TZoFindPattern ab("ab", kPlain);
    struct TRow
    {
        const char* Text;
        int64_t From;
        bool Found;
        int64_t BytePos;
    };
    // From is a byte offset: é takes two bytes, so 2 points at the CR and the match behind the
    // CRLF is at 4.
    const TRow rows[] = {
        {"ab ab", 0, true, 0},   // a match at the caret is found
        {"ab ab", 2, true, 3},   // from the end of a selected match, the next one
        {"abab", 2, true, 2},    // an adjacent match is not skipped
        {"ab ab", 4, false, 0},  // inside the last match: nothing after it
        {"é\r\nab", 2, true, 4}, // the next line, after a CRLF
        {"aab", 1, true, 1},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(std::string(row.Text) + " from " + std::to_string(row.From));
        const TZoFindNextResult next = FindNextInText(ab, row.Text, row.From, true);
        EXPECT_EQ(next.Found, row.Found);
        // A row without a match has no position to compare; its 0 is only filler.
        if (row.Found) {
            EXPECT_EQ(next.BytePos, row.BytePos);
        }
    }
    // Matches are those the list shows: "aa" in "aaa" is listed at 0 only, so nothing from 1.
    EXPECT_FALSE(FindNextInText(TZoFindPattern("aa", kPlain), "aaa", 1, true).Found);
    // An empty match at the start is passed over, so repeated calls move on.
    const TZoFindNextResult empty = FindNextInText(TZoFindPattern("^", kRegEx), "a\nb", 0, true);
    ASSERT_TRUE(empty.Found);
    EXPECT_EQ(empty.BytePos, 2);
    EXPECT_EQ(empty.LineNo, 1);
    const TZoFindNextResult limit = FindNextInText(TZoFindPattern("(a+)+$", kRegEx),
                                                   "b\n" + std::string(40, 'a') + "!", 0, true);
    EXPECT_EQ(limit.Status, TZoFindStatus::LimitHit);
    // Without a match, LineNo names the line on which the limit was hit.
    EXPECT_EQ(limit.LineNo, 1);
}

} // namespace
