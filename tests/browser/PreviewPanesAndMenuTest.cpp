// The styles pane beside the page, the page view's context menu and the preview's actions.
#include "BrowserTestSupport.h"

#include "foundation/ProcQueue.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStringList>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

QString PagePath()
{
    return BrowserFixture(U("Ünï site/index page.html"));
}

template <typename T> T* Child(TfraWebPreview& aPreview, const char* aName)
{
    T* child = aPreview.findChild<T*>(QString::fromLatin1(aName));
    EXPECT_NE(child, nullptr) << aName;
    return child;
}

} // namespace

TEST(PreviewStylesPane, StartsBesideThePageAndStaysHiddenAfterTheUserHidItUntilToggled)
{
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(PagePath(), ltHtml);
    TfraWebPreview& preview = s.ShowPreview(page);
    auto* pnlRight = Child<QWidget>(preview, "pnlRight");
    auto* split = Child<QSplitter>(preview, "SplitRight");
    auto* hint = Child<QLabel>(preview, "lblInspectorHint");
    ASSERT_TRUE(pnlRight && split && hint);

    EXPECT_TRUE(pnlRight->isVisible());
    EXPECT_EQ(pnlRight->width(), 220);
    EXPECT_EQ(split->indexOf(pnlRight), 1);
    // The page shares the left side with the console below it.
    EXPECT_EQ(split->indexOf(Child<QWidget>(preview, "SplitBottom")), 0);
    EXPECT_TRUE(pnlRight->isAncestorOf(hint));
    EXPECT_EQ(hint->text(), U("Click on a page element on the left to inspect CSS styles.\n"
                              "It's like using Firebug or Chrome's Dev Tools."));

    preview.ToggleHtmlNodePropsPane(true);
    EXPECT_FALSE(pnlRight->isVisible());
    // The splitter hides its handle on a later turn.
    EXPECT_TRUE(WaitFor([split] { return !split->handle(1)->isVisible(); }));

    // A click in the page inspects the element; the pane the user hid stays hidden.
    s.Isolated(U("TessHandleInspectElement(document.getElementById('first'), -1, -1, false); 1"));
    ASSERT_TRUE(
        WaitFor([&] { return preview.GetSelectedHtmlNodeId() == page.TessIdOf(U("first")); }));
    ASSERT_TRUE(WaitFor([] { return ProcQueue::PendingCount() == 0; }));
    EXPECT_FALSE(pnlRight->isVisible());

    // The toggle shows it again, as wide as it was; a pane left narrower than of use comes
    // back at its first width.
    preview.ToggleHtmlNodePropsPane(false);
    EXPECT_TRUE(pnlRight->isVisible());
    EXPECT_TRUE(WaitFor([split] { return split->handle(1)->isVisible(); }));
    EXPECT_EQ(pnlRight->width(), 220);
    preview.ToggleHtmlNodePropsPane(false);
    pnlRight->resize(300, pnlRight->height());
    preview.ToggleHtmlNodePropsPane(false);
    EXPECT_EQ(pnlRight->width(), 300);
    preview.ToggleHtmlNodePropsPane(false);
    pnlRight->resize(99, pnlRight->height());
    preview.ToggleHtmlNodePropsPane(false);
    EXPECT_EQ(pnlRight->width(), 220);
    // The page has the rest.
    QWidget* pnlWeb = Child<QWidget>(preview, "pnlWeb");
    EXPECT_TRUE(WaitFor([&] {
        return pnlWeb->width() + split->handleWidth() + pnlRight->width() == split->width();
    })) << pnlWeb->width()
        << " + " << split->handleWidth() << " + " << pnlRight->width() << " != " << split->width();
}

