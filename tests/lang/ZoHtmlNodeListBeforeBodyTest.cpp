// When an edit may go into a loaded page as its body's content only, and when the page must
// load again: everything before the body's content has to be as the page shows it.
#include "lang/FileTextSource.h"
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Included files as they stand on disk.
class TDiskFiles : public IFileTextSource
{
public:
    std::optional<std::string> GetFileTextContent(const std::string& aFilePath, bool, bool) override
    {
        std::ifstream in(aFilePath, std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// A page next to the file it includes, parsed as the HTML editor parses each edit: against
// the model of the text before.
class TEditedPage
{
public:
    TEditedPage()
        : FDir(fs::path(testing::TempDir()) / ("vantle-beforebody-" + std::to_string(getpid())))
    {
        fs::create_directories(FDir);
    }
    ~TEditedPage()
    {
        std::error_code error;
        fs::remove_all(FDir, error);
    }

    std::unique_ptr<TZoHtmlNodeList> Parse(const std::string& aText, const std::string& aIncluded,
                                           const TZoHtmlNodeList* aPrevious)
    {
        std::ofstream(FDir / "head.php", std::ios::binary) << aIncluded;
        auto list = std::make_unique<TZoHtmlNodeList>(true);
        std::string processed;
        EXPECT_TRUE(FParser.ParseHtml((FDir / "page.php").string(), aText, processed, list.get(),
                                      nullptr, nullptr, &FFiles, aPrevious));
        list->ProcessedSourceCode = std::move(processed);
        return list;
    }

private:
    fs::path FDir;
    TDiskFiles FFiles;
    TMyHtmlParser FParser;
};

const std::string Head = "<head><title>T</title><link rel=\"stylesheet\" href=\"a.css\"></head>";

struct TEditCase
{
    const char* What;
    std::string Before;
    std::string After;
    bool MustLoad;
    // The text of head.php, before and after the edit.
    std::string IncludedBefore = {};
    std::string IncludedAfter = {};
};

} // namespace

TEST(ZoHtmlNodeListBeforeBody, AnyChangeBeforeTheBodysContentLoadsThePageAgain)
{
    const std::string page = "<!DOCTYPE html><html lang=\"en\">" + Head;
    const std::string body = "<body class=\"a\"><p class=\"x\">one</p>\n</body></html>";
    const TEditCase cases[] = {
        // Must load: the page would keep what it shows before its body.
        {"body class changed", page + body,
         page + "<body class=\"b\"><p class=\"x\">one</p>\n</body></html>", true},
        {"body onload added", page + body,
         page + "<body class=\"a\" onload=\"go()\"><p class=\"x\">one</p>\n</body></html>", true},
        {"doctype removed", page + body, "<html lang=\"en\">" + Head + body, true},
        {"html lang changed", page + body, "<!DOCTYPE html><html lang=\"de\">" + Head + body, true},
        {"title changed", page + body,
         "<!DOCTYPE html><html lang=\"en\"><head><title>U</title><link rel=\"stylesheet\" "
         "href=\"a.css\"></head>" +
             body,
         true},
        // The stray text opened the body: the link went into it, the head of the page is empty.
        {"stray text before <html> deleted", "x" + page + body, page + body, true},
        {"stray text before <html> typed", page + body, "x" + page + body, true},
        {"element between </head> and <body> changed",
         "<html>" + Head + "<script src=\"a.js\"></script><body><p>one</p></body></html>",
         "<html>" + Head + "<script src=\"b.js\"></script><body><p>one</p></body></html>", true},
        {"head written where there was none", "<body><p>one</p></body>",
         Head + "<body><p>one</p></body>", true},
        {"included head changed", "<html><?php include('head.php'); ?>" + body,
         "<html><?php include('head.php'); ?>" + body, true, "<head><title>T</title></head>",
         "<head><title>U</title></head>"},
        // A browser adds the attributes of later html and body tags to its own.
        {"attribute of a second <body> tag changed", page + "<body><p>one</p><body class=\"a\"></body></html>",
         page + "<body><p>one</p><body class=\"b\"></body></html>", true},
        {"<html> tag after the first document typed", page + body, page + body + "<html lang=\"de\">", true},
        {"body tag after stray text changed", "<html><head><title>T</title>ab</head><body class=\"a\"><p>one</p></body></html>",
         "<html><head><title>T</title>ab</head><body class=\"b\"><p>one</p></body></html>", true},
        // Must not load: only the body's content changed.
        {"text typed in the body", page + body,
         page + "<body class=\"a\"><p class=\"x\">one two</p>\n</body></html>", false},
        {"text typed right after the body tag", page + body,
         page + "<body class=\"a\">z<p class=\"x\">one</p>\n</body></html>", false},
        {"text typed right before </body>", page + body,
         page + "<body class=\"a\"><p class=\"x\">one</p>\nz</body></html>", false},
        {"attribute of a body element changed", page + body,
         page + "<body class=\"a\"><p class=\"xy\">one</p>\n</body></html>", false},
        {"element added at the body's start", page + body,
         page + "<body class=\"a\"><hr><p class=\"x\">one</p>\n</body></html>", false},
        {"text typed after </html>", page + body, page + body + "z", false},
        {"text typed in stray text that opened the body",
         "<html><head><title>T</title>ab</head><body><p>one</p></body></html>",
         "<html><head><title>T</title>abc</head><body><p>one</p></body></html>", false},
        {"body edited below an unchanged included head",
         "<html><?php include('head.php'); ?>" + body,
         "<html><?php include('head.php'); ?><body class=\"a\"><p "
         "class=\"x\">two</p>\n</body></html>",
         false, "<head><title>T</title><link rel=\"stylesheet\" href=\"a.css\"></head>",
         "<head><title>T</title><link rel=\"stylesheet\" href=\"a.css\"></head>"},
    };
    for (const TEditCase& c : cases) {
        SCOPED_TRACE(c.What);
        TEditedPage edited;
        const std::unique_ptr<TZoHtmlNodeList> shown =
            edited.Parse(c.Before, c.IncludedBefore, nullptr);
        const std::unique_ptr<TZoHtmlNodeList> next =
            edited.Parse(c.After, c.IncludedAfter, shown.get());
        EXPECT_EQ(next->BeforeBodyChangedFrom(*shown), c.MustLoad);
        // The same text parsed again with none of its ids carried over is the same page.
        const std::unique_ptr<TZoHtmlNodeList> again =
            edited.Parse(c.After, c.IncludedAfter, nullptr);
        EXPECT_FALSE(again->BeforeBodyChangedFrom(*next));
    }
}

TEST(ZoHtmlNodeListBeforeBody, APageWithoutABodyAlwaysLoads)
{
    TEditedPage edited;
    // Nothing opens a body here: a browser adds one at the end.
    const std::unique_ptr<TZoHtmlNodeList> bare =
        edited.Parse("<!DOCTYPE html>" + Head, {}, nullptr);
    EXPECT_FALSE(bare->BodyOpens);
    const std::unique_ptr<TZoHtmlNodeList> same =
        edited.Parse("<!DOCTYPE html>" + Head, {}, bare.get());
    EXPECT_TRUE(same->BeforeBodyChangedFrom(*bare));
    const std::unique_ptr<TZoHtmlNodeList> withBody =
        edited.Parse("<!DOCTYPE html>" + Head + "<body>x</body>", {}, same.get());
    EXPECT_TRUE(withBody->BeforeBodyChangedFrom(*same));
    EXPECT_TRUE(same->BeforeBodyChangedFrom(*withBody));
}
