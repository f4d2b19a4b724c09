// The HTML editor's completion: the context in the start tag under the caret, read from the
// text as it stands, and the closing tag a completed tag name gets.
#include "editors/HtmlEditorFrame.h"

#include "editors/EditorCompletion.h"
#include "editors/EditorTypeOver.h"
#include "editors/ZoCodeEditor.h"
#include "lang/CodeCompleteIntf.h"
#include "lang/DIHtmlNameIds.h"
#include "lang/ZoHtmlNodeList.h"

bool TfraHtmlEditor::GetCodeCompleteContextAtCursor(TCodeCompContext& aToken) const
{
    const TZoHtmlNodeList* model = ParsedHtml();
    if (!model)
        return false;
    // A model of an older text serves only to find where the tag's reading starts: the tag
    // itself is read from the text as it stands, so typing needs no new parse.
    const int unchanged = ParseResultIsCurrent()
                              ? THtmlCodeCompContextParser::ModelIsCurrent
                              : Completion().UnchangedCharsSince(ParseResult()->Revision);
    static THtmlCodeCompContextParser parser; // UI thread only; reuses its token list
    return parser.ParseCodeCompleteContext(aToken, Editor()->GetCurrentPos_Char() + 1,
                                           EditorTextReader(*Editor()), *model, unchanged);
}

void TfraHtmlEditor::CodeCompleteItemAccepted(const TCodeCompItem& aCCItem,
                                              const TCodeCompContext& aCCContext)
{
    TfraBaseEditor::CodeCompleteItemAccepted(aCCItem, aCCContext);
    // Only a tag name being typed, not one edited in the middle.
    if (aCCContext.TargetTokenType != cttHtmlStartTagName ||
        !(aCCContext.MatchStr.empty() || aCCContext.MatchStr == aCCContext.TargetToken))
        return;
    // Retyping the name of a tag that goes on ("<di|v class=...>") must not close it there:
    // only a name with nothing of its tag after it on the line gets the closing tag.
    const QString after = Editor()->GetTextAfterSelection_Char(256);
    for (const QChar c : after) {
        if (c == u' ' || c == u'\t')
            continue;
        if (c != u'\r' && c != u'\n' && c != u'<')
            return;
        break;
    }
    const std::string& name = aCCItem.Content;
    const bool isVoid = IsHtmlVoidTagId(GetHtmlTagNameIdAt(name, 0, name.size()));
    const int caret = Editor()->GetCurrentPos_Char();
    const QString closing =
        isVoid ? QStringLiteral(">") : QStringLiteral("></%1>").arg(QString::fromStdString(name));
    Editor()->ReplaceSel(closing);
    Editor()->SetSel_CharPos(caret + 1, caret + 1, false);
    // The ">" the user types next, and later the end tag typed in front of it, are these.
    TypeOver().AidWrote(QStringLiteral(">"), closing.mid(1));
}
