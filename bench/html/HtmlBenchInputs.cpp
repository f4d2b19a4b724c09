/*
 * Builds benchmark pages in two ways: by picking and joining HTML files found on the machine, and
 * by appending markup blocks until a requested size is reached. The real pages depend on what is
 * installed, but their order is fixed by sorting. The generated ones depend on the size alone,
 * because each generator call starts its own random sequence from the same seed. Adding, removing
 * or reordering random draws therefore changes all the text that follows and makes earlier timings
 * incomparable.
 */
#include "HtmlBenchInputs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const fs::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A small deterministic generator, so that every run reads the same generated pages.
class TRandom
{
public:
    // A linear congruential step that wraps modulo 2^64. The low bits of such a state repeat after
    // short periods, so the top 31 bits are returned, giving 0 to 2^31 - 1.
    std::uint32_t Next()
    {
        FState = FState * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(FState >> 33);
    }
    // Gives 0 to aLimit - 1; the limit must not be 0.
    std::uint32_t Below(std::uint32_t aLimit) { return Next() % aLimit; }

private:
    std::uint64_t FState = 0x9E3779B97F4A7C15ull;
};

// UTF-8 bytes are written as hex escapes. An escape takes in every hex digit after it, so a letter
// from a to f right behind one would need the literal split.
const char* const Words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "caf\xC3\xA9", "na\xC3\xAFve",
                             "prix", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "data", "page", "menu",
                             "article", "commentaire", "r\xC3\xA9sum\xC3\xA9"};

// Puts single spaces between words and none at either end, with one random draw for each word.
void AppendWords(std::string& aOut, TRandom& aRandom, int aCount)
{
    for (int i = 0; i < aCount; ++i) {
        if (i > 0)
            aOut += ' ';
        aOut += Words[aRandom.Below(std::size(Words))];
    }
}

} // namespace

std::vector<THtmlBenchInput> RealHtmlInputs()
{
    std::vector<fs::path> pages;
    std::error_code error;
    // The error-code forms do not throw. A missing folder gives the end iterator at once, and a
    // failed step ends the walk with the pages found so far.
    for (auto it = fs::recursive_directory_iterator("/usr/share/doc", error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error)
            break;
        if (it->is_regular_file(error) && it->path().extension() == ".html")
            pages.push_back(it->path());
    }
    // Directory order is unspecified; sorting fixes which pages are joined and which one wins when
    // two are equally close to the target size.
    std::sort(pages.begin(), pages.end());
    if (pages.empty())
        return {};

    std::vector<THtmlBenchInput> out;
    constexpr std::uintmax_t Target = 100 * 1024;
    // Subtracts the smaller from the larger because the sizes are unsigned: a page of 61,440 bytes
    // is 40,960 away, where size - Target would wrap. A failed file_size returns the largest
    // value, so that page counts as very far away.
    const auto distance = [&](const fs::path& aPath) {
        const std::uintmax_t size = fs::file_size(aPath, error);
        return size > Target ? size - Target : Target - size;
    };
    const fs::path page100k = *std::min_element(
        pages.begin(), pages.end(),
        [&](const fs::path& a, const fs::path& b) { return distance(a) < distance(b); });
    out.push_back({"real-100k", ReadFile(page100k), page100k.string()});

    THtmlBenchInput docs{"real-docs-4m", {}, {}};
    int files = 0;
    for (const fs::path& page : pages) {
        // A page whose size cannot be read is skipped here too, as file_size then returns the
        // largest value.
        if (fs::file_size(page, error) > 1024 * 1024)
            continue; // one huge generated page would dominate
        docs.Text += ReadFile(page);
        ++files;
        // Tested after a whole page is added, so the text can pass 4 MiB by up to about the size
        // of one page.
        if (docs.Text.size() >= 4 * 1024 * 1024)
            break;
    }
    docs.Origin = std::to_string(files) + " pages under /usr/share/doc, in path order";
    out.push_back(std::move(docs));
    return out;
}