TEST(PreviewMenu, EntriesInOrderWithTheCataloguesCaptionsAndCommands)
{
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(PagePath(), ltHtml);
    TfraWebPreview& preview = s.ShowPreview(page);
    QMenu* menu = Child<QMenu>(preview, "pmPreview");
    ASSERT_NE(menu, nullptr);

    struct TEntry
    {
        QString Name;
        QString Caption;
        bool Visible;
    };
    const auto entries = [menu] {
        std::vector<TEntry> result;
        for (QAction* action : menu->actions())
            result.push_back({action->objectName(), action->text(), action->isVisible()});
        return result;
    };
    const QStringList order = {U("actAbortLoading"),  U("actReload"),       U("actViewInIE"),
                               U("actViewInFirefox"), U("actViewInChrome"), U("actViewBrowserSrc"),
                               QString(),             U("actToggleConsole")};

    struct TCase
    {
        const char* Label;
        std::map<QString, QString> Catalogue; // command id -> caption
        std::vector<bool> Visible;
    };
    const std::vector<TCase> cases = {
        {"no catalogue answers", {}, {true, true, false, false, false, false, true, true}},
        {"no Internet Explorer here",
         {{U("ViewInFF"), U("View in &Firefox")}, {U("ViewInChrome"), U("View in &Chrome")}},
         {true, true, false, true, true, false, true, true}},
        {"every browser",
         {{U("ViewInIe"), U("View in &IE")},
          {U("ViewInFF"), U("View in &Firefox")},
          {U("ViewInChrome"), U("View in &Chrome")}},
         {true, true, true, true, true, false, true, true}},
    };
    QStringList ran;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        preview.SetCommandCatalogue(
            [&c](const QString& aCmdId) {
                const auto it = c.Catalogue.find(aCmdId);
                return it == c.Catalogue.end() ? QString() : it->second;
            },
            [&ran](const QString& aCmdId) {
                ran << aCmdId;
                return true;
            });
        const std::vector<TEntry> shown = entries();
        ASSERT_EQ(shown.size(), std::size_t(order.size()));
        for (std::size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(shown[i].Name.toStdString());
            EXPECT_EQ(shown[i].Name, order[qsizetype(i)]);
            EXPECT_EQ(shown[i].Visible, c.Visible[i]);
        }
        EXPECT_EQ(shown[0].Caption, U("A&bort"));
        EXPECT_EQ(shown[1].Caption, U("&Reload"));
        EXPECT_EQ(shown[5].Caption, U("View Source"));
        EXPECT_EQ(shown[7].Caption, U("Browser Console"));
        if (c.Catalogue.count(U("ViewInChrome"))) {
            EXPECT_EQ(shown[4].Caption, U("View in &Chrome"));
        }
    }
    Child<QAction>(preview, "actViewInFirefox")->trigger();
    Child<QAction>(preview, "actViewInIE")->trigger();
    EXPECT_EQ(ran, (QStringList{U("ViewInFF"), U("ViewInIe")}));

    // A right click on the page opens this menu, not the browser's own.
    QWidget* target = preview.View()->focusProxy();
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
    menu->hide();
}

TEST(PreviewMenu, ReloadLoadsThePageAgainToggleInspectTellsThePageAndEachFocusesIt)
{
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(PagePath(), ltHtml);
    TfraWebPreview& preview = s.ShowPreview(page);
    s.MarkDocument();
    // The user was elsewhere; each action brings the focus back to the page.
    QLineEdit elsewhere(&s.Host());
    elsewhere.show();
    s.Host().activateWindow();
    const auto focusElsewhere = [&] {
        elsewhere.setFocus();
        return WaitFor([&] { return elsewhere.hasFocus(); });
    };
    const auto pageHasFocus = [&] { return WaitFor([&] { return preview.View()->hasFocus(); }); };

    ASSERT_TRUE(focusElsewhere());
    Child<QAction>(preview, "actReload")->trigger();
    EXPECT_TRUE(preview.IsLoadingPage());
    EXPECT_TRUE(pageHasFocus());
    ASSERT_TRUE(WaitFor([&] { return !preview.IsLoadingPage(); }));
    ASSERT_TRUE(s.WaitForPageReady());
    EXPECT_FALSE(s.DocumentIsMarked());

    ASSERT_TRUE(preview.GetInspectOn());
    ASSERT_TRUE(focusElsewhere());
    Child<QAction>(preview, "actToggleInspect")->trigger();
    EXPECT_FALSE(preview.GetInspectOn());
    EXPECT_TRUE(pageHasFocus());
    EXPECT_TRUE(WaitFor([&] { return s.Isolated(U("window.tessInspectOn === false")).toBool(); }));

    ASSERT_TRUE(focusElsewhere());
    Child<QAction>(preview, "actToggleMaximizeMode")->trigger();
    EXPECT_TRUE(pageHasFocus());
}
