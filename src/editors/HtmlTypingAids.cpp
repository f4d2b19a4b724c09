// Typing aids of the HTML editor: "</" closes the element it is typed in, "=" after an
// attribute name adds the quotes, and the comment a selection gets.
#include "editors/HtmlEditorFrame.h"

#include "editors/HtmlTagText.h"
#include "editors/ZoCodeEditor.h"
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNode.h"
#include "lang/ZoHtmlNodeList.h"
#include "lang/ZoStrUtils.h"
#include "toolkit/NotificationWindowHelper.h"

#include <QFileInfo>

namespace {

// How far back "=" looks for the "<" of the tag it is typed in.
constexpr std::size_t TagLookBehindBytes = 16 * 1024;

bool IsAsciiLetter(char aChar)
{
    return (aChar >= 'a' && aChar <= 'z') || (aChar >= 'A' && aChar <= 'Z');
}

// The name of the start tag at aByteStart of aText, as written.
std::string_view WrittenTagName(std::string_view aText, std::size_t aByteStart)
{
    std::size_t end = aByteStart + 1;
    while (end < aText.size() && aText[end] != ' ' && aText[end] != '\t' && aText[end] != '\n' &&
           aText[end] != '\r' && aText[end] != '\f' && aText[end] != '>' && aText[end] != '/')
        ++end;
    return aText.substr(aByteStart + 1, end - aByteStart - 1);
}

// The element the character at aPos (1-based) is inside of in aModel, elements closed before
// it skipped; nullptr when there is none. Its own end tag may follow: "</" typed in front of
// it closes it there, as editors commonly do.
const TZoHtmlNode* OpenElementBefore(const TZoHtmlNodeList& aModel, int aPos)
{
    const TZoHtmlNode* node = aModel.FindNodeByPos(aPos, {});
    if (!node)
        return nullptr;
    const TZoHtmlNode* element = nullptr;
    if (node->IsHtmlTag() && node->IsStartTag())
        element = TZoHtmlNode::IsSelfClosingTag(node->GetTagName(true)) ? node->Parent() : node;
    else if (node->IsHtmlTag())
        element = node->StartNode() ? node->StartNode()->Parent() : node->Parent();
    else
        element = node->Parent();
    if (!element || !element->IsHtmlTag() || !element->IsStartTag() ||
        TZoHtmlNode::IsSelfClosingTag(element->GetTagName(true)))
        return nullptr;
    return element;
}

} // namespace

void TfraHtmlEditor::HandleCharAdded(int aChar)
{
    TfraBaseEditor::HandleCharAdded(aChar);
    if (aChar != '/' && aChar != '=')
        return;
    TzoCodeEditor& editor = *Editor();
    const int caret = editor.GetCurrentPos_Char();
    const TEditorTextSnapshot snapshot = GetTextSnapshot();
    const std::string_view text(snapshot.Utf8.constData(), std::size_t(snapshot.Utf8.size()));
    const std::size_t caretByte = Utf8CharIndexToByteOffset(text, caret);

    if (aChar == '/') {
        if (caret < 3 || caretByte < 2 || text.substr(caretByte - 2, 2) != "</")
            return;
        // The element is found in the text as it was before "</": the installed model may
        // be older than the last keystrokes, and "</" itself is no element's part yet.
        std::string before(text.substr(0, caretByte - 2));
        before += text.substr(caretByte);
        TZoHtmlNodeList model(true);
        std::string processed;
        TMyHtmlParser parser;
        if (!parser.ParseHtml(GetFileName().toStdString(), before, processed, &model))
            return;
        const TZoHtmlNode* element = OpenElementBefore(model, caret - 2);
        if (!element)
            return;
        const std::string_view name = WrittenTagName(before, element->ByteStart());
        if (name.empty())
            return;
        const QString closing = QString::fromUtf8(name.data(), qsizetype(name.size())) + u'>';
        editor.ReplaceSel(closing);
        const int after = caret + int(closing.toUcs4().size());
        editor.SetSel_CharPos(after, after, false);
        return;
    }

    // "=": the quotes go in only right after an attribute name of a start tag still open at
    // the caret, and not before a quote already there.
    if (caretByte < 1 || text[caretByte - 1] != '=')
        return;
    if (caretByte < text.size() && (text[caretByte] == '"' || text[caretByte] == '\''))
        return;
    const std::size_t lowest = caretByte > TagLookBehindBytes ? caretByte - TagLookBehindBytes : 0;
    std::size_t lt = std::string_view::npos;
    for (std::size_t i = caretByte - 1; i-- > lowest;)
        if (text[i] == '<' && IsAsciiLetter(text[i + 1])) {
            lt = i;
            break;
        }
    if (lt == std::string_view::npos)
        return;
    const std::string_view tag = text.substr(lt, caretByte - lt);
    const TTagAttrs attrs = HtmlTagText::ScanStartTag(tag);
    if (attrs.TagEnd != std::string_view::npos || attrs.Attrs.empty())
        return;
    const TTagAttrSpan& last = attrs.Attrs.back();
    if (!last.HasValue || last.Quote != 0 || last.ValueFrom != tag.size() ||
        last.NameTo == last.NameFrom)
        return;
    editor.ReplaceSel(QStringLiteral("\"\""));
    editor.SetSel_CharPos(caret + 1, caret + 1, false);
}

bool TfraHtmlEditor::GetCommentDelimiterPair(const QString& aSelText, QString& aStart, QString& aEnd)
{
    if (!aSelText.contains(QLatin1String("<!--"))) {
        aStart = QStringLiteral("<!--");
        aEnd = QStringLiteral("-->");
        return true;
    }
    if (QFileInfo(GetFileName()).suffix().compare(QLatin1String("php"), Qt::CaseInsensitive) == 0) {
        aStart = QStringLiteral("<?php /*");
        aEnd = QStringLiteral("*/ ?>");
        return true;
    }
    const QString why = QStringLiteral(
        "The selection holds a comment already, and HTML comments cannot be nested.");
    if (FNotice)
        FNotice(why);
    else
        ShowNotificationMsg(why, ntWarning, 5000, /*aStacked*/ true);
    return false;
}
