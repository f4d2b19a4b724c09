// The CSS editor's completion context: read from the token list of its last parse, and only
// when that list was read from the text as it stands. A list the user asks for reads the
// tokens of the text as it stands at once (milliseconds for a large sheet).
#include "editors/CssEditorFrame.h"

#include "editors/EditorCompletion.h"
#include "editors/ZoCodeEditor.h"
#include "lang/CodeCompleteIntf.h"
#include "lang/HclCSSTokenList.h"

#include <string_view>

bool TfraCssEditor::GetCodeCompleteContextAtCursor(TCodeCompContext& aToken) const
{
    if (!CssTokensAreCurrent())
        return false;
    return ParseCssCodeCompleteContext(*FCssTokens, EditorTextReader(*Editor()),
                                       Editor()->GetCurrentPos_Char() + 1, aToken);
}

bool TfraCssEditor::ShowCodeCompletionWindow(bool aForceShow)
{
    if (aForceShow && !CssTokensAreCurrent()) {
        const QByteArray bytes = Editor()->GetTextBytes();
        FCssTokens = TokenizeCss(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                 TextRevision());
    }
    return TfraBaseEditor::ShowCodeCompletionWindow(aForceShow);
}
