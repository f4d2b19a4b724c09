#include "lang/MyHtmlParser.h"

#include "lang/DIHtmlNameIds.h"
#include "lang/DIHtmlTestUtil.h"
#include "lang/FileTextSource.h"
#include "lang/ZoCssRuleList.h"
#include "lang/ZoHtmlNodeList.h"
#include "lang/ZoStrUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Included files from disk, as the file manager gives them for files not open in an editor.
class TDiskSource : public IFileTextSource
{
public:
    std::vector<std::string> Asked;
    std::map<std::string, std::string> Overrides; // path -> text, as an open editor's

    std::optional<std::string> GetFileTextContent(const std::string& aFilePath, bool,
                                                  bool aGetProcessedCode) override
    {
        Asked.push_back(aFilePath);
        EXPECT_TRUE(aGetProcessedCode);
        if (const auto it = Overrides.find(aFilePath); it != Overrides.end())
            return it->second;
        std::ifstream in(aFilePath, std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// A folder of its own under the temporary folder, removed at the end of the test.
class TTempDir
{
public:
    TTempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "vantle-html-XXXXXX").string();
        FPath = mkdtemp(pattern.data());
    }
    ~TTempDir()
    {
        std::error_code error;
        fs::remove_all(FPath, error);
    }
    const fs::path& Path() const { return FPath; }
    std::string Write(const std::string& aName, const std::string& aText) const
    {
        const fs::path path = FPath / aName;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << aText;
        return path.string();
    }

private:
    fs::path FPath;
};

std::string ReadFile(const fs::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TParsed
{
    bool Complete = false;
    std::string Html;
    std::unique_ptr<TZoHtmlNodeList> Model = std::make_unique<TZoHtmlNodeList>(true);

    TZoHtmlNode* operator[](int aIdx) const { return Model->Nodes(aIdx); }
    int Count() const { return Model->Count(); }
};

TParsed Parse(std::string_view aText, std::string_view aFileName = {},
              IFileTextSource* aSource = nullptr)
{
    TParsed parsed;
    TMyHtmlParser parser;
    parsed.Complete = parser.ParseHtml(aFileName, aText, parsed.Html, parsed.Model.get(), nullptr,
                                       nullptr, aSource);
    return parsed;
}

int TagAttribCount(std::string_view aTagCode)
{
    TDIHtmlTag tag;
    tag.SetCode(aTagCode);
    return tag.Count();
}

std::size_t Occurrences(std::string_view aText, std::string_view aWhat)
{
    std::size_t count = 0;
    for (std::size_t at = aText.find(aWhat); at != std::string_view::npos;
         at = aText.find(aWhat, at + 1))
        ++count;
    return count;
}

std::string Tessid(const TZoHtmlNode* aNode)
{
    return std::to_string(aNode->UID);
}

TEST(MyHtmlParser, ElementsTextsAndProcessedHtml)
{
    const TParsed p = Parse("<p>a<br>b</p>");
    ASSERT_TRUE(p.Complete);
    ASSERT_EQ(p.Count(), 5);
    TZoHtmlNode* para = p[0];
    TZoHtmlNode* br = p[2];
    EXPECT_TRUE(para->IsStartTag());
    EXPECT_EQ(p[1]->Content(), "a");
    EXPECT_EQ(br->GetTagName(false), "br");
    EXPECT_EQ(br->UID, para->UID + 1);
    EXPECT_EQ(p[1]->Parent(), para);
    EXPECT_EQ(br->Parent(), para);
    EXPECT_EQ(p[3]->Parent(), para); // br is void: never pushed
    EXPECT_EQ(para->GetChildTextElementsByIdx(0), p[1]);
    EXPECT_EQ(para->GetChildTextElementsByIdx(1), p[3]);
    EXPECT_EQ(para->GetChildTextElementsByIdx(2), nullptr);
    EXPECT_EQ(p[4]->StartNode(), para);
    EXPECT_EQ(para->EndNode(), p[4]);
    EXPECT_EQ(p[4]->Parent(), nullptr);
    EXPECT_EQ(p[4]->DeepLevel(), 1);
    EXPECT_EQ(p[1]->UID, -1);
    EXPECT_EQ(p.Html, "<p tessid=\"" + Tessid(para) + "\">a<br tessid=\"" + Tessid(br) +
                          "\">b</p>");
}

TEST(MyHtmlParser, PositionsAreCodePoints)
{
    const TParsed p = Parse(HtmlPrefix + "<b title='\xF0\x9F\x98\x80'>\xC3\xA9</b>");
    ASSERT_EQ(p.Count(), 4);
    const int at = HtmlPrefixChars + 1;
    EXPECT_EQ(p[1]->PosStart, at);
    EXPECT_EQ(p[1]->PosEnd, at + 13); // <b title='😀'> is 13 characters
    EXPECT_EQ(p[2]->PosStart, at + 13);
    EXPECT_EQ(p[2]->PosEnd, at + 14);
    EXPECT_EQ(p[3]->PosEnd, at + 18);
    EXPECT_EQ(p[1]->ByteStart(), HtmlPrefix.size());
    EXPECT_EQ(p[1]->DiHtmlTag()->GetValueOfNameCI("title"), "\xF0\x9F\x98\x80");
    EXPECT_NE(p.Html.find("title=\"\xF0\x9F\x98\x80\""), std::string::npos);
}

TEST(MyHtmlParser, TessIds)
{
    struct TCase
    {
        const char* Text;
        bool Kept;
        const char* Written; // the written attribute list, %ID% for a fresh id
    };
    const TCase cases[] = {
        {"<div tessid=42>", true, "<div tessid=\"42\">"},
        {"<div TESSID=42 class=a>", true, "<div TESSID=\"42\" class=\"a\">"},
        {"<div tessid=9223372036854775807>", true, "<div tessid=\"9223372036854775807\">"},
        {"<div tessid=0>", false, "<div tessid=\"%ID%\">"},
        {"<div tessid=-5>", false, "<div tessid=\"%ID%\">"},
        {"<div tessid=abc>", false, "<div tessid=\"%ID%\">"},
        {"<div tessid=12abc>", false, "<div tessid=\"%ID%\">"},
        {"<div tessid=99999999999999999999>", false, "<div tessid=\"%ID%\">"},
        {"<div tessid>", false, "<div tessid=\"%ID%\">"},
        {"<div class=a>", false, "<div class=\"a\" tessid=\"%ID%\">"},
        {"<img src=a/>", false, "<img src=\"a/\" tessid=\"%ID%\">"},
        {"<br/>", false, "<br tessid=\"%ID%\"/>"},
    };
    for (const TCase& c : cases) {
        const std::int64_t before = TMyHtmlParser::TakeNewTessId();
        const TParsed p = Parse(c.Text);
        ASSERT_EQ(p.Count(), 1) << c.Text;
        const std::int64_t uid = p[0]->UID;
        EXPECT_GT(uid, 0) << c.Text;
        if (!c.Kept) {
            EXPECT_EQ(uid, before + 1) << c.Text;
        }
        std::string expected = c.Written;
        if (const std::size_t at = expected.find("%ID%"); at != std::string::npos)
            expected.replace(at, 4, std::to_string(uid));
        EXPECT_EQ(p.Html, expected) << c.Text;
        // The model's copy holds the tag as written, without the stamped id.
        EXPECT_EQ(p[0]->DiHtmlTag()->Count(),
                  TagAttribCount(c.Text)) << c.Text;
    }
}

TEST(MyHtmlParser, TessIdsWrittenInOrder)
{
    // Ids that follow each other, across a carry into a new digit.
    const TParsed p = Parse("<a tessid=8><b tessid=9><c tessid=10><d tessid=99><e tessid=100>"
                            "<f tessid=101><g tessid=7>");
    EXPECT_EQ(p.Html, "<a tessid=\"8\"><b tessid=\"9\"><c tessid=\"10\"><d tessid=\"99\">"
                      "<e tessid=\"100\"><f tessid=\"101\"><g tessid=\"7\">");
}

TEST(MyHtmlParser, ProcessedHtmlReadsAsTheSourceDoesInABrowser)
{
    // Each row: the page, and its processed HTML with %ID% for each fresh id in order. What a
    // browser reads as text stays text, names keep every character, and what is written as
    // it stands reads back the same.
    struct TCase
    {
        const char* Text;
        const char* Written;
        int Elements; // start and empty-element tags in the model
    };
    const TCase cases[] = {
        // Elements whose content is text to a browser: no ids inside, written unchanged.
        {"<textarea><p>a &amp; b</p>&lt;</textarea>",
         "<textarea tessid=\"%ID%\"><p>a &amp; b</p>&lt;</textarea>", 1},
        {"<xmp><b>x</b></xmp><iframe><i>y</i></iframe><noembed><u></u></noembed>"
         "<noscript><p>z</p></noscript>",
         "<xmp tessid=\"%ID%\"><b>x</b></xmp><iframe tessid=\"%ID%\"><i>y</i></iframe>"
         "<noembed tessid=\"%ID%\"><u></u></noembed><noscript tessid=\"%ID%\"><p>z</p></noscript>", 4},
        {"<plaintext><p>all text</p>", "<plaintext tessid=\"%ID%\"><p>all text</p>", 1},
        // Names as a browser reads them.
        {"<my-\xC3\xA9l\xC3\xA9ment data-\xC3\xA9=1>",
         "<my-\xC3\xA9l\xC3\xA9ment data-\xC3\xA9=\"1\" tessid=\"%ID%\">", 1},
        {"<td w<idth=4 a\"b='c'>", "<td w<idth=\"4\" a\"b=\"c\" tessid=\"%ID%\">", 1},
        {"<li class</=\"x\">", "<li class<=\"\" =\"x\" tessid=\"%ID%\">", 1},
        // "</" without a letter, "<!-->" and "<!--->" are comments, not text on the page.
        {"a</ b>c</>d", "a</ b>c</>d", 0},
        {"<!-->x<!--->y", "<!---->x<!---->y", 0},
        // References are written as they stand: a CR by reference stays one.
        {"a&#13;b&#x0D;c", "a&#13;b&#x0D;c", 0},
        {"<p title=\"a&#13;b\" alt=&#65x>", "<p title=\"a&#13;b\" alt=\"&#65x\" tessid=\"%ID%\">", 1},
        {"<p title='say \"&amp;\"'>", "<p title='say \"&amp;\"' tessid=\"%ID%\">", 1},
        // An SVG title is an element holding markup, not the page title.
        {"<svg><title><b>t</b></title></svg>",
         "<svg tessid=\"%ID%\"><title tessid=\"%ID%\"><b tessid=\"%ID%\">t</b></title></svg>", 3},
    };
    for (const TCase& c : cases) {
        const TParsed p = Parse(c.Text);
        std::string expected = c.Written;
        int elements = 0;
        for (int i = 0; i < p.Count(); ++i) {
            if (p[i]->IsHtmlStartTag() || (p[i]->IsHtmlTag() && !p[i]->IsHtmlEndTag())) {
                ++elements;
                if (const std::size_t at = expected.find("%ID%"); at != std::string::npos)
                    expected.replace(at, 4, Tessid(p[i]));
            }
        }
        EXPECT_EQ(p.Html, expected) << c.Text;
        EXPECT_EQ(elements, c.Elements) << c.Text;
    }
}

TEST(MyHtmlParser, TextareaTextIsOneTextPiece)
{
    const TParsed p = Parse("<textarea><p>a&amp;b</p></textarea>");
    ASSERT_EQ(p.Count(), 3);
    EXPECT_TRUE(p[1]->IsText());
    EXPECT_EQ(p[1]->Content(), "<p>a&b</p>");
    EXPECT_EQ(p[1]->Parent(), p[0]);
    EXPECT_EQ(p[2]->StartNode(), p[0]);
}

TEST(MyHtmlParser, TessIdsKeptOnlyWhenUniqueAndNeverReused)
{
    // An id kept from the source moves the counter past it, so the three paragraphs get
    // ids of their own; ids written twice are both replaced.
    const TParsed p = Parse("<div tessid=\"2\"><p>a</p><p>b</p><p>c</p></div>"
                            "<i tessid=5></i><b TESSID=5></b>");
    std::vector<std::int64_t> ids;
    for (int i = 0; i < p.Count(); ++i)
        if (p[i]->IsHtmlStartTag())
            ids.push_back(p[i]->UID);
    ASSERT_EQ(ids.size(), 6u);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(std::set<std::int64_t>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_NE(ids[4], 5);
    EXPECT_NE(ids[5], 5);
    EXPECT_GT(TMyHtmlParser::TakeNewTessId(), 2);

    // A large id kept from one page: ids handed out afterwards, to any page, are above it.
    const std::int64_t large = TMyHtmlParser::TakeNewTessId() + 1000;
    const TParsed first = Parse("<div tessid=" + std::to_string(large) + "></div>");
    ASSERT_EQ(first[0]->UID, large);
    const TParsed second = Parse("<div></div>");
    EXPECT_GT(second[0]->UID, large);
}

TEST(MyHtmlParser, TessIdCounterIsSharedAcrossThreads)
{
    std::vector<std::int64_t> ids[4];
    std::vector<std::thread> threads;
    for (auto& out : ids)
        threads.emplace_back([&out] {
            TMyHtmlParser parser;
            TZoHtmlNodeList list(true);
            std::string html;
            for (int i = 0; i < 50; ++i) {
                parser.ParseHtml({}, "<a><b></b></a>", html, &list);
                out.push_back(list.Nodes(0)->UID);
                out.push_back(list.Nodes(1)->UID);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::int64_t> all;
    for (const auto& out : ids) {
        EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));
        all.insert(out.begin(), out.end());
    }
    EXPECT_EQ(all.size(), 400u);
    EXPECT_GT(*all.begin(), 0);
}

TEST(MyHtmlParser, UnclosedAndStrayEndTags)
{
    // The div's end tag closes the span left open inside it.
    const TParsed unclosed = Parse("<div><span></div>x");
    ASSERT_EQ(unclosed.Count(), 4);
    EXPECT_EQ(unclosed[1]->EndNode(), nullptr);
    EXPECT_EQ(unclosed[0]->EndNode(), unclosed[2]);
    EXPECT_EQ(unclosed[3]->Parent(), nullptr);

    // A stray end tag leaves the open elements open.
    const TParsed stray = Parse("<div><p>a</b>b</i></p>c</div>");
    ASSERT_EQ(stray.Count(), 9);
    EXPECT_EQ(stray[3]->StartNode(), nullptr);
    EXPECT_EQ(stray[4]->Parent(), stray[1]);
    EXPECT_EQ(stray[6]->StartNode(), stray[1]);
    EXPECT_EQ(stray[7]->Parent(), stray[0]);
    EXPECT_EQ(stray[8]->StartNode(), stray[0]);

    const TParsed alone = Parse("</b>x");
    EXPECT_EQ(alone[0]->StartNode(), nullptr);
    EXPECT_EQ(alone[1]->Parent(), nullptr);

    // End tags match names without regard to letter case, unknown names included.
    const TParsed mixed = Parse("<My-Widget><P>x</p></my-widget>");
    EXPECT_EQ(mixed[3]->StartNode(), mixed[1]);
    EXPECT_EQ(mixed[4]->StartNode(), mixed[0]);
}

TEST(MyHtmlParser, DeepNestingNeedsNoRecursion)
{
    constexpr int Depth = 100000;
    std::string text;
    text.reserve(Depth * 12);
    for (int i = 0; i < Depth; ++i)
        text += "<div>";
    text += "x";
    for (int i = 0; i < Depth; ++i)
        text += "</div>";
    const TParsed p = Parse(text);
    ASSERT_TRUE(p.Complete);
    ASSERT_EQ(p.Count(), 2 * Depth + 1);
    EXPECT_EQ(p[Depth]->DeepLevel(), Depth);
    EXPECT_EQ(p[Depth]->CalcDeepLevel(), Depth);
    EXPECT_EQ(p[0]->EndNode(), p[2 * Depth]);
    EXPECT_EQ(p[Depth - 1]->EndNode(), p[Depth + 1]);
    // Many stray end tags under a deep stack stay cheap.
    std::string strays = text.substr(0, Depth * 5);
    for (int i = 0; i < Depth; ++i)
        strays += "</b>";
    EXPECT_TRUE(Parse(strays).Complete);
}

TEST(MyHtmlParser, PhpWithoutIncludeBecomesAMarker)
{
    const TParsed p = Parse("a<?php echo 1; ?>b");
    ASSERT_EQ(p.Count(), 3);
    EXPECT_TRUE(p[1]->IsPhp());
    EXPECT_EQ(p[1]->UID, -1);
    EXPECT_EQ(p[1]->Content(), " echo 1; ");
    EXPECT_EQ(p.Html, "a<span tessid=\"-1\" style=\"color:gray\">&lt;php&gt;</span>b");
}

TEST(MyHtmlParser, IncludeFileNames)
{
    struct TCase
    {
        const char* Php;
        const char* Name;
    };
    for (const TCase& c : {TCase{" include('part.php'); ", "part.php"},
                           {" INCLUDE( \"a b/c.php\" ) ; ", "a b/c.php"},
                           {"include('a.php\");", "a.php"},
                           {"include ('a.php');", ""},
                           {"include_once('a.php');", ""},
                           {"include('');", ""},
                           {"include('a.php')", ""},
                           {"echo 1; include('x.php'); include('y.php');", "x.php"}})
        EXPECT_EQ(TMyHtmlParser::ExtractIncludeFileName(c.Php), c.Name) << c.Php;
}

TEST(MyHtmlParser, IncludesInsertProcessedHtmlBeforeThePhpPiece)
{
    TTempDir dir;
    const std::string page = dir.Write("site/index.php", "");
    dir.Write("site/part.php", "<b>\xF0\x9F\x98\x80</b>");
    TDiskSource source;
    const TParsed p = Parse("<i>x</i><?php include('part.php'); ?>", page, &source);
    ASSERT_TRUE(p.Complete);
    ASSERT_EQ(p.Count(), 7);
    const std::string partPath = (dir.Path() / "site/part.php").string();
    // The included nodes come before the PHP node that pulled them in.
    EXPECT_EQ(p[3]->FileName, partPath);
    EXPECT_EQ(p[3]->ParentFile(), p[6]);
    EXPECT_EQ(p[3]->PosStart, 1);
    EXPECT_EQ(p[4]->PosEnd, 5);
    EXPECT_EQ(p[6]->PhpIncludedFileName(), "part.php");
    EXPECT_EQ(p[6]->FileName, page);
    EXPECT_EQ(p.Html, "<i tessid=\"" + Tessid(p[0]) + "\">x</i><b tessid=\"" + Tessid(p[3]) +
                          "\">\xF0\x9F\x98\x80</b><?php include('part.php'); ?>");
    EXPECT_EQ(source.Asked, std::vector<std::string>{partPath});
    // Positions of the editor's own file are found without a file name, included ones with.
    EXPECT_EQ(p.Model->FindNodeByPos(2, {}), p[0]);
    EXPECT_EQ(p.Model->FindNodeByPos(1, {}), p[0]);
    EXPECT_EQ(p.Model->FindNodeByPos(2, partPath), p[3]);
    EXPECT_EQ(p.Model->FindNodeByPhpIncludedFileName("part.php/"), p[6]);
}

TEST(MyHtmlParser, IncludesResolveAgainstTheIncludingFileNotTheWorkingFolder)
{
    TTempDir dir;
    const std::string page = dir.Write("a/page.php", "");
    dir.Write("a/part.php", "<b>right</b>");
    dir.Write("a/sub/inner.php", "<i>inner</i>");
    dir.Write("a/sub/nested.php", "<?php include('inner.php'); ?>");
    dir.Write("b/part.php", "<b>wrong</b>");
    const fs::path before = fs::current_path();
    fs::current_path(dir.Path() / "b");
    TDiskSource source;
    const TParsed p =
        Parse("<?php include('part.php'); ?><?php include(\"sub/nested.php\"); ?>", page, &source);
    fs::current_path(before);
    EXPECT_NE(p.Html.find("right"), std::string::npos);
    EXPECT_EQ(p.Html.find("wrong"), std::string::npos);
    // The nested include resolves against its own file's folder.
    EXPECT_NE(p.Html.find("<i tessid="), std::string::npos);

    // A page without a file name follows no relative include.
    TDiskSource none;
    EXPECT_EQ(Parse("<?php include('part.php'); ?>", {}, &none).Html, "<?php include('part.php'); ?>");
    EXPECT_TRUE(none.Asked.empty());
}

TEST(MyHtmlParser, SkippedIncludesInsertNothingAndKeepThePhpPiece)
{
    TTempDir dir;
    const std::string page = dir.Write("page.php", "<?php include('self.php'); ?>");
    dir.Write("self.php", "<b>s</b><?php include('self.php'); ?>");
    dir.Write("ping.php", "<i>ping</i><?php include('pong.php'); ?>");
    dir.Write("pong.php", "<u>pong</u><?php include('ping.php'); ?>");
    dir.Write("empty.php", "");
    fs::create_directories(dir.Path() / "folder.php");
    dir.Write("big.php", std::string(TMyHtmlParser::MaxIncludeBytes + 1, 'x'));
    for (int i = 0; i < TMyHtmlParser::MaxIncludeDepth + 5; ++i)
        dir.Write("chain" + std::to_string(i) + ".php",
                  "<p>" + std::to_string(i) + "<?php include('chain" + std::to_string(i + 1) +
                      ".php'); ?>");

    TDiskSource source;
    const auto parseWith = [&](const std::string& aInclude) {
        return Parse("<?php include('" + aInclude + "'); ?>", page, &source).Html;
    };
    EXPECT_EQ(Occurrences(parseWith("self.php"), ">s</b>"), 1u);
    const std::string cycle = parseWith("ping.php");
    EXPECT_EQ(Occurrences(cycle, "ping</i>"), 1u);
    EXPECT_EQ(Occurrences(cycle, "pong</u>"), 1u);
    for (const char* name : {"missing.php", "empty.php", "folder.php", "big.php", "/dev/null"})
        EXPECT_EQ(parseWith(name), std::string("<?php include('") + name + "'); ?>") << name;
    const std::string chain = parseWith("chain0.php");
    EXPECT_NE(chain.find(">" + std::to_string(TMyHtmlParser::MaxIncludeDepth - 1) + "<"),
              std::string::npos);
    EXPECT_EQ(chain.find(">" + std::to_string(TMyHtmlParser::MaxIncludeDepth) + "<"),
              std::string::npos);
    // An open editor's text replaces the file's.
    source.Overrides[(dir.Path() / "empty.php").string()] = "<q tessid=77>q</q>";
    EXPECT_EQ(parseWith("empty.php"), "<q tessid=\"77\">q</q><?php include('empty.php'); ?>");
}

TEST(MyHtmlParser, CancellationEmptiesTheResult)
{
    std::atomic<bool> cancel{true};
    TMyHtmlParser parser;
    TZoHtmlNodeList list(true);
    std::string html = "old";
    EXPECT_FALSE(parser.ParseHtml({}, "<p>x</p>", html, &list, nullptr, &cancel));
    EXPECT_EQ(html, "");
    cancel = false;
    EXPECT_TRUE(parser.ParseHtml({}, "<p>x</p>", html, &list, nullptr, &cancel));
    EXPECT_EQ(list.Count(), 3);
}

TEST(MyHtmlParser, WithoutAModelOnlyTheProcessedHtml)
{
    TMyHtmlParser parser;
    std::string html;
    ASSERT_TRUE(parser.ParseHtml({}, "<p>a</b>b<?php x ?></p>", html, nullptr));
    EXPECT_EQ(html.find("<p tessid=\""), 0u);
    EXPECT_NE(html.find("&lt;php&gt;"), std::string::npos);
}

TEST(MyHtmlParser, StyleBlocksHaveTheirRules)
{
    const TParsed p = Parse("<style>a { color: red } b{}</style>");
    ASSERT_EQ(p.Count(), 3);
    ASSERT_NE(p[1]->CssRuleList(), nullptr);
    EXPECT_EQ(p[1]->CssRuleList()->Count(), 2);
}

TEST(MyHtmlParser, HeadAndBodyFromTheMainPass)
{
    const std::string text = "<html><head><title>T</title></head><body class=x>\nX\n</body></html>";
    const TParsed p = Parse(text);
    EXPECT_EQ(p.Model->ProcessedBodyInnerHtml, "\nX\n");
    std::string extracted;
    EXPECT_TRUE(TMyHtmlParser::ExtractHtmlTag(text, extracted, HtmlTagIdHead, false));
    EXPECT_EQ(extracted, "<head><title>T</title></head>");
    TMyHtmlParser::ExtractHtmlTag(p.Html, extracted, HtmlTagIdBody, true);
    EXPECT_EQ(extracted, p.Model->ProcessedBodyInnerHtml);

    // The body of an included file counts too, as it stands in the processed HTML.
    TTempDir dir;
    const std::string page = dir.Write("p.php", "");
    dir.Write("top.php", "<body><b>in</b>");
    TDiskSource source;
    const TParsed included = Parse("<?php include('top.php'); ?>x</body>", page, &source);
    TMyHtmlParser::ExtractHtmlTag(included.Html, extracted, HtmlTagIdBody, true);
    EXPECT_EQ(included.Model->ProcessedBodyInnerHtml, extracted);
    EXPECT_NE(extracted.find("<?php include('top.php'); ?>x"), std::string::npos);
}

// The body sent to the page on an edit replaces the body a load of the whole text built; a
// browser puts into that body what follows its end tag and what a later body tag opens.
// The texts between the marks are those a load shows in the body.
TEST(MyHtmlParser, TheBodySentOnAnEditHoldsWhatABrowserPutsInTheBody)
{
    struct TCase
    {
        const char* Name;
        std::string Text;
        std::vector<std::string> InBody;
    };
    const std::string head = "<!DOCTYPE html><html><head><title>t</title></head>";
    const TCase cases[] = {
        {"content after </body>", head + "<body><p>one</p></body><p>more</p></html>",
         {">one</p>", ">more</p>"}},
        {"content after </html>", head + "<body><p>one</p></body></html>\n<p>more</p>\n",
         {">one</p>", ">more</p>"}},
        {"two documents one after the other",
         head + "<body><p>one</p></body></html>\n" + head + "<body><p>two</p></body></html>\n",
         {">one</p>", ">two</p>"}},
        {"a second body tag", head + "<body><p>one</p><body class=x><p>two</p></body></html>",
         {">one</p>", ">two</p>"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TParsed p = Parse(c.Text);
        const std::string& body = p.Model->ProcessedBodyInnerHtml;
        for (const std::string& part : c.InBody)
            EXPECT_NE(body.find(part), std::string::npos) << part << " in " << body;
        // The first body's content comes first, as in the page.
        EXPECT_LT(body.find(">one</p>"), body.find(c.InBody.back()));
    }
}

// A browser opens the body at the first piece that cannot stand before it, and what
// follows, the head's own elements and the body tag included, goes into the body: the body
// sent on an edit begins there too. White space, comments and head elements after the head
// leave it at its tag.
TEST(MyHtmlParser, TheBodySentOnAnEditBeginsWhereABrowserOpensTheBody)
{
    struct TCase
    {
        const char* Name;
        std::string Text;
        std::string BodyStart;
    };
    const std::string head = "<head><title>t</title></head>";
    const std::string body = "<body><b>x</b></body></html>";
    const TCase cases[] = {
        {"a \"<\" typed before <html>", "<!DOCTYPE html><<html>" + head + body, "<<html"},
        {"a misspelt html tag", "<!DOCTYPE html><html\">" + head + body, "<html\""},
        {"a paragraph in the head", "<html><head><title>t</title><p>in</p></head>" + body, "<p "},
        {"text between head and body", "<html>" + head + "x<body><b>x</b></body>", "x<body"},
        {"text after white space", "<html>" + head + "\n  x\n<body><b>x</b></body>", "x\n<body"},
        {"a stray </br> in the head", "<html><head></br></head>" + body, "</br>"},
        {"a stray </html> before the body", "<html><head></head></html>" + body, "</html>"},
        {"a PHP block in the head", "<html><head><?php echo 1; ?></head>" + body,
         "<span tessid=\"-1\""},
        {"an element before <html>", "<div>d</div><html>" + head + body, "<div "},
        {"white space and comments", "<!DOCTYPE html>\n<html>\n" + head + "\n<!-- c -->\n" + body,
         "<b "},
        {"head elements after the head", "<html>" + head + "<link rel=x><script>s</script>" + body,
         "<b "},
        {"no html or head tag", "<title>t</title><meta charset=utf-8>" + body, "<b "},
        {"a paragraph in a noscript in the head",
         "<html><head><noscript><p>n</p></noscript></head>" + body, "<b "},
        {"a paragraph in a template in the head",
         "<html><head><template><p>n</p><template></template></template></head>" + body, "<b "},
        {"a byte-order mark and an XML declaration",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<html>" + head + body, "<b "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TParsed p = Parse(c.Text);
        const std::string& sent = p.Model->ProcessedBodyInnerHtml;
        EXPECT_EQ(sent.substr(0, c.BodyStart.size()), c.BodyStart) << sent;
        // Whatever it begins with, it holds all of the body's content.
        EXPECT_NE(sent.find(">x</b>"), std::string::npos) << sent;
    }
}

// White space after the body's end tag goes into the element open where the body ended, in
// a load of the whole text: into an unclosed pre it shows.
TEST(MyHtmlParser, TheBodySentOnAnEditEndsWithTheWhiteSpaceAfterItsEndTag)
{
    struct TCase
    {
        const char* Name;
        std::string Text;
        std::string BodyEnd;
    };
    const std::string head = "<!DOCTYPE html><html><head><title>t</title></head><body>";
    const TCase cases[] = {
        {"after </body> and </html>", head + "<pre>a</body>\n</html>\n", ">a\n\n"},
        {"between end tags", head + "<pre>a</body> \t</html>", ">a \t"},
        {"none", head + "<p>a</p></body></html>", "</p>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string sent = Parse(c.Text).Model->ProcessedBodyInnerHtml;
        ASSERT_GE(sent.size(), c.BodyEnd.size());
        EXPECT_EQ(sent.substr(sent.size() - c.BodyEnd.size()), c.BodyEnd);
    }
}

TEST(MyHtmlParser, ExtractHtmlTagKeepsTheLastClosedElement)
{
    std::string out;
    EXPECT_FALSE(TMyHtmlParser::ExtractHtmlTag("</head><head>", out, HtmlTagIdHead, false));
    EXPECT_EQ(out, "");
    TMyHtmlParser::ExtractHtmlTag("<b>1</b><b>2</b>", out, 10, true);
    EXPECT_EQ(out, "2");
    TMyHtmlParser::ExtractHtmlTag("<b>1</b>2</b>", out, 10, false);
    EXPECT_EQ(out, "<b>1</b>2</b>");
}

TEST(MyHtmlParser, ReparsingIntoTheSameListReusesItsNodes)
{
    TMyHtmlParser parser;
    TZoHtmlNodeList list(true);
    std::string html;
    ASSERT_TRUE(parser.ParseHtml({}, "<ul class=a><li>x<li>y</ul><style>p{}</style>", html, &list));
    ASSERT_TRUE(parser.ParseHtml({}, "text only", html, &list));
    ASSERT_EQ(list.Count(), 1);
    const TZoHtmlNode* text = list.Nodes(0);
    EXPECT_TRUE(text->IsText());
    EXPECT_EQ(text->DiHtmlTag(), nullptr);
    EXPECT_EQ(text->CssRuleList(), nullptr);
    EXPECT_EQ(text->Parent(), nullptr);
    EXPECT_FALSE(text->HasChildren() && text->Children->Count() > 0);
    EXPECT_EQ(text->Content(), "text only");
    ASSERT_TRUE(parser.ParseHtml({}, "<ul class=a><li>x<li>y</ul>", html, &list));
    EXPECT_EQ(list.Count(), 6);
    EXPECT_EQ(list.Nodes(0)->GetClassAttrValue(), "a");
    EXPECT_EQ(list.Nodes(2)->Parent(), list.Nodes(1));
}

// A reused node keeps its file name only when the new parse is of the same file.
TEST(MyHtmlParser, ReusedNodesTakeTheFileNameOfTheirParse)
{
    TMyHtmlParser parser;
    TZoHtmlNodeList list(true);
    std::string html;
    const std::string page = "<div><p>a<br>b</div><!-- c -->";
    for (const std::string_view name :
         {"/site/first.html", "/site/first.html", "", "/site/a-much-longer-folder-name/second.html", ""}) {
        ASSERT_TRUE(parser.ParseHtml(name, page, html, &list));
        ASSERT_EQ(list.Count(), 7);
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(list.Nodes(i)->FileName, name) << "node " << i;
    }
}

// The depth the parse records is the number of parents, however elements close, on a
// first parse and on a reparse into the same list.
TEST(MyHtmlParser, DeepLevelIsTheNumberOfParents)
{
    const std::string_view pages[] = {
        "<div><p>a<p>b</div>c",
        "<ul><li>x<li><b>y</ul></b>z",
        "<table><tr><td>1<td>2<tr><td>3</table><p>after",
        "<x-a><X-B>one</x-a>two</x-b>three",
        "<div><br><img src=a.png><span>in</span>",
        "</i>stray<div></p>in</div>out",
    };
    TMyHtmlParser parser;
    TZoHtmlNodeList list(true);
    std::string html;
    for (int round = 0; round < 2; ++round) {
        for (const std::string_view page : pages) {
            ASSERT_TRUE(parser.ParseHtml({}, page, html, &list));
            for (int i = 0; i < list.Count(); ++i) {
                const TZoHtmlNode* node = list.Nodes(i);
                // An end tag's parent is dropped when it is read, after its depth is set.
                if (!node->IsHtmlEndTag()) {
                    EXPECT_EQ(node->DeepLevel(), node->CalcDeepLevel()) << page << " node " << i;
                }
            }
        }
    }
}

// Elements of names without a known id are matched by name, any letter case, and never
// by a known element of the same depth.
TEST(MyHtmlParser, UnknownNamesCloseTheirOwnElements)
{
    struct TCase
    {
        std::string_view Page;
        int EndTag;
        int Start; // -1: the end tag closes nothing
    };
    const TCase cases[] = {
        {"<x-a><x-b></X-A>", 2, 0},
        {"<x-a><x-b></x-b>", 2, 1},
        {"<x-a><x-b></x-c>", 2, -1},
        {"<x-a><div></x-a>", 2, 0},
        {"<div><x-a></div>", 2, 0},
        {"<x-a><x-ab></x-a>", 2, 0},
        {"<Foo-Bar><foo-bar></FOO-BAR>", 2, 1},
    };
    for (const TCase& c : cases) {
        const TParsed p = Parse(c.Page);
        ASSERT_GT(p.Count(), c.EndTag) << c.Page;
        ASSERT_TRUE(p[c.EndTag]->IsHtmlEndTag()) << c.Page;
        EXPECT_EQ(p[c.EndTag]->StartNode(), c.Start < 0 ? nullptr : p[c.Start]) << c.Page;
        if (c.Start >= 0) {
            EXPECT_EQ(p[c.Start]->EndNode(), p[c.EndTag]) << c.Page;
        }
    }
}

TEST(MyHtmlParser, TheModelKeepsItsOwnCopyOfTagsAndContents)
{
    // The model is read after the texts it came from are gone: an included file's and the
    // editor's own, each with tags, attributes (with and without references), text,
    // comments, scripts, titles and PHP.
    TTempDir dir;
    const std::string page = dir.Write("site/index.php", "");
    dir.Write("site/part.php", "<p Data-X='in &amp; out' ID=part>in&eacute;part<!-- c --></p>");
    TDiskSource source;
    TMyHtmlParser parser;
    TZoHtmlNodeList list(true);
    std::string html;
    for (int round = 0; round < 2; ++round) {
        auto text = std::make_unique<std::string>(
            "<title> T&amp;t </title><DIV class=\"a&lt;b\" title=plain>caf\xC3\xA9 &copy; x</DIV>"
            "<?php include('part.php'); ?><script>if (a<b) s='&amp;';</script>");
        ASSERT_TRUE(parser.ParseHtml(page, *text, html, &list, nullptr, nullptr, &source));
        text->assign(text->size(), '#');
        text.reset();
        ASSERT_EQ(list.Count(), 14);
        std::vector<std::string> contents;
        std::vector<std::string> tags;
        for (int i = 0; i < list.Count(); ++i) {
            const TZoHtmlNode* node = list.Nodes(i);
            if (const TDIHtmlTag* tag = node->DiHtmlTag()) {
                std::string code = tag->TagName();
                for (int a = 0; a < tag->Count(); ++a)
                    code += " " + tag->Attrib(a).Name + "=" + tag->Attrib(a).Value;
                tags.push_back(code);
            } else {
                contents.push_back(node->Content());
            }
        }
        EXPECT_EQ(tags,
                  (std::vector<std::string>{"title", "title", "div class=a<b title=plain", "div",
                                            "p Data-X=in & out ID=part", "p", "script", "script"}))
            << round;
        EXPECT_EQ(contents, (std::vector<std::string>{
                                "T&t", "caf\xC3\xA9 \xC2\xA9 x", "in\xC3\xA9part", " c ",
                                " include('part.php'); ", "if (a<b) s='&amp;';"}))
            << round;
    }
}

TEST(MyHtmlParser, LargePagesKeepPositionsAndTheirOwnCopy)
{
    // A page larger than the steps in which the reader counts characters and the model
    // copies the text: a long ASCII part, then a part so dense with other characters that
    // the counting changes its way part of the way through. The text is gone when the
    // model is read.
    std::string text;
    std::vector<std::string> values;
    for (int i = 0; text.size() < 150 * 1024; ++i) {
        values.push_back(i % 7 == 0 ? "a&b" : "v" + std::to_string(i));
        text += "<p id=\"" + std::string(i % 7 == 0 ? "a&amp;b" : values.back()) + "\">t" +
                std::to_string(i) + "</p>\n";
    }
    for (int i = 0; text.size() < 300 * 1024; ++i) {
        values.push_back("\xC3\xA9" + std::to_string(i));
        text += "<b title='" + values.back() + "'>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" +
                std::to_string(i) + "</b>";
    }
    const std::string kept = text;
    TMyHtmlParser parser;
    TZoHtmlNodeList list(true);
    std::string html;
    ASSERT_TRUE(parser.ParseHtml({}, text, html, &list));
    text.assign(text.size(), '#');

    std::size_t value = 0;
    std::size_t countedBytes = 0;
    int countedChars = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const TZoHtmlNode* node = list.Nodes(i);
        const std::string_view piece =
            std::string_view(kept).substr(node->ByteStart(), node->ByteEnd() - node->ByteStart());
        ASSERT_GE(node->ByteStart(), countedBytes);
        countedChars += Utf8Length(
            std::string_view(kept).substr(countedBytes, node->ByteStart() - countedBytes));
        countedBytes = node->ByteStart();
        ASSERT_EQ(node->PosStart, countedChars + 1) << i;
        ASSERT_EQ(node->PosEnd, node->PosStart + Utf8Length(piece)) << i;
        if (node->IsText()) {
            EXPECT_EQ(node->Content(), piece) << i;
        } else if (node->IsHtmlStartTag()) {
            ASSERT_LT(value, values.size());
            EXPECT_EQ(node->DiHtmlTag()->Attrib(0).Value, values[value++]) << i;
        }
    }
    EXPECT_EQ(value, values.size());
}

TEST(MyHtmlParser, RewrittenEndTagsDoNotMoveWhereABodyEnds)
{
    // The end tag of the style is rewritten as "</style>"; the "</style" before it must not
    // be taken for the end when the processed text is read again.
    const std::string text = "<style>a</style=\"1 x>b</title><i></style=\"2;</p>";
    const TParsed first = Parse(text);
    const TParsed again = Parse(first.Html);
    ASSERT_GE(first.Count(), 2);
    ASSERT_GE(again.Count(), 2);
    EXPECT_EQ(first[1]->Content(), again[1]->Content());
    EXPECT_EQ(first.Count(), again.Count());
}

// ---- Round trip over the fixture pages ---------------------------------------------------------

struct TElement
{
    std::string Tag;
    std::int64_t UID;
    friend bool operator==(const TElement&, const TElement&) = default;
};

std::ostream& operator<<(std::ostream& aOut, const TElement& aElement)
{
    return aOut << aElement.Tag << "#" << aElement.UID;
}

// Start and empty-element tags with their ids; aSkipMarkers drops the grey PHP markers,
// which only the processed HTML holds.
std::vector<TElement> Elements(const TZoHtmlNodeList& aModel, bool aSkipMarkers)
{
    std::vector<TElement> out;
    for (TZoToken* token : aModel) {
        auto* node = static_cast<TZoHtmlNode*>(token);
        if (!node->IsHtmlTag() || node->IsHtmlEndTag())
            continue;
        if (aSkipMarkers && node->GetTagName(true) == "span" &&
            node->GetAttrValueByName("style") == "color:gray" &&
            node->GetAttrValueByName("tessid") == "-1")
            continue;
        out.push_back({DescribeTag(*node->DiHtmlTag()), node->UID});
    }
    return out;
}

std::string WithoutTessId(std::string aDescribed)
{
    // Drops " tessid=<n>" written into the processed text, leaving the source's own.
    const std::size_t at = aDescribed.rfind(" tessid=");
    if (at != std::string::npos && aDescribed.find(' ', at + 1) == std::string::npos)
        aDescribed.erase(at);
    return aDescribed;
}

TEST(MyHtmlParser, FixturePagesRoundTrip)
{
    const fs::path folder = fs::path(VANTLE_FIXTURES_DIR) / "lang/html";
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        ++pages;
        const std::string path = entry.path().string();
        const std::string text = ReadFile(entry.path());
        TDiskSource source;
        const TParsed first = Parse(text, path, &source);
        ASSERT_TRUE(first.Complete) << path;
        const TParsed again = Parse(first.Html);
        std::vector<TElement> before = Elements(*first.Model, false);
        std::vector<TElement> after = Elements(*again.Model, true);
        for (TElement& element : after)
            element.Tag = WithoutTessId(element.Tag);
        // An element whose source carried a tessid keeps it in the comparison.
        for (TElement& element : before)
            element.Tag = WithoutTessId(element.Tag);
        EXPECT_EQ(before, after) << path;
        // And the processed text is stable from then on.
        EXPECT_EQ(Parse(again.Html).Html, again.Html) << path;
    }
    EXPECT_GE(pages, 3);
}

} // namespace

namespace {

// The lookup as a walk from the last node back, as it was before the own pieces had an
// index: what the index must answer at every position.
const TZoHtmlNode* WalkToNodeAt(const TZoHtmlNodeList& aList, int aPos, std::string_view aFileName)
{
    for (int i = aList.Count() - 1; i >= 0; --i) {
        const TZoHtmlNode* node = aList.Nodes(i);
        if (node->PosStart <= aPos && aPos <= node->PosEnd &&
            ((aFileName.empty() && !node->ParentFile()) || node->FileName == aFileName))
            return node;
    }
    return nullptr;
}

void ExpectLookupsLikeTheWalk(const TZoHtmlNodeList& aList, int aLastPos,
                              const std::vector<std::string>& aFileNames)
{
    for (const std::string& name : aFileNames)
        for (int pos = -1; pos <= aLastPos + 2; ++pos)
            ASSERT_EQ(aList.FindNodeByPos(pos, name), WalkToNodeAt(aList, pos, name))
                << "position " << pos << " in \"" << name << "\"";
}

} // namespace

TEST(MyHtmlParser, PiecesAreFoundByPositionAsTheWalkFromTheEndFindsThem)
{
    std::string nested;
    for (int i = 0; i < 40; ++i)
        nested += i % 2 ? "<span>" : "<div>\n";
    nested += "d\xC3\xA9"
              "ep";
    for (int i = 39; i >= 0; --i)
        nested += i % 2 ? "</span>" : "</div>\n";
    // Characters of two, three and four bytes before most positions; a comment, a script
    // holding markup, unclosed elements, stray end tags, text at both ends.
    const std::string pages[] = {
        "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
        "b<p class=x>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</p>"
        "<!-- c --><script>var s = '<p>';</script><br>text<td>cell<td>x</b>end",
        nested,
        "",
        "just text \xF0\x9F\x98\x80",
    };
    for (const std::string& page : pages) {
        SCOPED_TRACE(page.substr(0, 40));
        for (const char* fileName : {"", "/site/index.html"}) {
            const TParsed p = Parse(page, fileName);
            ASSERT_TRUE(p.Complete);
            ExpectLookupsLikeTheWalk(*p.Model, Utf8Length(page) + 1, {"", fileName});
        }
    }
}

TEST(MyHtmlParser, PiecesOfIncludedFilesAreFoundByPositionAsTheWalkFindsThem)
{
    TTempDir dir;
    const std::string page = dir.Write("site/index.php", "");
    dir.Write("site/part.php", "<b>\xF0\x9F\x98\x80</b><u>\xE2\x82\xAC</u>x");
    const std::string partPath = (dir.Path() / "site/part.php").string();
    TDiskSource source;
    const std::string text = "<i>\xC3\xA9</i><?php include('part.php'); ?>"
                             "<b>\xE2\x82\xAC</b><?php include('part.php'); ?>z";
    const TParsed p = Parse(text, page, &source);
    ASSERT_TRUE(p.Complete);
    ExpectLookupsLikeTheWalk(*p.Model, Utf8Length(text) + 1, {"", page, partPath});
}

TEST(MyHtmlParser, PiecesOutOfOrderAreStillFoundAsTheWalkFindsThem)
{
    // Built by hand: a parse leaves its own pieces in ascending order, a list need not be.
    TZoHtmlNodeList list(true);
    const int spans[][2] = {{1, 5}, {5, 9}, {3, 4}, {9, 20}, {12, 14}, {2, 30}, {25, 26}};
    for (const auto& span : spans) {
        TZoHtmlNode* node = list.Add(std::make_unique<TZoHtmlNode>(&list));
        node->PosStart = span[0];
        node->PosEnd = span[1];
    }
    ExpectLookupsLikeTheWalk(list, 32, {""});
    // Grown after a lookup: the next one sees the new piece.
    TZoHtmlNode* added = list.Add(std::make_unique<TZoHtmlNode>(&list));
    added->PosStart = 40;
    added->PosEnd = 44;
    ExpectLookupsLikeTheWalk(list, 46, {""});
}

TEST(MyHtmlParser, AListParsedIntoAgainIsLookedUpByItsNewPieces)
{
    TMyHtmlParser parser;
    TZoHtmlNodeList list(true);
    std::string html;
    ASSERT_TRUE(parser.ParseHtml({}, "<p>ab</p><i>c</i>", html, &list, nullptr, nullptr, nullptr));
    list.IndexPositions();
    const int count = list.Count();
    // As many pieces again, at other positions.
    ASSERT_TRUE(
        parser.ParseHtml({}, "<b>abcdef</b><u>g</u>", html, &list, nullptr, nullptr, nullptr));
    ASSERT_EQ(list.Count(), count);
    ExpectLookupsLikeTheWalk(list, 24, {""});
}

namespace {

// Every node's facts in aFacts say what the node itself says.
void ExpectFactsOfTheNodes(const TZoHtmlNodeList& aList,
                           const std::vector<TZoHtmlNodeList::TNodeFacts>& aFacts)
{
    ASSERT_EQ(aFacts.size(), static_cast<std::size_t>(aList.Count()));
    const auto indexOf = [&aList](const TZoHtmlNode* aNode) {
        for (int i = 0; i < aList.Count(); ++i)
            if (aList.Nodes(i) == aNode)
                return i;
        return -1;
    };
    for (int i = 0; i < aList.Count(); ++i) {
        SCOPED_TRACE(i);
        const TZoHtmlNode& node = *aList.Nodes(i);
        const TZoHtmlNodeList::TNodeFacts& facts = aFacts[std::size_t(i)];
        EXPECT_EQ(facts.UID, node.UID);
        EXPECT_EQ(facts.ByteStart, node.ByteStart());
        EXPECT_EQ(facts.ByteEnd, node.ByteEnd());
        EXPECT_EQ(facts.PieceType, node.PieceType());
        EXPECT_EQ(facts.Parent, indexOf(node.Parent()));
        EXPECT_EQ(facts.EndIdx(i), indexOf(node.EndNode()));
        EXPECT_EQ(facts.StartIdx(i), indexOf(node.StartNode()));
        EXPECT_EQ(bool(facts.Flags & TZoHtmlNodeList::nfHtmlTag), node.IsHtmlTag());
        EXPECT_EQ(bool(facts.Flags & TZoHtmlNodeList::nfOwnPiece), node.ParentFile() == nullptr);
        const TDIHtmlTag* tag = node.DiHtmlTag();
        EXPECT_EQ(bool(facts.Flags & TZoHtmlNodeList::nfHasTag), tag != nullptr);
        EXPECT_EQ(facts.TagId, tag ? tag->TagID() : 0u);
        EXPECT_EQ(facts.TagType, tag ? tag->TagType() : ttStartTag);
        EXPECT_EQ(bool(facts.Flags & TZoHtmlNodeList::nfForeignRoot),
                  tag && (tag->TagName() == "svg" || tag->TagName() == "math"));
    }
}

} // namespace

TEST(MyHtmlParser, TheNodeFactsAParseKeepsAreThoseOfItsNodes)
{
    TTempDir dir;
    const std::string page = dir.Write("site/index.php", "");
    dir.Write("site/part.php", "<b>\xF0\x9F\x98\x80<i>x</b></i><p>open<svg><g/></svg>");
    TDiskSource source;
    // Nesting, stray and crossing end tags, unclosed and void elements, foreign elements
    // with "<x/>", unknown names, a comment, and an included file between the page's pieces.
    const std::string pages[] = {
        "<div id=a><p>\xC3\xA9<span>x</div></p><br><math><mi/></math>"
        "<svg><rect/><my-el>t</my-el></svg><!-- c --><td>cell<td>x</b>end",
        "<ul><li>a<li>b</ul><?php include('part.php'); ?><x-y><i>z</i></x-y></body>",
        "",
    };
    TMyHtmlParser parser;
    TZoHtmlNodeList list(true);
    std::string html;
    for (const std::string& text : pages) {
        SCOPED_TRACE(text);
        // Parsed into the same list again: the facts are those of the new parse.
        ASSERT_TRUE(parser.ParseHtml(page, text, html, &list, nullptr, nullptr, &source));
        std::vector<TZoHtmlNodeList::TNodeFacts> scratch;
        const auto& facts = list.NodeFacts(scratch);
        EXPECT_TRUE(scratch.empty()); // kept as the parse went, not gathered afterwards
        ExpectFactsOfTheNodes(list, facts);
    }
}

TEST(MyHtmlParser, NodeFactsOfAListBuiltByHandAreGatheredFromItsNodes)
{
    TZoHtmlNodeList list(true);
    std::string html;
    TMyHtmlParser parser;
    ASSERT_TRUE(parser.ParseHtml({}, "<div><p>a</p></div>", html, &list, nullptr, nullptr, nullptr));
    // Grown after the parse: the facts kept no longer cover every node.
    TZoHtmlNode* added = list.Add(std::make_unique<TZoHtmlNode>(&list));
    added->UID = 77;
    std::vector<TZoHtmlNodeList::TNodeFacts> scratch;
    const auto& facts = list.NodeFacts(scratch);
    EXPECT_EQ(&facts, &scratch);
    ExpectFactsOfTheNodes(list, facts);
}
