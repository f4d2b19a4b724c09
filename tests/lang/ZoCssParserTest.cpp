/*
 * Runs the piece-by-piece CSS parser over literal sheets and compares what it emits, flattened to
 * strings such as "sel@1" or "/val@16=red", with hand-written lists. Pieces drives one whole parse
 * with KindName supplying the labels, and each row of Cases goes through it twice, Shifted moving
 * the expected positions for the second run. Positions count code points from 1, and the piece
 * that closes a selector, name or value stands one past its last character. The remaining tests
 * hold a parser themselves, in the order a parse needs: SetSourceCSSText, PrepareParsing, then
 * ParseNextPiece until it returns false.
 */
#include "lang/ZoCssParser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <string>
#include <vector>

namespace {

const char* KindName(TCssPieceType aType)
{
    switch (aType) {
    case cptMediaNameStart:
        return "media";
    case cptMediaNameEnd:
        return "/media";
    case cptSelectorStart:
        return "sel";
    case cptSelectorEnd:
        return "/sel";
    case cptRuleEnd:
        return "end";
    case cptAttrNameStart:
        return "name";
    case cptAttrNameEnd:
        return "/name";
    case cptAttrValueStart:
        return "val";
    case cptAttrValueEnd:
        return "/val";
    case cptNestedBlock:
        return "nested";
    // A kind without a label still yields a string, so an unexpected piece shows up as a mismatch
    // in the list instead of vanishing from it.
    default:
        return "?";
    }
}

// Every piece as "kind@position" with "=text" for end pieces and "[media]" on selector
// starts inside a media block.
std::vector<std::string> Pieces(std::string_view aCss)
{
    TZoCssParser parser;
    parser.SetSourceCSSText(aCss);
    // EXPECT and not ASSERT, because a fatal assertion expands to a bare return, which does not
    // compile in a function that returns a vector.
    EXPECT_TRUE(parser.PrepareParsing());
    std::vector<std::string> out;
    while (parser.ParseNextPiece()) {
        std::string piece = KindName(parser.CurrPieceType());
        piece += "@" + std::to_string(parser.CurrCharIdx());
        // Text is added to whatever piece carries it, so a start piece that came with text would
        // also differ from its expected string. An end piece with empty text reads like one
        // without any.
        if (!parser.CurrText().empty())
            piece += "=" + std::string(parser.CurrText());
        // The media query is shown on selector starts alone, so the rows need not repeat it on
        // each following piece of the rule.
        if (parser.CurrPieceType() == cptSelectorStart && !parser.CurrMedia().empty())
            piece += "[" + parser.CurrMedia() + "]";
        out.push_back(piece);
        // Keeps a parser that stops advancing from hanging the test: after 1001 pieces the list is
        // returned as it is and the comparison fails.
        if (out.size() > 1000)
            break;
    }
    return out;
}

// The same pieces with every position moved on by aShift.
std::vector<std::string> Shifted(const std::vector<std::string>& aPieces, int aShift)
{
    // The first match is the position even when the piece's text holds another "@" with digits,
    // because no label contains that sign.
    static const std::regex kPos("@(\\d+)");
    std::vector<std::string> out;
    for (const std::string& piece : aPieces) {
        std::smatch m;
        std::regex_search(piece, m, kPos);
        // Only the number changes and the rest is copied around it: with a shift of 7,
        // "/val@16=red" becomes "/val@23=red". Each piece must hold a position, since stoi throws
        // on the empty group of a failed match.
        out.push_back(m.prefix().str() + "@" + std::to_string(std::stoi(m[1]) + aShift) +
                      m.suffix().str());
    }
    return out;
}

// Css is a C string, so a row cannot hold a NUL; that input has a test of its own. Expected is
// written for the text without any prefix.
struct TCase
{
    const char* Name;
    const char* Css;
    std::vector<std::string> Expected;
};

// Each case runs as written and once more behind a comment holding é, € and an emoji
// (seven characters but twelve bytes), whose every position must move by exactly 7.
const std::vector<TCase>& Cases()
{
    // To work out a row, count code points: in "a{color:red}" the brace is 2, the colon 8 and
    // "red" fills 9 to 11, so the value's end and the rule's end both fall on the closing brace at
    // 12. A name start can remain without an end: in "a{color:red; .b{x:y} top:0}" the ".b" is
    // announced at 14 as a name, and the brace at 16 then gives "nested", which tells the reader
    // of the pieces to drop that name.
    static const std::vector<TCase> cases = {
        {"spaced rule",
         "a { color : red ; }",
         {"sel@1", "/sel@2=a", "name@5", "/name@10=color", "val@13", "/val@16=red", "end@19"}},
        {"value ended by the brace",
         "a{color:red}",
         {"sel@1", "/sel@2=a", "name@3", "/name@8=color", "val@9", "/val@12=red", "end@12"}},
        {"rule end stays on the brace after white space",
         "a{b:c }",
         {"sel@1", "/sel@2=a", "name@3", "/name@4=b", "val@5", "/val@6=c", "end@7"}},
        {"several declarations and selectors",
         "h1, h2 {a:1;b:2}\np{}",
         {"sel@1", "/sel@7=h1, h2", "name@9", "/name@10=a", "val@11", "/val@12=1", "name@13",
          "/name@14=b", "val@15", "/val@16=2", "end@16", "sel@18", "/sel@19=p", "end@20"}},
        {"media block",
         "@media screen and (max-width:600px) { p { margin:0 } } q{}",
         {"media@8", "/media@36=screen and (max-width:600px)",
          "sel@39[screen and (max-width:600px)]", "/sel@40=p", "name@43", "/name@49=margin",
          "val@50", "/val@51=0", "end@52", "sel@56", "/sel@57=q", "end@58"}},
        {"media without white space after the keyword",
         "@media(x){p{}}",
         {"media@7", "/media@10=(x)", "sel@11[(x)]", "/sel@12=p", "end@13"}},
        {"comment blanked inside a selector",
         "/* x */a/**/b{}",
         {"sel@8", "/sel@14=a    b", "end@15"}},
        {"stray comment end and a later comment",
         "*/ a{} /* b */ c{}",
         {"sel@4", "/sel@5=a", "end@6", "sel@16", "/sel@17=c", "end@18"}},
        {"statement at-rule ends at its first semicolon",
         "@import url(x.css); b{color:red;}",
         {"sel@21", "/sel@22=b", "name@23", "/name@28=color", "val@29", "/val@32=red", "end@33"}},
        {"minified sheet starting with a charset",
         "@charset \"UTF-8\";:root{--a:1}",
         {"sel@18", "/sel@23=:root", "name@24", "/name@27=--a", "val@28", "/val@29=1", "end@29"}},
        {"layer statement does not swallow the next rule",
         "@layer a, b;c{d:e}",
         {"sel@13", "/sel@14=c", "name@15", "/name@16=d", "val@17", "/val@18=e", "end@18"}},
        {"semicolon inside quotes and parentheses of an at-rule",
         "@import \"a;b\" layer(x;y);q{}",
         {"sel@26", "/sel@27=q", "end@28"}},
        {"block at-rule skipped whole",
         "@keyframes k { from {a:1} to {a:2} } b{}",
         {"sel@38", "/sel@39=b", "end@40"}},
        {"font-face and page blocks skipped",
         "@font-face{src:x}@page :first{margin:0}a{}",
         {"sel@40", "/sel@41=a", "end@42"}},
        {"transparent group blocks",
         "@supports (display:grid){@media print{a{}}b{}}",
         {"media@33", "/media@38=print", "sel@39[print]", "/sel@40=a", "end@41", "sel@43",
          "/sel@44=b", "end@45"}},
        {"layer block keeps the media query of its media block",
         "@media x{@layer l{a{}}}",
         {"media@8", "/media@9=x", "sel@19[x]", "/sel@20=a", "end@21"}},
        {"important blanked in any letter case",
         "a{color: red ! IMPORTANT;x:y!important}",
         {"sel@1", "/sel@2=a", "name@3", "/name@8=color", "val@10", "/val@13=red", "name@26",
          "/name@27=x", "val@28", "/val@29=y", "end@39"}},
        {"important alone gives no value",
         "a{b:!important}",
         {"sel@1", "/sel@2=a", "name@3", "/name@4=b", "end@15"}},
        {"second colon stays in the value",
         "a{filter: progid:X;}",
         {"sel@1", "/sel@2=a", "name@3", "/name@9=filter", "val@11", "/val@19=progid:X", "end@20"}},
        {"colon and semicolon inside parentheses",
         "a{b:url(data:x;y)}",
         {"sel@1", "/sel@2=a", "name@3", "/name@4=b", "val@5", "/val@18=url(data:x;y)", "end@18"}},
        {"stray closing parenthesis",
         "a{x:1)}b{y:2;z:3}",
         {"sel@1", "/sel@2=a", "name@3", "/name@4=x", "val@5", "/val@7=1)", "end@7", "sel@8",
          "/sel@9=b", "name@10", "/name@11=y", "val@12", "/val@13=2", "name@14", "/name@15=z",
          "val@16", "/val@17=3", "end@17"}},
        {"unclosed parenthesis is forgotten at the brace",
         "a{x:url(;y:2}b{z:3}",
         {"sel@1", "/sel@2=a", "name@3", "/name@4=x", "val@5", "/val@13=url(;y:2", "end@13",
          "sel@14", "/sel@15=b", "name@16", "/name@17=z", "val@18", "/val@19=3", "end@19"}},
        {"strings are opaque",
         "a{content:\"};{/*\"}b{}",
         {"sel@1", "/sel@2=a", "name@3", "/name@10=content", "val@11", "/val@18=\"};{/*\"",
          "end@18", "sel@19", "/sel@20=b", "end@21"}},
        {"an unclosed string ends at the line end",
         "a{x:'b;\ny:1}",
         {"sel@1", "/sel@2=a", "name@3", "/name@4=x", "val@5", "/val@12='b;\ny:1", "end@12"}},
        {"escaped brace and quote in a selector",
         ".a\\{\\'{x:1}",
         {"sel@1", "/sel@7=.a\\{\\'", "name@8", "/name@9=x", "val@10", "/val@11=1", "end@11"}},
        {"nested rule is stepped over and its selector dropped",
         "a{color:red; .b{x:y} top:0}",
         {"sel@1", "/sel@2=a", "name@3", "/name@8=color", "val@9", "/val@12=red", "name@14",
          "nested@16", "name@22", "/name@25=top", "val@26", "/val@27=0", "end@27"}},
        {"block without a selector", "{x:1}a{}", {"sel@6", "/sel@7=a", "end@8"}},
        {"colon without a name drops its value",
         "a{x:1;:2;y:3}",
         {"sel@1", "/sel@2=a", "name@3", "/name@4=x", "val@5", "/val@6=1", "name@10", "/name@11=y",
          "val@12", "/val@13=3", "end@13"}},
        {"declaration without a colon", "a{color}", {"sel@1", "/sel@2=a", "name@3", "end@8"}},
        {"group closing under a selector",
         "@media x{a}b{}",
         {"media@8", "/media@9=x", "sel@10[x]", "end@11", "sel@12", "/sel@13=b", "end@14"}},
        {"stray brace at the top level is selector text", "}a{}", {"sel@1", "/sel@3=}a", "end@4"}},
        {"unclosed last rule ends at the end of the text",
         "a{x:1",
         {"sel@1", "/sel@2=a", "name@3", "/name@4=x", "val@5", "/val@6=1", "end@6"}},
        {"text without braces", "color:red", {"sel@1", "end@10"}},
        {"control characters are left out of texts",
         "a\x01{x:\x02y}",
         {"sel@1", "/sel@3=a", "name@4", "/name@5=x", "val@7", "/val@8=y", "end@8"}},
        {"no-break space and next-line are white space",
         "a\u00A0{x:1\u0085}",
         {"sel@1", "/sel@2=a", "name@4", "/name@5=x", "val@6", "/val@7=1", "end@8"}},
        {"line breaks of every kind",
         "a\r\n{\r\n\tx : 1;\r\n}\r\n",
         {"sel@1", "/sel@2=a", "name@8", "/name@9=x", "val@12", "/val@13=1", "end@16"}},
        {"empty text", "", {}},
    };
    return cases;
}

TEST(ZoCssParser, PiecesAndPositions)
{
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Pieces(c.Css), c.Expected);
        // A count in UTF-16 units would move by 8 here, as the emoji takes two of them. For the
        // empty row the text is now nothing but a comment, which must give no piece either.
        const std::string prefixed = std::string("/*é€😀*/") + c.Css;
        EXPECT_EQ(Pieces(prefixed), Shifted(c.Expected, 7)) << "behind wide characters";
    }
}

