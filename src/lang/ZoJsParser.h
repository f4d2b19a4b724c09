// The JavaScript outline as tokens: the objects and functions a script declares, nested as
// in the source. The declarations are found by the outline script in the script engine
// ("AstInJson", below); this unit turns its JSON into tokens on a worker.
//
// "AstInJson" is one JSON object. Each member whose value is an object is a declaration
// named by the member; the value holds "_va_type" ("obj" or "func"), "_va_startPos" (start
// of the declaration), "_va_endPos" (just after the declared name), "_va_defEndPos" (just
// after the whole definition), all 0-based offsets in UTF-16 units as the browser counts
// them, and, as further members whose values are objects, the declarations nested in it.
// Names beginning with "_va_" are never declarations.
#pragma once

#include "lang/ZoParserCommon.h"

#include <memory>
#include <string_view>

enum TZoJsTokenType
{
    jttOther = 0,
    jttObject = 1,
    jttFunction = 2
};

class TZoJsToken final : public TZoToken
{
public:
    using TZoToken::TZoToken;

    // 1-based character position just after the end of the declaration's whole definition.
    int DefEndPos = 0;

    // Name, then "{}" for an object or "()" for a function.
    std::string GetDisplayName() const override;
    void AssignValues(const TZoToken& aSrc, bool aAssignObjRef) override;

protected:
    std::unique_ptr<TZoToken> NewInstance() const override;
};

class TZoJsTokenList final : public TZoTokenList
{
public:
    using TZoTokenList::TZoTokenList;

    // The innermost declaration whose span PosStart..DefEndPos holds aPos (1-based): the
    // first such token in list order, then the same search in its children; null when none.
    const TZoJsToken* FindJsObjFuncDeclByPos(int aPos) const;
};

// Nesting deeper than this is dropped: the outline shows nothing that deep, and the reader
// must not recurse without bound on a hostile text.
inline constexpr int JsOutlineMaxDepth = 64;

// Converts "AstInJson" for aSourceUtf8, the text it was computed from. Positions become
// 1-based code points (PosStart, PosEnd, DefEndPos as above). A declaration whose span
// lies outside the text, is not ordered start <= name end <= definition end, or leaves its
// parent's span is dropped with what it holds. The top level is sorted by name; nested
// declarations keep their order in the source. Null when aAstInJson is not a JSON object.
std::unique_ptr<TZoJsTokenList> JsAstJsonToTokens(std::string_view aAstInJson,
                                                  std::string_view aSourceUtf8,
                                                  int aMaxDepth = JsOutlineMaxDepth);
