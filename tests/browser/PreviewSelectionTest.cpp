// Selecting in the page from the editor's caret, zooming and scrolling with the wheel, and
// the preview container showing the preview of the editor the user works in.
#include "BrowserTestSupport.h"

#include "preview/PreviewCntrFrame.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QWebEngineView>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

QString PagePath()
{
    return BrowserFixture(U("Ünï site/index page.html"));
}

// The fixture page with room below its last paragraph, so that it can stand near the top.
QString TallPageText()
{
    QString text = ReadUtf8File(PagePath());
    text.replace(U("</body>"), U("<div style=\"height: 3000px\"></div>\n</body>"));
    return text;
}

void Wheel(QWebEngineView* aView, Qt::KeyboardModifiers aModifiers, int aDeltaY)
{
    QWidget* target = aView->focusProxy() ? aView->focusProxy() : aView;
    const QPointF pos(10, 10);
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, aDeltaY), Qt::NoButton,
                      aModifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

QString SelectedId(TPreviewSession& aS)
{
    return aS.Isolated(U("window.tessSelectedNode ? window.tessSelectedNode.id : ''")).toString();
}

} // namespace

TEST(PreviewSelection, CaretMoveSelectsTheElementAndScrollsItEightyPixelsBelowTheTop)
{
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(PagePath(), ltHtml, TallPageText());
    TfraWebPreview& preview = s.ShowPreview(page);
    s.Page(U("window.scrollTo(0, 0); true"));

    // An element in view is selected without scrolling.
    const qint64 firstId = page.TessIdOf(U("first"));
    TVaEventBus::Default().Post(TEventHtmlCodeEditorJumpedToNewNode(&page.Frame(), firstId));
    ASSERT_TRUE(WaitFor([&] { return SelectedId(s) == U("first"); }));
    EXPECT_EQ(preview.GetSelectedHtmlNodeId(), firstId);
    EXPECT_EQ(s.Page(U("window.scrollY")).toInt(), 0);

    // One out of view comes to stand 80 pixels below the top.
    const qint64 lastId = page.TessIdOf(U("last"));
    TVaEventBus::Default().Post(TEventHtmlCodeEditorJumpedToNewNode(&page.Frame(), lastId));
    ASSERT_TRUE(WaitFor([&] { return SelectedId(s) == U("last"); }));
    const QString topOfLast =
        U("document.getElementById('last').getBoundingClientRect().top");
    EXPECT_TRUE(WaitFor([&] { return std::abs(s.Page(topOfLast).toDouble() - 80) <= 1; }))
        << s.Page(topOfLast).toDouble() << " scrollY " << s.Page(U("window.scrollY")).toInt()
        << " innerHeight " << s.Page(U("window.innerHeight")).toInt();
    EXPECT_EQ(preview.GetSelectedHtmlNodeId(), lastId);

    // The element already selected runs no script: the page's selection stays as we left it.
    s.Isolated(U("window.tessSelectedNode = null; true"));
    TVaEventBus::Default().Post(TEventHtmlCodeEditorJumpedToNewNode(&page.Frame(), lastId));
    // Page scripts run in order: once a later one has run, the selection would have too.
    preview.RunPageScript(U("window.__afterRepeat = true;"));
    ASSERT_TRUE(WaitFor([&] { return s.Isolated(U("window.__afterRepeat === true")).toBool(); }));
    EXPECT_EQ(SelectedId(s), QString());
}

TEST(PreviewSelection, CtrlWheelZoomsInHalfLevelsPlainWheelScrollsShiftWheelDoesNeither)
{
    TPreviewSession s;
    TTestEditor& page = s.OpenEditor(PagePath(), ltHtml);
    TfraWebPreview& preview = s.ShowPreview(page);
    QWebEngineView* view = preview.View();
    ASSERT_TRUE(WaitFor([&] { return view->focusProxy() != nullptr; }));
    s.Page(U("window.scrollTo(0, 0); true"));

    Wheel(view, Qt::ControlModifier, -120);
    Wheel(view, Qt::ControlModifier, -120);
    EXPECT_NEAR(view->zoomFactor(), 1.0 / 1.2, 1e-3);
    preview.ZoomInBy(2);
    EXPECT_NEAR(view->zoomFactor(), 1.2, 1e-3);
    preview.ZoomDefault();
    EXPECT_NEAR(view->zoomFactor(), 1.0, 1e-9);

    // Shift+wheel: neither zoom nor our scroll.
    Wheel(view, Qt::ShiftModifier, -120);
    EXPECT_NEAR(view->zoomFactor(), 1.0, 1e-9);

    // A plain turn towards the user scrolls down 20 pixels a wheel line.
    Wheel(view, Qt::NoModifier, -120);
    const int step = 20 * QApplication::wheelScrollLines();
    ASSERT_TRUE(WaitFor([&] { return s.Page(U("window.scrollY")).toInt() == step; }));
    Wheel(view, Qt::NoModifier, 120);
    ASSERT_TRUE(WaitFor([&] { return s.Page(U("window.scrollY")).toInt() == 0; }));
}

