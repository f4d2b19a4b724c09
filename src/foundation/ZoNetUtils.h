// Local paths and file URLs, recognising URLs, taking URLs apart.
//
// File URLs have the Linux form: file:///home/a/b.html is the path /home/a/b.html. Every
// routine is stateless and may run on any thread.
#pragma once

#include <QString>

#include <stdexcept>

// A "%" in a URL that is not followed by two hexadecimal digits. Code that serves files for
// URLs catches it and answers "not found": such a URL names no file of ours.
class EZoUrlDecodeError : public std::runtime_error
{
public:
    EZoUrlDecodeError();
};

// Whether aValue holds an http, https or file link anywhere in it (scheme in lower case).
bool IsUrl(const QString& aValue);

// aUrl starts with "file:///", in any letter case.
bool IsFileUrl(const QString& aUrl);

// The text before the first "?"; the whole text when there is none or it is the first
// character.
QString StripUrlQuery(const QString& aUrl);

// The last path component of a URL without its query: ".../p/style.css?v=2" gives
// "style.css". Empty when the URL has no "/".
QString ExtractUrlFileName(const QString& aUrl);

// The local path of a file URL: query ("?...") and fragment ("#...") are cut off first, then
// the rest is percent-decoded as UTF-8, so an encoded "?" (%3F) or "#" (%23) stays part of
// the name. Byte sequences that are not valid UTF-8 after decoding become U+FFFD, as
// QString::fromUtf8 decodes them. A URL that is not a file URL gives an empty text; a bad
// "%" escape raises EZoUrlDecodeError.
QString FileUrlToPath(const QString& aUrl);

// The percent-encoded file URL of a path: "/home/a b.html" gives "file:///home/a%20b.html".
// Characters are written as UTF-8; every byte other than ! $ & ' ( ) * + , - . / 0-9 : ; =
// @ A-Z _ a-z ~ is encoded, "\" (an ordinary character of a Linux name) as %5C. A relative
// path gives a relative URL reference without scheme ("a%20b/c.html"), which no one can
// mistake for a file on disk. With aEncodeAgain the whole URL is encoded once more as a URI
// component (only - . 0-9 A-Z _ a-z ~ stay). Empty gives empty.
QString PathToFileUrl(const QString& aPath, bool aEncodeAgain);
