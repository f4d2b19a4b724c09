// The CSS editor's completion context: read from the token list of its last parse, and only
// when that list was read from the text as it stands.
#include "editors/CssEditorFrame.h"

#include "editors/EditorCompletion.h"
#include "editors/ZoCodeEditor.h"
#include "lang/CodeCompleteIntf.h"
#include "lang/HclCSSTokenList.h"

bool TfraCssEditor::GetCodeCompleteContextAtCursor(TCodeCompContext& aToken) const
{
    if (!CssTokensAreCurrent())
        return false;
    return ParseCssCodeCompleteContext(*FCssTokens, EditorTextReader(*Editor()),
                                       Editor()->GetCurrentPos_Char() + 1, aToken);
}
