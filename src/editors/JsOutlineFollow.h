// The positions of the JavaScript outline's declarations as the text changes under them.
// The outline lags while the text does not parse (a syntax error can last many edits), so
// its positions are taken over in bytes when an outline is installed and moved by every
// insert and delete after it: a pick still selects the right declaration and the caret still
// finds its entry. Cheap enough for every keystroke: three integers per declaration.
#pragma once

#include <vector>

class TZoJsToken;
class TZoTokenList;
class TzoCodeEditor;

class TJsOutlineFollow
{
public:
    struct TSpan
    {
        const TZoJsToken* Token = nullptr;
        int Start = 0;   // byte offset of the declaration's start
        int NameEnd = 0; // just after its name
        int DefEnd = 0;  // just after its definition
        // Index just past this declaration's nested ones (they follow it directly).
        int SubtreeEnd = 0;
    };

    // Takes over the positions of aTokens (code points) as bytes of aEditor's current text.
    void Install(const TZoTokenList* aTokens, const TzoCodeEditor& aEditor);
    // An insert (aInserted) or delete of aLength bytes at aPosition.
    void Edit(bool aInserted, int aPosition, int aLength);
    // The innermost declaration whose span Start..DefEnd holds aBytePos, as
    // TZoJsTokenList::FindJsObjFuncDeclByPos finds it; null when none.
    const TZoJsToken* TokenAt(int aBytePos) const;
    // The followed span of aToken; null when it is not installed.
    const TSpan* SpanOf(const TZoJsToken* aToken) const;

private:
    void Add(const TZoTokenList& aTokens, const TzoCodeEditor& aEditor);
    std::vector<TSpan> FSpans;
};
