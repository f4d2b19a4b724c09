/*
 * Checks how the JSON that describes a node's CSS rules becomes typed rows, and how those rows
 * become captions, hints and backgrounds. The first two tests build JSON with Rule, send it
 * through Rows to ReadCssInfoRows and compare the result, either flattened by Shape or field by
 * field. The other two skip the JSON: they make single rows with Row and hand them to the caption
 * functions, and one reads the captions back through a QTextDocument. The tests share nothing but
 * constants and helpers, so they can run in any order.
 */
#include "preview/HtmlNodePropsRows.h"

#include <QTextDocument>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One rule object of the page's CssInfoInJson.
std::string Rule(const std::string& aSelector, const std::string& aHref,
                 const std::string& aInheritance = "", int aIndex = 0,
                 const std::string& aProperties = R"({"color":{"value":"red","status":"active"}})",
                 const std::string& aMedia = "")
{
    // The pieces are joined without escaping, so a selector, href, inheritance or media text with
    // a quote or backslash would break the JSON. aProperties goes in unquoted, because it is
    // itself a JSON object.
    return R"({"selector":")" + aSelector + R"(","properties":)" + aProperties +
           R"(,"inheritance":")" + aInheritance + R"(","href":")" + aHref + R"(","xmedia":")" +
           aMedia + R"(","specificity":[0,0,1,0],"index":)" + std::to_string(aIndex) + "}";
}

// The default node id suits tests that compare only the shape of the rows, since Shape leaves the
// id out.
std::vector<TCSSInfoItem> Rows(const std::string& aJson, qint64 aNodeId = 7)
{
    return ReadCssInfoRows(QByteArray::fromStdString(aJson), aNodeId);
}

// The rows as "type:text" lines, to compare whole pane contents at a glance.
std::vector<std::string> Shape(const std::vector<TCSSInfoItem>& aRows)
{
    std::vector<std::string> out;
    for (const TCSSInfoItem& row : aRows) {
        // The switch has no default and gives itNone a visible "?", so a row left without a type
        // shows up as a difference instead of dropping out of the comparison.
        switch (row.ItemType) {
        case itInheritance:
            out.push_back("inh:" + row.Inheritance.toStdString());
            break;
        case itSelector:
            // The sheet's name follows the "@" so that equal selectors from two sheets stay
            // distinguishable. A rule with no href ends in a bare "@".
            out.push_back("sel:" + row.Selector.toStdString() + "@" +
                          row.CssFileNameOnly.toStdString());
            break;
        case itCssProp:
            out.push_back("prop:" + row.AttrName.toStdString() + "=" + row.AttrValue.toStdString());
            break;
        case itClosingBrace:
            out.push_back("}");
            break;
        case itNone:
            out.push_back("?");
        }
    }
    return out;
}

const std::string Bs = "file:///site/bootstrap.css";
const std::string Site = "file:///site/site.css";

