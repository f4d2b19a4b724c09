/*
 * Turns the page's JSON list of CSS rules into one flat list of typed rows, then renders any
 * single row as markup, plain text, hint or background colour. The reader walks the rules once,
 * remembering only the last inheritance group and the last rule it kept, and tags each row with an
 * item type. The rendering functions hold no state and switch on that type. Markup and plain text
 * pass page data through the same clean-up, so a change to one caption has to be made in the other
 * too.
 */
#include "preview/HtmlNodePropsRows.h"

#include "foundation/ZoNetUtils.h"
#include "toolkit/ZoUiUtils.h"

#include <nlohmann/json.hpp>

namespace {

// The page's order of declarations is the display order, so objects keep theirs.
using TJson = nlohmann::ordered_json;

QString StringMember(const TJson& aObject, const char* aName)
{
    const auto it = aObject.find(aName);
    // The type test must precede get_ref, which throws when the value is of another type. A number
    // or null therefore reads as empty, just like a missing member.
    if (it == aObject.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get_ref<const std::string&>());
}

// Two rules are the same when all of these agree; the page may report one rule twice
// (a selector list whose parts both match), never two rules alike in all of them.
struct TRuleKey
{
    QString Selector;
    QString Media;
    QString Sheet;
    QString Inheritance;
    // The member's JSON text, so the number 3 and the string "3" stay different. Empty means the
    // rule has no index, which no dumped value can look like.
    std::string Index;
    bool operator==(const TRuleKey&) const = default;
};

// A missing or unknown status counts as active, so only the two listed words grey a declaration
// out.
TCssPropStatus StatusOf(const TJson& aDeclaration)
{
    const QString status = StringMember(aDeclaration, "status");
    if (status == QLatin1String("cancelled"))
        return psCancelled;
    if (status == QLatin1String("inactive"))
        return psInactive;
    return psActive;
}

// A row is one line: breaks and other control characters show as spaces, everything else
// as written.
QString ShownData(const QString& aData)
{
    QString shown = aData;
    for (QChar& c : shown) {
        const char16_t u = c.unicode();
        // Replaced one for one, never collapsed: a carriage return plus line feed becomes two
        // spaces and the length stays the same.
        if (u < 0x20 || u == 0x7F || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return shown;
}

// Data in a caption: escaped, and kept from the white-space folding of rich text.
QString Data(const QString& aData)
{
    return QStringLiteral("<span style=\"white-space:pre\">") + EscapeHtml(ShownData(aData)) +
           QStringLiteral("</span>");
}

} // namespace

std::vector<TCSSInfoItem> ReadCssInfoRows(const QByteArray& aCssInfoInJson, qint64 aHtmlNodeId)
{
    std::vector<TCSSInfoItem> rows;
    // With exceptions off, malformed JSON gives a discarded value, which is no array and so leaves
    // through the same test as any other wrong input.
    const TJson rules = TJson::parse(aCssInfoInJson.begin(), aCssInfoInJson.end(), nullptr,
                                     /*allow_exceptions*/ false);
    if (!rules.is_array())
        return rows;

    // The last group that was not empty. A rule without inheritance leaves it alone, so the groups
    // "div", "", "div" in sequence give one inheritance row.
    QString lastInheritance;
    bool haveLastRule = false;
    TRuleKey lastRule;
    for (const TJson& rule : rules) {
        if (!rule.is_object())
            continue;
        const auto properties = rule.find("properties");
        if (properties == rule.end() || !properties->is_object())
            continue;

        // What all rows of this rule share. Each row starts as a copy, so a declaration row also
        // knows its selector, media and sheet.
        TCSSInfoItem base;
        base.HtmlNodeId = aHtmlNodeId;
        base.CssFileLink = StripCssReloadParam(StringMember(rule, "href"));
        base.CssFileNameOnly = ExtractUrlFileName(base.CssFileLink);
        const QString inheritance = StringMember(rule, "inheritance").trimmed();
        base.Media = StringMember(rule, "xmedia").trimmed();
        base.Selector = StringMember(rule, "selector");
        if (base.Selector.isEmpty())
            base.Selector = QStringLiteral("Built-in Styles");

        // This can run before the duplicate test: a repeated rule has the inheritance of the rule
        // before it, which is already in lastInheritance, so no second row appears.
        if (!inheritance.isEmpty() && inheritance != lastInheritance) {
            lastInheritance = inheritance;
            TCSSInfoItem row = base;
            row.ItemType = itInheritance;
            row.Inheritance = inheritance;
            row.Selector.clear();
            row.Media.clear();
            rows.push_back(std::move(row));
        }

        const auto index = rule.find("index");
        TRuleKey key{base.Selector, base.Media, base.CssFileLink, inheritance,
                     index == rule.end() ? std::string() : index->dump()};
        // Compared with the last kept rule only: A, A, B, A gives A, B, A.
        if (haveLastRule && key == lastRule)
            continue;
        haveLastRule = true;
        lastRule = std::move(key);

        TCSSInfoItem selector = base;
        selector.ItemType = itSelector;
        rows.push_back(selector);
        for (const auto& [name, declaration] : properties->items()) {
            TCSSInfoItem prop = base;
            prop.ItemType = itCssProp;
            prop.AttrName = QString::fromStdString(name);
            // A declaration that is no object still gets its row, with the name and no value read.
            if (declaration.is_object()) {
                prop.AttrValue = StringMember(declaration, "value");
                prop.CssPropStatus = StatusOf(declaration);
            }
            rows.push_back(std::move(prop));
        }
        TCSSInfoItem brace = base;
        brace.ItemType = itClosingBrace;
        brace.Selector.clear();
        brace.Media.clear();
        rows.push_back(std::move(brace));
    }
    return rows;
}

// Page data enters the markup only through Data; everything else here is fixed text. Inactive and
// cancelled declarations share the grey name, and only a cancelled one is struck through.
QString CssInfoRowCaption(const TCSSInfoItem& aRow)
{
    switch (aRow.ItemType) {
    case itInheritance:
        return QStringLiteral("Inherited from <font color=\"#880000\">") + Data(aRow.Inheritance) +
               QStringLiteral("</font>");
    case itSelector:
        return QStringLiteral("<b>") + Data(aRow.Selector) +
               QStringLiteral("</b><font color=\"red\"> {</font>&nbsp;<font color=\"#b9b9b9\">") +
               Data(aRow.CssFileNameOnly) + QStringLiteral("</font>");
    case itCssProp: {
        const QString nameColor =
            aRow.CssPropStatus == psActive ? QStringLiteral("#DA4E2F") : QStringLiteral("#606060");
        QString decl = QStringLiteral("<font color=\"") + nameColor + QStringLiteral("\">") +
                       Data(aRow.AttrName) + QStringLiteral("</font> : ") + Data(aRow.AttrValue);
        if (aRow.CssPropStatus == psCancelled)
            decl = QStringLiteral("<s>") + decl + QStringLiteral("</s>");
        return QStringLiteral("&nbsp;&nbsp;") + decl;
    }
    case itClosingBrace:
        return QStringLiteral("<font color=\"red\">}</font>");
    case itNone:
        break;
    }
    return {};
}

QString CaptionPlainText(const TCSSInfoItem& aRow)
{
    // Stands for the &nbsp; of the markup; an ordinary space here would make the two captions
    // differ.
    const QString nbsp(QChar(0xA0));
    switch (aRow.ItemType) {
    case itInheritance:
        return QStringLiteral("Inherited from ") + ShownData(aRow.Inheritance);
    case itSelector:
        return ShownData(aRow.Selector) + QStringLiteral(" {") + nbsp +
               ShownData(aRow.CssFileNameOnly);
    case itCssProp:
        return nbsp + nbsp + ShownData(aRow.AttrName) + QStringLiteral(" : ") +
               ShownData(aRow.AttrValue);
    case itClosingBrace:
        return QStringLiteral("}");
    case itNone:
        break;
    }
    return {};
}

// Uses the data as it came, without ShownData, so line breaks in a long value survive in the hint.
QString CssInfoRowHint(const TCSSInfoItem& aRow)
{
    switch (aRow.ItemType) {
    case itInheritance:
        return aRow.Inheritance;
    case itSelector:
        return aRow.Selector + QStringLiteral("\n\n") + aRow.CssFileLink;
    case itCssProp:
        return aRow.AttrName + QStringLiteral(": ") + aRow.AttrValue;
    case itClosingBrace:
    case itNone:
        break;
    }
    return {};
}

QColor CssInfoRowBackground(const TCSSInfoItem& aRow)
{
    return aRow.ItemType == itInheritance ? QColor(0xE3, 0xED, 0xFA) : QColor();
}
