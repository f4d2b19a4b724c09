#pragma once
// Where a browser opens a page's body. Its tree builder opens the body at the first piece
// that cannot stand before it, not at the body tag: a character typed before <html>, text
// or a <p> in the head, a misspelt tag name. What follows, the page's <head> and <body>
// tags and the head's own elements included, then goes into the body, and the body a
// browser builds begins there.
//
// Fed the pieces of a text in order, as written into the processed page, it follows the
// builder's steps before the body (before <html>, before and in the head, after it) and
// tells where the first piece that opens the body opens it.

#include <cstddef>
#include <cstdint>
#include <string_view>

class TDIHtmlParser;

class THtmlBodyOpening
{
public:
    static constexpr std::size_t NotOpened = static_cast<std::size_t>(-1);

    // The body is open, or can no longer be (a frameset took its place): nothing further
    // needs feeding.
    bool Settled() const { return FMode == bmBodyOpen || FMode == bmFrameset; }

    // The reader's current piece, which the page shows as aWritten: the offset in aWritten
    // where the body opens, or NotOpened. aTextStart: the piece begins the whole text (a
    // byte-order mark there is no content).
    std::size_t Feed(const TDIHtmlParser& aReader, std::string_view aWritten, bool aTextStart);

    // A marker the processed page shows for a piece a browser would not (a PHP block): it
    // opens the body as any element does.
    std::size_t FeedElement();

private:
    enum TMode : std::uint8_t
    {
        bmBeforeHead, // before <html> and before <head>: the builder reads them alike here
        bmInHead,
        bmAfterHead,
        bmBodyOpen,
        bmFrameset,
    };

    std::size_t FeedTag(const TDIHtmlParser& aReader);
    std::size_t Open()
    {
        FMode = bmBodyOpen;
        return 0;
    }

    TMode FMode = bmBeforeHead;
    // Templates open in the head: what they hold goes into them, not into the page.
    int FTemplates = 0;
};
