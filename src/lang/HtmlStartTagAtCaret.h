#pragma once
// The start tag under the caret, read from the text as it stands while the element model is
// some keystrokes behind it. Completion needs only that tag's characters, not a new model:
// the model tells where reading may begin (just after a tag the edits since have not
// reached, where the parser reads on between pieces), and the characters from there to the
// caret are split into pieces as the parser splits them. What that reading cannot settle by
// itself (comments, markup declarations, processing instructions, the bodies of script,
// style, textarea and their kind, a start far back) is left undecided: the next model
// answers for it.

#include "lang/CodeCompleteIntf.h"

#include <string>

class TZoHtmlNodeList;

enum class TTagAtCaret
{
    NotInTag,  // the caret is in text, an end tag or past the text
    InTag,     // a start tag, or a text piece that is a "<" being typed
    Undecided, // the model of the current text must decide
};

struct TStartTagAtCaret
{
    TTagAtCaret Kind = TTagAtCaret::Undecided;
    int Start = -1;   // 1-based code point of the piece's first character
    std::string Text; // the piece's characters, up to its end
};

// aCharPos: the 0-based caret plus 1. aUnchangedChars: how many leading code points of the
// text aText reads are those of the text aModel was read from (0: reading starts at the
// start of the text).
TStartTagAtCaret FindStartTagAtCaret(const TZoHtmlNodeList& aModel, int aUnchangedChars,
                                     int aCharPos, const TCodeCompTextReader& aText);