TEST(HtmlNodePropsRows, GroupsRulesAndMergesOnlyTheSameRule)
{
    struct Case
    {
        const char* Name;
        std::string Json;
        std::vector<std::string> Expected;
    };
    const std::vector<Case> cases = {
        {"empty array", "[]", {}},
        {"not an array", R"({"selector":"a"})", {}},
        {"broken json", "[{\"selector\":", {}},
        {"item without properties skipped",
         "[" + Rule("a", Bs) + R"(,{"selector":"b"},1,null])",
         {"sel:a@bootstrap.css", "prop:color=red", "}"}},
        {"no selector shows built-in styles",
         "[" + Rule("", "") + "]",
         {"sel:Built-in Styles@", "prop:color=red", "}"}},
        {"the same rule twice shows once",
         "[" + Rule(".btn", Bs, "", 5) + "," + Rule(".btn", Bs, "", 5) + "]",
         {"sel:.btn@bootstrap.css", "prop:color=red", "}"}},
        // A site's .btn after Bootstrap's was hidden when only selector and media counted.
        {"same selector in another sheet",
         "[" + Rule(".btn", Site, "", 1) + "," + Rule(".btn", Bs, "", 5) + "]",
         {"sel:.btn@site.css", "prop:color=red", "}", "sel:.btn@bootstrap.css", "prop:color=red",
          "}"}},
        {"same selector at another place of the sheet",
         "[" + Rule(".btn", Bs, "", 9) + "," + Rule(".btn", Bs, "", 5) + "]",
         {"sel:.btn@bootstrap.css", "prop:color=red", "}", "sel:.btn@bootstrap.css",
          "prop:color=red", "}"}},
        // An ancestor's div rule vanished under the element's own div rule.
        {"an ancestor's rule of the same selector",
         "[" + Rule("div", Bs, "", 3) + "," + Rule("div", Bs, "div.card", 3) + "]",
         {"sel:div@bootstrap.css", "prop:color=red", "}", "inh:div.card", "sel:div@bootstrap.css",
          "prop:color=red", "}"}},
        {"one inheritance row per ancestor",
         "[" + Rule("p", Bs, "div#main", 1) + "," + Rule("div", Bs, "div#main", 2) + "," +
             Rule("body", Bs, "body", 3) + "]",
         {"inh:div#main", "sel:p@bootstrap.css", "prop:color=red", "}", "sel:div@bootstrap.css",
          "prop:color=red", "}", "inh:body", "sel:body@bootstrap.css", "prop:color=red", "}"}},
        {"declarations in the page's order",
         "[" +
             Rule("a", Bs, "", 0,
                  R"({"z-index":{"value":"2"},"color":{"value":"blue"},"all":{"value":"x"}})") +
             "]",
         {"sel:a@bootstrap.css", "prop:z-index=2", "prop:color=blue", "prop:all=x", "}"}},
        {"UTF-8 data whole",
         "[" +
             Rule("a.caf\u00e9", Bs, "", 0, R"({"content":{"value":"\"\u20ac \ud83d\ude00\""}})") +
             "]",
         {"sel:a.caf\u00e9@bootstrap.css", "prop:content=\"\u20ac \U0001F600\"", "}"}},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the name tells
    // which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(Shape(Rows(c.Json)), c.Expected) << c.Name;
}

// Follows one rule into its six rows: inheritance, selector, three declarations and closing brace.
// The node id is above 32 bits, so a cut to int anywhere on the way would turn it into 3.
TEST(HtmlNodePropsRows, RowFieldsFromTheRule)
{
    const auto rows = Rows(
        "[" +
            Rule(
                ".btn", "file:///site/css/bootstrap.css?tess_reload=12", "div#x", 4,
                R"({"color":{"value":"red","status":"cancelled"},"margin":{"value":"0","status":"inactive"},"top":{"value":"1px","status":"weird"}})",
                " screen and (min-width: 576px) ") +
            "]",
        (qint64(1) << 40) + 3);
    // Has to stop the test on a wrong count, because the checks below index rows 0 to 5.
    ASSERT_EQ(rows.size(), 6u);
    for (const TCSSInfoItem& row : rows) {
        EXPECT_EQ(row.HtmlNodeId, (qint64(1) << 40) + 3);
        // The query after "?" is dropped from both the link and the file name, and even the
        // inheritance and brace rows carry them.
        EXPECT_EQ(row.CssFileLink, QStringLiteral("file:///site/css/bootstrap.css"));
        EXPECT_EQ(row.CssFileNameOnly, QStringLiteral("bootstrap.css"));
    }
    EXPECT_EQ(rows[0].ItemType, itInheritance);
    EXPECT_EQ(rows[0].Inheritance, QStringLiteral("div#x"));
    EXPECT_EQ(rows[1].Selector, QStringLiteral(".btn"));
    // The blanks around the media text in the JSON are trimmed.
    EXPECT_EQ(rows[1].Media, QStringLiteral("screen and (min-width: 576px)"));
    EXPECT_EQ(rows[2].CssPropStatus, psCancelled);
    EXPECT_EQ(rows[2].Media, rows[1].Media);
    EXPECT_EQ(rows[3].CssPropStatus, psInactive);
    // The status "weird" is not a known one and falls back to active.
    EXPECT_EQ(rows[4].CssPropStatus, psActive);
    EXPECT_EQ(rows[5].ItemType, itClosingBrace);
}