TEST(ZoCssParser, NulDoesNotEndTheText)
{
    // The explicit length is needed because the constructor without it stops at the NUL. Six
    // characters, the NUL and six more make 13, and the NUL takes position 7, so the second
    // selector starts at 8 although its text leaves the NUL out.
    const std::string css("a{x:1}\0b{y:2}", 13);
    EXPECT_EQ(Pieces(css),
              (std::vector<std::string>{"sel@1", "/sel@2=a", "name@3", "/name@4=x", "val@5",
                                        "/val@6=1", "end@6", "sel@8", "/sel@9=b", "name@10",
                                        "/name@11=y", "val@12", "/val@13=2", "end@13"}));
}

TEST(ZoCssParser, WideCharactersInsidePiecesCountOnce)
{
    // Positions after characters of 2, 3 and 4 bytes inside the selector and the value.
    EXPECT_EQ(Pieces(".é€😀{c:'é€😀'}"),
              (std::vector<std::string>{"sel@1", "/sel@5=.é€😀", "name@6", "/name@7=c", "val@8",
                                        "/val@13='é€😀'", "end@13"}));
    // A comment holding wide characters inside a value: its text reads as white space.
    const std::vector<std::string> pieces = Pieces("a{b:1/*😀*/2}");
    // Selector, name and value give two pieces each and the rule end one more. The fatal check
    // guards the index used next.
    ASSERT_EQ(pieces.size(), 7u);
    // Compares the kind and position alone, which leaves open how many blanks stand for the
    // comment in the value's text. The value starts at 5, the comment fills 6 to 10 and the "2" is
    // at 11, hence the end at 12.
    EXPECT_EQ(pieces[5].substr(0, 7), "/val@12");
}

