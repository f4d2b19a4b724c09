// Locating a row of the applied-CSS pane that comes from the page itself: a declaration in
// an element's style attribute, or one in a style element.
#include "editors/HtmlEditorFrame.h"

#include "editors/CodeEditorCommands.h"
#include "editors/ZoCodeEditor.h"
#include "interfaces/IWorkSpace.h"
#include "lang/ZoCssRuleList.h"
#include "lang/ZoHtmlNode.h"
#include "lang/ZoHtmlNodeList.h"
#include "lang/ZoRegex.h"
#include "lang/ZoStrUtils.h"

#include <string>
#include <string_view>

namespace {

constexpr int FlyToMs = 600;

// aText matched literally inside a pattern: "url(a.png)" is a value, not a group.
std::string QuoteLiteral(std::string_view aText)
{
    std::string quoted;
    // The worst case puts a backslash before each character; "url(a.png)" grows from 10 characters
    // to 13, as "url\(a\.png\)".
    quoted.reserve(aText.size() * 2);
    for (const char c : aText) {
        if (std::string_view("\\^$.|?*+()[]{}-#/ ").find(c) != std::string_view::npos)
            quoted += '\\';
        quoted += c;
    }
    return quoted;
}

// The first match of aPattern (case ignored) in aText, as [start, end) byte offsets; false
// for none or an unusable pattern.
bool FindIn(std::string_view aText, const std::string& aPattern, std::size_t& aStart,
            std::size_t& aEnd)
{
    // The outputs are written only after a match, so on false the caller's offsets keep what they
    // held.
    try {
        const TZoRegex regex(aPattern, roCaseless);
        TZoRegexMatch match;
        if (!regex.Match(aText, match))
            return false;
        aStart = match.Start();
        aEnd = match.End();
        return true;
    } catch (const EZoRegexError&) {
        return false;
    }
}

} // namespace

void TfraHtmlEditor::OnNeedLocateCSS(const TEventNeedLocateCSS& aEvent)
{
    if (!IsClosing())
        LocateInlineCss(aEvent.CssInfo());
}

bool TfraHtmlEditor::LocateInlineCss(const TCSSInfoItem& aItem)
{
    // Rows that are neither a selector nor a property, or not from inline styles, are refused
    // before a parse is forced for them.
    if (!ParsedHtml() || !aItem.IsInlineStyles() ||
        (aItem.ItemType != itSelector && aItem.ItemType != itCssProp))
        return false;
    // Offsets into the text come from the model: it must be the text's.
    if (!ParseResultIsCurrent())
        ForceParseSourceCode();
    // Fetched only now, as the forced parse may have installed another model; if the result still
    // lags behind the text, nothing is located.
    const TZoHtmlNodeList* model = ParsedHtml();
    if (!model || !ParseResultIsCurrent())
        return false;
    const TEditorTextSnapshot snapshot = GetTextSnapshot();
    const std::string_view text(snapshot.Utf8.constData(), std::size_t(snapshot.Utf8.size()));
    TzoCodeEditor& editor = *Editor();
    // Element bounds and matches count UTF-8 bytes, the editor counts characters: after one
    // two-byte letter the two already differ.
    const auto charPos = [&text](std::size_t aByte) {
        return Utf8ByteOffsetToCharIndex(text, aByte);
    };

    bool located = false;
    const std::string name = aItem.AttrName.toStdString();
    const std::string value = aItem.AttrValue.toStdString();
    // Without a property name the patterns below could match at any colon, so such a row goes
    // straight to the style elements.
    if (!name.empty())
        if (const TZoHtmlNode* element = model->FindNodeByUID(aItem.HtmlNodeId);
            element && element->ByteEnd() <= text.size()) {
            const std::size_t tagFrom = element->ByteStart();
            const std::string_view tag = text.substr(tagFrom, element->ByteEnd() - tagFrom);
            std::size_t start = 0;
            std::size_t end = 0;
            // The match ends with the value, so its start is counted back from there: in <p
            // style="color: red"> the match ends at 20 and the selection covers 17 to 20, both
            // shifted by tagFrom.
            if (FindIn(tag, QuoteLiteral(name) + "\\s*:\\s*" + QuoteLiteral(value), start, end)) {
                editor.SetSel_CharPos(charPos(tagFrom + end - value.size()), charPos(tagFrom + end),
                                      true);
                located = true;
            } else if (FindIn(tag, QuoteLiteral(name) + "\\s*:\\s*", start, end) ||
                       FindIn(tag, "style\\s*=\\s*[\"']?", start, end)) {
                // The value is not there as given: the caret goes behind the property's colon, or
                // else to the start of the style attribute's value. This counts as located, so the
                // style elements are not searched.
                editor.Goto_CharPos(charPos(tagFrom + end));
                located = true;
            }
        }
    if (!located)
        for (const TZoToken* token : *model) {
            const auto* piece = static_cast<const TZoHtmlNode*>(token);
            const TZoCssRuleList* rules = piece->IsStyle() ? piece->CssRuleList() : nullptr;
            int start = 0;
            int end = 0;
            if (!rules || !rules->FindCssPropPositions(start, end, aItem.Media.toStdString(),
                                                       aItem.Selector.toStdString(), name, value))
                continue;
            // Both positions count from 1 and are already characters, so charPos is not applied:
            // with PosStart 101 and start 1 the selection begins at 100.
            const int base = piece->PosStart - 1;
            editor.SetSel_CharPos(base + start - 1, base + end - 1, true);
            located = true;
            break;
        }
    if (!located)
        return false;
    if (IWorkSpace* workspace = Services().GetWorkspace())
        workspace->ActivateEditor(this, true);
    // The flight to the caret starts only if the editor really became active and took the focus;
    // the row counts as located either way.
    FocusEditor();
    if (IsEditorActiveAndFocused())
        AnimatedShowEditorCursorPosFromMousePos(FlyToMs);
    return true;
}