// What a label shows for a caption: the text of the rich text it is.
QString ReadBack(const QString& aCaption)
{
    // Raw text is needed here: toPlainText would turn a no-break space into an ordinary one, and a
    // caption that swapped the two would still pass.
    QTextDocument doc;
    doc.setHtml(aCaption);
    return doc.toRawText();
}

TCSSInfoItem Row(TTreeItemType aType, const QString& aData, TCssPropStatus aStatus = psActive)
{
    TCSSInfoItem row;
    row.ItemType = aType;
    row.Selector = aData;
    row.Inheritance = aData;
    row.AttrName = aData;
    // The value ends in "%2", so a caption put together with chained arg() calls could fill a
    // marker that came from the data.
    row.AttrValue = aData + QStringLiteral("%2");
    row.CssFileNameOnly = aData;
    row.CssFileLink = QStringLiteral("https://x.test/") + aData;
    row.CssPropStatus = aStatus;
    return row;
}

// Runs 7 texts through 3 row types and 3 statuses, 63 captions in total. The rendered caption must
// equal CaptionPlainText, so markup, entities, percent markers and runs of whitespace in the data
// have to survive the trip through rich text.
TEST(HtmlNodePropsRows, CaptionsShowTheirDataExactly)
{
    const QStringList data = {
        QStringLiteral("a > b"),
        QStringLiteral("<script>alert(1)</script>"),
        QStringLiteral("x&amp;y \"q\" 'a'"),
        QStringLiteral("%1 %2 %s"),
        QStringLiteral("a  b\tc\nd"),
        QStringLiteral("caf\u00e9 \u20ac \U0001F600"),
        QStringLiteral("<b>bold</b>&nbsp;"),
    };
    for (const QString& d : data) {
        for (TTreeItemType type : {itInheritance, itSelector, itCssProp}) {
            for (TCssPropStatus status : {psActive, psCancelled, psInactive}) {
                const TCSSInfoItem row = Row(type, d, status);
                EXPECT_EQ(ReadBack(CssInfoRowCaption(row)), CaptionPlainText(row))
                    << d.toStdString() << " type " << type << " status " << status;
            }
        }
    }
    // The closing brace ignores the row's data: "x" must not appear.
    EXPECT_EQ(ReadBack(CssInfoRowCaption(Row(itClosingBrace, "x"))), QStringLiteral("}"));
}

TEST(HtmlNodePropsRows, CaptionMarkupAndHints)
{
    TCSSInfoItem prop = Row(itCssProp, QStringLiteral("color"), psCancelled);
    prop.AttrValue = QStringLiteral("<b>red</b>");
    const QString caption = CssInfoRowCaption(prop);
    EXPECT_TRUE(caption.contains(QStringLiteral("<s>")));
    EXPECT_TRUE(caption.contains(QStringLiteral("#606060")));
    // Looks for the tag together with "red", so it can only match the value's own markup let
    // through unescaped, not tags the caption adds itself.
    EXPECT_FALSE(caption.contains(QStringLiteral("<b>red")));
    // The hint, unlike the caption, holds the value as it is, without escaping.
    EXPECT_EQ(CssInfoRowHint(prop), QStringLiteral("color: <b>red</b>"));
    prop.CssPropStatus = psActive;
    EXPECT_TRUE(CssInfoRowCaption(prop).contains(QStringLiteral("#DA4E2F")));
    EXPECT_FALSE(CssInfoRowCaption(prop).contains(QStringLiteral("<s>")));

    const TCSSInfoItem sel = Row(itSelector, QStringLiteral(".a<b"));
    EXPECT_EQ(CssInfoRowHint(sel), QStringLiteral(".a<b\n\nhttps://x.test/.a<b"));
    // QString's comparison treats null and empty alike, so either passes as "no hint".
    EXPECT_EQ(CssInfoRowHint(Row(itClosingBrace, "x")), QString());
    EXPECT_TRUE(CssInfoRowBackground(Row(itInheritance, "x")).isValid());
    EXPECT_FALSE(CssInfoRowBackground(sel).isValid());
}

} // namespace