TEST(ZoCssParser, TheGivenTextIsNeverChanged)
{
    // Holds both things that the parser blanks in the texts it hands out, a comment and an
    // "!important", so blanking done in place would show here.
    const std::string css = "a/*x*/{b:c !important}";
    TZoCssParser parser;
    parser.SetSourceCSSText(css);
    ASSERT_TRUE(parser.PrepareParsing());
    // The parse is run to its end before the comparison, so that a change made at a late piece is
    // caught as well.
    while (parser.ParseNextPiece()) {
    }
    EXPECT_EQ(parser.SourceCSSText(), "a/*x*/{b:c !important}");
    EXPECT_EQ(css, "a/*x*/{b:c !important}");
}

TEST(ZoCssParser, ReusedParserStartsAfresh)
{
    TZoCssParser parser;
    // Stops with the media block, the rule and the value all open, which leaves the parser in the
    // deepest state it could carry into the next text.
    const std::string first = "@media x{a{b:c";
    parser.SetSourceCSSText(first);
    ASSERT_TRUE(parser.PrepareParsing());
    while (parser.ParseNextPiece()) {
    }
    const std::string second = "p{}";
    parser.SetSourceCSSText(second);
    ASSERT_TRUE(parser.PrepareParsing());
    ASSERT_TRUE(parser.ParseNextPiece());
    EXPECT_EQ(parser.CurrPieceType(), cptSelectorStart);
    // A media query left over from the first text would appear here and put the new rule under
    // "x".
    EXPECT_EQ(parser.CurrMedia(), "");
    EXPECT_EQ(parser.CurrCharIdx(), 1);
}