std::string GenerateCmsPage(std::size_t aBytes)
{
    TRandom random;
    std::string out = "<!DOCTYPE html>\n<html><head><meta charset=utf-8>\n<title>CMS page</title>\n";
    out += "<?php include('parts/head.php'); ?>\n<body class=page-body>\n";
    int block = 0;
    // The size is tested between blocks, so the page ends somewhat above aBytes, and markup is
    // never cut in the middle of a block.
    while (out.size() < aBytes) {
        // The switch uses the number before the increment and the block's text the one after: the
        // first block is a style with class c1, the second a script with n = 2, and the seventh a
        // style again.
        switch (block++ % 6) {
        case 0: // inline style
            out += "<style>\n.c" + std::to_string(block) +
                   " > a:hover { color: #c33; background: url(img/a.png) no-repeat }\n"
                   "@media (max-width: 600px) { .nav li { display: block; margin: 0 4px } }\n"
                   "</style>\n";
            break;
        case 1: // inline script with strings, regexes and comments that hold markup
            out += "<script>\n(function () {\n  var s = \"</div><p>\", n = " +
                   std::to_string(block) +
                   ";\n  if (n < 10 && /<\\/?p>/i.test(s)) { n = n / 2; }\n"
                   "  // a comment with </p> and 'quotes\n"
                   "  document.querySelectorAll('.c' + n).forEach(function (e) { e.title = 'x > y'; });\n"
                   "})();\n</script>\n";
            break;
        case 2: { // table with unclosed cells and rows
            out += "<table class=grid border=0 cellpadding=2>\n";
            // 8 to 15 rows.
            const int rows = 8 + static_cast<int>(random.Below(8));
            for (int r = 0; r < rows; ++r) {
                out += "<tr class=r" + std::to_string(r % 2) + ">";
                for (int c = 0; c < 6; ++c) {
                    out += "<td width=" + std::to_string(40 + c * 10) + " align=left>";
                    AppendWords(out, random, 2);
                }
                out += '\n';
            }
            out += "</table>\n";
            break;
        }
        case 3: { // select with unclosed options
            out += "<form action=/search method=get><select name=s" + std::to_string(block) + ">";
            for (int o = 0; o < 20; ++o) {
                out += "<option value=" + std::to_string(o) + (o == 3 ? " selected" : "") + ">";
                AppendWords(out, random, 1);
            }
            out += "</select><input type=text name=q value=\"\" placeholder=Search></form>\n";
            break;
        }
        case 4: // unclosed paragraphs with PHP pieces
            out += "<div class=article id=a" + std::to_string(block) + ">\n";
            for (int p = 0; p < 10; ++p) {
                out += "<p class=text>";
                AppendWords(out, random, 12);
                // PHP pieces fall in paragraphs 0, 3, 6 and 9, links in 1, 5 and 9, so the last
                // paragraph has both.
                if (p % 3 == 0)
                    out += " <?php echo $item['title']; ?>";
                if (p % 4 == 1)
                    out += " <a href=/post/" + std::to_string(p) + "?ref=home&amp;x=1>more</a>";
                out += '\n';
            }
            out += "</div>\n";
            break;
        default: // navigation list and comments
            out += "<!-- block " + std::to_string(block) + " -->\n<ul class=nav>";
            for (int l = 0; l < 8; ++l) {
                out += "<li><a href=/section/" + std::to_string(l) + " class=nav-link>";
                AppendWords(out, random, 2);
                out += "</a>";
            }
            out += "</ul>\n<?php include('parts/sidebar.php'); ?>\n";
            break;
        }
    }
    out += "</body></html>\n";
    return out;
}

std::string GenerateEntityPage(std::size_t aBytes)
{
    // Mixes named, decimal and hexadecimal references, short and very long names, and two without
    // the closing semicolon.
    static const char* const Refs[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&nbsp;", "&copy;",
                                       "&eacute;", "&Eacute;", "&euro;", "&rarr;", "&hellip;",
                                       "&mdash;", "&#8364;", "&#x1F600;", "&#233;", "&#x2014;",
                                       "&copy", "&amp", "&NotEqualTilde;", "&CounterClockwiseContourIntegral;"};
    TRandom random;
    std::string out = "<!DOCTYPE html>\n<html><head><title>Caf&eacute; &amp; cr&egrave;me</title></head><body>\n";
    while (out.size() < aBytes) {
        out += "<p title=\"a &amp; b &lt; c &#8364;\" data-q=\"x=1&amp;y=2\">";
        for (int i = 0; i < 40; ++i) {
            out += Refs[random.Below(std::size(Refs))];
            // A space follows every fifth reference, so the 40 stand in eight runs of five with
            // nothing between them.
            out += i % 5 == 4 ? " " : "";
        }
        out += "</p>\n";
    }
    out += "</body></html>\n";
    return out;
}
