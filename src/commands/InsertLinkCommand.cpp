// Insert Link: wraps the selected text in a link, or rewrites or removes the link the caret
// is in.
#include "commands/CatalogueCommands.h"
#include "commands/CatalogueContext.h"
#include "interfaces/IHtmlEditor.h"
#include "lang/ZoHtmlNode.h"

namespace CatalogueCommands {

namespace {

bool IsLinkTag(const TZoHtmlNode& aNode)
{
    const std::string name = aNode.GetTagName(/*aLowerCase*/ true);
    return name == "a" || name == "link";
}

QString AttrValue(const TZoHtmlNode& aNode, std::string_view aName)
{
    const std::string_view value = aNode.GetAttrValueByName(aName);
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

// The editor counts positions in code points.
int CodePointCount(const QString& aText)
{
    int count = 0;
    for (QChar c : aText)
        if (!c.isLowSurrogate())
            ++count;
    return count;
}

// The link element the command works on: the link tag at the caret (its start tag), or the
// link element around the text at the caret.
const TZoHtmlNode* LinkElement(const TZoHtmlNode& aNode)
{
    if (IsLinkTag(aNode))
        return aNode.IsStartTag() ? &aNode : aNode.StartNode();
    const TZoHtmlNode* parent = aNode.Parent();
    return parent && IsLinkTag(*parent) ? parent : nullptr;
}

} // namespace

QString QuoteAttrValue(const QString& aValue)
{
    QString quoted = aValue;
    return quoted.replace(u'"', QStringLiteral("&quot;"));
}

void InsertLink(IHtmlEditor& aEditor, const TCatalogueContext& aContext)
{
    const QString text = aEditor.GetSelectedText();
    const TZoHtmlNode* node = aEditor.GetHtmlNodeAtCaret(QString());
    if (!node)
        return;
    const bool applies = IsLinkTag(*node) || node->IsText() ||
                         (node->IsHtmlEndTag() && !text.isEmpty() && !text.contains(u'<'));
    if (!applies) {
        aContext.ShowTip(
            QStringLiteral("To insert a link, please first select a link or some text."));
        return;
    }
    const TZoHtmlNode* link = LinkElement(*node);
    QString href = link ? AttrValue(*link, "href") : QString();
    QString target = link ? AttrValue(*link, "target") : QString();

    const TCatalogueServices& services = aContext.Services();
    if (!services.InsertLinkDialog ||
        !services.InsertLinkDialog(href, target, aEditor.GetFolderNameOnly())) {
        aEditor.SetFocus();
        return;
    }
    href = href.trimmed();
    if (link) {
        if (href.isEmpty() && link->GetTagName(/*aLowerCase*/ true) == "a") {
            aEditor.ConvertHtmlTagToText(aEditor.GetCaretPos());
        } else {
            aEditor.SetHtmlTagAttrValue(link, QStringLiteral("href"), href,
                                        /*aKeepSelection*/ true);
            aEditor.SetHtmlTagAttrValue(link, QStringLiteral("target"), target,
                                        /*aKeepSelection*/ true);
        }
    } else if (!href.isEmpty()) {
        // Written into double-quoted attribute values: a quote in them would end the value.
        const QString quotedHref = QuoteAttrValue(href);
        const QString quotedTarget = QuoteAttrValue(target);
        const QString tag = target.isEmpty()
                                ? QStringLiteral("<a href=\"%1\">%2</a>").arg(quotedHref, text)
                                : QStringLiteral("<a href=\"%1\" target=\"%2\">%3</a>")
                                      .arg(quotedHref, quotedTarget, text);
        aEditor.ReplaceSelectedText(tag, /*aKeepSelection*/ true);
        int start = aEditor.GetSelStart() + 11 + CodePointCount(quotedHref);
        if (!target.isEmpty())
            start += 10 + CodePointCount(quotedTarget);
        aEditor.SetSelectionPos(start, start + CodePointCount(text));
    }
    aEditor.SetFocus();
}

} // namespace CatalogueCommands
