#pragma once
// Where the bodies of script, style and title elements end. Each function takes the byte
// offset where the body starts and returns the offset of the "<" of the end tag, or the
// text's size when the body runs to the end.

#include <cstddef>
#include <string_view>

// "</" + aTagName (lower case; ASCII case ignored in the text) followed by white space, "/"
// or ">", the end tags a browser takes as the end of a body.
bool IsRawTextEndTagAt(std::string_view aSrc, std::size_t aLt, std::string_view aTagName);

// Style bodies and scripts that are not JavaScript: the first such end tag.
std::size_t FindRawTextEnd(std::string_view aSrc, std::size_t aFrom, std::string_view aTagName);

// JavaScript bodies, read token by token: an end tag inside a string, a comment, a regular
// expression or an HTML comment does not end the script.
std::size_t FindJavaScriptEnd(std::string_view aSrc, std::size_t aFrom);

// "</title" (any case) followed by white space, "/" or ">".
std::size_t FindTitleEnd(std::string_view aSrc, std::size_t aFrom);