TEST(ZoCssParser, CancelStopsAtTheNextPiece)
{
    std::atomic<bool> cancel{false};
    TZoCssParser parser;
    // The parser is given a pointer to the flag, which is declared before it and so outlives it.
    parser.SetCancelToken(&cancel);
    const std::string css = "a{b:c}d{e:f}";
    parser.SetSourceCSSText(css);
    ASSERT_TRUE(parser.PrepareParsing());
    ASSERT_TRUE(parser.ParseNextPiece());
    cancel = true;
    // False is also the answer at the end of the text, so a caller that must tell the two apart
    // has to look at the flag itself.
    EXPECT_FALSE(parser.ParseNextPiece());
    // With the flag still set a new parse does not begin either; it has to be cleared before the
    // parser is used again.
    EXPECT_FALSE(parser.PrepareParsing());
}

TEST(ZoCssParser, PosOfFirstNoneNumber)
{
    struct TNumberCase
    {
        const char* Text;
        int Expected;
    };
    // Results are 1-based code points: "-0.5em" gives 5, as sign, digits and point all count as
    // number, and "٣٤px" gives 3 because digits of other scripts do too. The blank in "10 auto"
    // ends the number at 3. A result of -1 covers both the empty text and one that is a number
    // throughout, while 1 means there is no leading number.
    const TNumberCase cases[] = {
        {"12px", 3}, {"1.5", -1}, {"px", 1},      {"", -1},  {"-0.5em", 5},
        {"٣٤px", 3}, {"½x", 2},   {"10 auto", 3}, {"é1", 1}, {"1😀", 2},
    };
    for (const TNumberCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(TZoCssParser::PosOfFirstNoneNumber(c.Text), c.Expected);
    }
}

} // namespace