TEST(PreviewContainer, ShowsThePreviewOfTheEditorAndFreesItWhenTheEditorCloses)
{
    TPreviewSession s;
    TTestEditor& index = s.OpenEditor(PagePath(), ltHtml);
    TTestEditor& rules = s.OpenEditor(BrowserFixture(U("Ünï site/rules.html")), ltHtml);

    // As the HTML editor does for a local file.
    index.SetRemoteUrl(index.GetFileName());
    rules.SetRemoteUrl(rules.GetFileName());
    TfraPreviewCntr cntr(&s.Host());
    cntr.SetWorkSpace(&s.WorkSpace());
    EXPECT_EQ(cntr.GetActiveWebPreview(), nullptr);
    cntr.ActivatePreviewForCodeEditor(false, &index.Frame()); // nothing to show: no harm
    EXPECT_EQ(cntr.PageCount(), 0);

    auto makePreview = [&](TTestEditor& aSource) {
        QWidget* tab = cntr.NewTabForHostingPreview();
        auto* preview = new TfraWebPreview(tab, nullptr, QString(), &s.Registry());
        tab->layout()->addWidget(preview);
        preview->SetSourceHtmlCodeEditor(&aSource.Frame());
        preview->SetRemoteUrl(aSource.GetRemoteUrl());
        cntr.SetPagePreview(tab, preview);
        return std::make_pair(tab, preview);
    };
    const auto [indexTab, indexPreview] = makePreview(index);
    const auto [rulesTab, rulesPreview] = makePreview(rules);
    EXPECT_EQ(cntr.PageCount(), 2);
    // The newest page shows.
    EXPECT_EQ(cntr.ActivePage(), rulesTab);
    EXPECT_EQ(cntr.GetActiveWebPreview(), static_cast<IWebPreview*>(rulesPreview));

    cntr.ActivatePreviewForCodeEditor(false, &index.Frame());
    EXPECT_EQ(cntr.ActivePage(), indexTab);
    EXPECT_EQ(cntr.GetActiveWebPreview(), static_cast<IWebPreview*>(indexPreview));
    EXPECT_TRUE(cntr.OnQueryCloseParentPanel());

    // Closing the index editor frees its page and preview.
    QPointer<TfraWebPreview> gone(indexPreview);
    TVaEventBus::Default().Post(TEventCodeEditorBeforeClose(&index.Frame(), index.GetFileName()));
    EXPECT_EQ(cntr.PageCount(), 1);
    EXPECT_TRUE(WaitFor([&] { return gone.isNull(); }));
    EXPECT_EQ(cntr.GetActiveWebPreview(), static_cast<IWebPreview*>(rulesPreview));
    // The later activation of the workspace's (here: no) active editor changes nothing.
    QApplication::processEvents();
    EXPECT_EQ(cntr.ActivePage(), rulesTab);
}

// After an edit of the body, whether it reached the page as a patch of one element or as the
// whole body, the element at the caret is the selected and only highlighted one: an element
// selected before, outside the patched one, keeps no highlight.
TEST(PreviewSelection, AfterABodyEditOnlyTheCaretElementIsHighlighted)
{
    struct TRow
    {
        const char* Name;
        bool Patches;
        const char* CaretElement; // empty: the caret is in the head
        const char* Selected;     // what stays selected and highlighted
    };
    const TRow rows[] = {
        {"patch, caret in the patched element", true, "first", "first"},
        {"patch, caret where the selection was", true, "last", "last"},
        // With the caret in no element the page shows (in the head) the element selected
        // last stays so, as after a caret move there.
        {"patch, caret in the head", true, "", "last"},
        {"whole body, caret in the edited element", false, "first", "first"},
        {"whole body, caret where the selection was", false, "last", "last"},
    };
    const QString highlighted =
        U("Array.from(document.querySelectorAll('[tessid]'))"
          ".filter(function(e) { return e.style.boxShadow.indexOf('red') >= 0; })"
          ".map(function(e) { return e.id; }).join(',')");
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TPreviewSession s;
        // The edited paragraph in a box of its own, which a patch replaces the content of.
        QString text = ReadUtf8File(PagePath());
        text.replace(U("<p id=\"first\">é€😀 First paragraph</p>"),
                     U("<div id=\"box\"><p id=\"first\">é€😀 First paragraph</p></div>"));
        TTestEditor& page = s.OpenEditor(PagePath(), ltHtml, text);
        page.SetPatches(row.Patches);
        TfraWebPreview& preview = s.ShowPreview(page);
        // No patch follows a load: a first edit sends the whole body that patches build on.
        text.replace(U("First paragraph"), U("First paragraph,"));
        page.Edit(text);
        ASSERT_TRUE(WaitFor([&] {
            return s.Page(U("document.getElementById('first').textContent"))
                .toString()
                .endsWith(U(","));
        }));
        TVaEventBus::Default().Post(
            TEventHtmlCodeEditorJumpedToNewNode(&page.Frame(), page.TessIdOf(U("last"))));
        ASSERT_TRUE(WaitFor([&] { return s.Isolated(highlighted).toString() == U("last"); }));

        page.SetCaretElement(U(row.CaretElement));
        const int patchesBefore = page.PatchesMade();
        text.replace(U("First paragraph,"), U("First paragraph, typed"));
        s.Page(U("document.getElementById('last').__kept = true; true"));
        page.Edit(text);
        EXPECT_EQ(page.PatchesMade() > patchesBefore, row.Patches);
        ASSERT_TRUE(WaitFor([&] {
            return s.Page(U("document.getElementById('first').textContent"))
                .toString()
                .endsWith(U("typed"));
        }));
        // Page scripts run in order: once a later one has run, the selection would have too.
        preview.RunPageScript(U("window.__afterEdit = true;"));
        ASSERT_TRUE(WaitFor([&] { return s.Isolated(U("window.__afterEdit === true")).toBool(); }));
        // Only a patch keeps the elements outside the edited one.
        EXPECT_EQ(s.Page(U("document.getElementById('last').__kept === true")).toBool(),
                  row.Patches);
        EXPECT_EQ(s.Isolated(highlighted).toString(), U(row.Selected));
        EXPECT_EQ(SelectedId(s), U(row.Selected));
    }
}
