// The applied-CSS pane on a page of Bootstrap components (npm bootstrap's own style sheet and
// a site sheet after it): what a click in the page fills it with, what a click on a line
// asks the editors for, and whether the declarations it calls winning are the ones the
// browser applies.
#include "BrowserTestSupport.h"

#include "preview/HtmlNodePropsFrame.h"
#include "toolkit/ZoHtmlLabel.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

QString BootstrapPage()
{
    return BrowserFixture(QStringLiteral("bootstrap/index.html"));
}

// Inspects the element of that id and waits until the pane shows its rows.
const std::vector<TCSSInfoItem>& Inspect(TPreviewSession& aSession, TTestEditor& aPage,
                                         const QString& aId)
{
    static const std::vector<TCSSInfoItem> none;
    const qint64 tessId = aPage.TessIdOf(aId);
    aSession.Isolated(QStringLiteral("TessHandleInspectElement(document.getElementById('%1'), "
                                     "-1, -1, false); 1")
                          .arg(aId));
    TfraHtmlNodeProps* pane = nullptr;
    const bool shown = WaitFor([&] {
        pane = aSession.Preview().findChild<TfraHtmlNodeProps*>();
        return pane && !pane->Rows().empty() && pane->Rows().front().HtmlNodeId == tessId;
    });
    EXPECT_TRUE(shown) << aId.toStdString();
    return shown ? pane->Rows() : none;
}

bool HasSelector(const std::vector<TCSSInfoItem>& aRows, const QString& aSelector,
                 const QString& aFile)
{
    return std::any_of(aRows.begin(), aRows.end(), [&](const TCSSInfoItem& aRow) {
        return aRow.ItemType == itSelector && aRow.Selector == aSelector &&
               aRow.CssFileNameOnly == aFile;
    });
}

} // namespace

TEST(PreviewInspectBootstrap, RulesOfEveryElementFromBothSheetsAndALineClickAsksForItsSheet)
{
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(BootstrapPage(), ltHtml);
    s.ShowPreview(page);

    struct Case
    {
        const char* Id;
        const char* Selector;
        std::size_t MinRows;
    };
    const Case cases[] = {
        {"btn", ".btn", 20},
        {"title", ".card-title", 6},
        {"cell", ".table > :not(caption) > * > *", 6},
        {"email", ".form-control", 20},
        {"deep", ".fw-bold", 100},
    };
    for (const Case& c : cases) {
        const auto& rows = Inspect(s, page, QString::fromLatin1(c.Id));
        EXPECT_GE(rows.size(), c.MinRows) << c.Id;
        EXPECT_TRUE(
            HasSelector(rows, QString::fromLatin1(c.Selector), QStringLiteral("bootstrap.css")))
            << c.Id;
    }

    // The site's own .btn after Bootstrap's shows too; a click on its line asks for site.css.
    const auto& rows = Inspect(s, page, QStringLiteral("btn"));
    EXPECT_TRUE(HasSelector(rows, QStringLiteral(".btn"), QStringLiteral("bootstrap.css")));
    ASSERT_TRUE(HasSelector(rows, QStringLiteral(".btn"), QStringLiteral("site.css")));
    const auto it = std::find_if(rows.begin(), rows.end(), [](const TCSSInfoItem& aRow) {
        return aRow.ItemType == itCssProp && aRow.CssFileNameOnly == QLatin1String("site.css");
    });
    ASSERT_NE(it, rows.end());
    EXPECT_EQ(it->AttrName, QStringLiteral("letter-spacing"));
    auto* pane = s.Preview().findChild<TfraHtmlNodeProps*>();
    ASSERT_NE(pane, nullptr);
    TEventRecorder<TEventNeedLocateCSS> events;
    QTest::mouseClick(pane->RowLabel(int(it - rows.begin())), Qt::LeftButton, {}, QPoint(4, 4));
    const auto& posted = events.Events<TEventNeedLocateCSS>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].CssInfo().AttrName, QStringLiteral("letter-spacing"));
    EXPECT_EQ(
        posted[0].CssInfo().CssFileLink,
        QStringLiteral("file://") +
            QFileInfo(BrowserFixture(QStringLiteral("bootstrap/site.css"))).absoluteFilePath());
}

// For each element and property, the declaration the pane calls winning (the element's own
// first, else the nearest ancestor's), set inline with !important on the element it comes
// from, must leave the computed value as it was.
TEST(PreviewInspectBootstrap, TheWinningDeclarationIsWhatTheBrowserApplies)
{
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(BootstrapPage(), ltHtml);
    s.ShowPreview(page);
    const QStringList properties = {
        QStringLiteral("color"),       QStringLiteral("background-color"),
        QStringLiteral("font-size"),   QStringLiteral("font-weight"),
        QStringLiteral("line-height"), QStringLiteral("padding-top"),
        QStringLiteral("margin-left"), QStringLiteral("display")};
    int checked = 0;
    QStringList wrong;
    for (const char* id : {"btn", "title", "cell", "email", "deep"}) {
        const auto rows =
            Inspect(s, page, QString::fromLatin1(id)); // a copy: the next click replaces them
        for (const QString& property : properties) {
            QString inheritance;
            const TCSSInfoItem* winner = nullptr;
            for (const TCSSInfoItem& row : rows) {
                if (row.ItemType == itInheritance)
                    inheritance = row.Inheritance;
                if (row.ItemType == itCssProp && row.AttrName == property &&
                    row.CssPropStatus == psActive) {
                    winner = &row;
                    break;
                }
            }
            if (!winner)
                continue;
            ++checked;
            const QString script =
                QStringLiteral(R"((function() {
  var el = document.getElementById('%1');
  var target = el;
  var want = %2;
  if (want) {
    for (target = el.parentElement; target; target = target.parentElement) {
      var d = target.nodeName.toLowerCase();
      if (target.id) d += '#' + target.id; else if (target.className) d += '.' + target.className;
      if (d === want) break;
    }
    if (!target) return 'no ancestor ' + want;
  }
  var before = getComputedStyle(el).getPropertyValue('%3');
  var old = target.style.getPropertyValue('%3'), oldPriority = target.style.getPropertyPriority('%3');
  target.style.setProperty('%3', %4, 'important');
  var after = getComputedStyle(el).getPropertyValue('%3');
  target.style.setProperty('%3', old, oldPriority);
  return before === after ? 'same' : before + ' -> ' + after;
})())")
                    .arg(QString::fromLatin1(id))
                    .arg(inheritance.isEmpty()
                             ? QStringLiteral("''")
                             : QStringLiteral("'") + inheritance + QStringLiteral("'"))
                    .arg(property)
                    .arg(QStringLiteral("'") + winner->AttrValue + QStringLiteral("'"));
            const QString verdict = s.Page(script).toString();
            if (verdict != QLatin1String("same"))
                wrong << QStringLiteral("#%1 %2: %3 (%4 from %5)")
                             .arg(QString::fromLatin1(id), property, verdict, winner->AttrValue,
                                  winner->Selector);
        }
    }
    EXPECT_GE(checked, 20);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}
