// The HTML editor's writes at element-model positions. A model older than the text would
// put them where the text no longer is, overwriting what was typed since the last parse:
// removing a tag parses first, and setting an attribute refuses a stale model's node.
#include "editors/HtmlEditorFrame.h"

#include "editors/HtmlTagText.h"
#include "editors/ZoCodeEditor.h"
#include "lang/ZoHtmlNode.h"
#include "lang/ZoHtmlNodeList.h"

#include <algorithm>

namespace {

int EditorPos(int aModelPos)
{
    return aModelPos - 1;
}

} // namespace

bool TfraHtmlEditor::ConvertHtmlTagToText(int aCaretPos)
{
    if (!ParseResultIsCurrent())
        ForceParseSourceCode();
    if (!ParseResultIsCurrent())
        return false;
    const TZoHtmlNode* node = GetHtmlNodeAt(aCaretPos);
    if (!node)
        return false;
    const TZoHtmlNode* start = nullptr;
    const TZoHtmlNode* end = nullptr;
    if (node->IsHtmlTag() && node->IsStartTag()) {
        start = node;
        end = node->EndNode();
    } else if (node->IsHtmlTag()) {
        start = node->StartNode();
        end = node;
    } else if (node->IsText()) {
        start = node->Parent();
        end = start ? start->EndNode() : nullptr;
    }
    if (!start)
        return false;
    if (!end)
        end = start;
    if (start == end)
        return false;
    TzoCodeEditor& editor = *Editor();
    const QString inner =
        editor.GetTextRange_CharPos(EditorPos(start->PosEnd), EditorPos(end->PosStart));
    editor.SetSel_CharPos(EditorPos(start->PosStart), EditorPos(end->PosEnd), false);
    ReplaceSelectedText(inner, false);
    const int from = EditorPos(start->PosStart);
    editor.SetSel_CharPos(from, from + int(inner.toUcs4().size()), false);
    return false;
}

bool TfraHtmlEditor::SetHtmlTagAttrValue(const TZoHtmlNode* aHtmlNode, const QString& aAttrName,
                                         const QString& aAttrValue, bool aKeepSelection)
{
    Q_UNUSED(aKeepSelection);
    if (!aHtmlNode || !aHtmlNode->IsHtmlTag() || !aHtmlNode->IsStartTag())
        return false;
    // Where the tag's text is now: the model's place when the model is the text's, or the
    // place of this method's own last write to the same tag, when nothing else changed.
    const TZoTokenList* model = GetParsedAST();
    const TTagWrite& last = FLastTagWrite;
    if (!ParseResultIsCurrent() &&
        (!model || last.Model != model || last.Node != aHtmlNode || last.Revision != TextRevision()))
        return false;
    const TEditorTextSnapshot snapshot = GetTextSnapshot();
    const std::string_view text(snapshot.Utf8.constData(), std::size_t(snapshot.Utf8.size()));
    const std::size_t from = aHtmlNode->ByteStart();
    if (from >= text.size() || text[from] != '<')
        return false;
    // The model ends a tag at a server piece inside it; the tag's text goes on to its ">".
    const TTagAttrs scanned = HtmlTagText::ScanStartTag(text.substr(from));
    const std::size_t to = scanned.TagEnd != std::string_view::npos
                               ? from + scanned.TagEnd + 1
                               : std::max(std::min(aHtmlNode->ByteEnd(), text.size()), from);
    const std::string_view tag = text.substr(from, to - from);
    const std::optional<TTagTextEdit> edit =
        HtmlTagText::SetAttrEdit(tag, aAttrName.toStdString(), aAttrValue.toStdString());
    if (!edit)
        return true; // the tag says so already
    TEditorByteEdit change;
    change.BytePos = qint64(from + edit->Pos);
    change.ByteLen = qint64(edit->Len);
    change.Utf8 = QByteArray::fromStdString(edit->Text);
    if (!ReplaceTextSpans(snapshot.Revision, {change}))
        return false;
    FLastTagWrite = {model, aHtmlNode, TextRevision()};
    return true;
}
