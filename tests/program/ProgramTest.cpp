// A user's session with the whole program on the sample site: the page opens with its live
// preview; typing changes the page without a reload; a click in the page puts the caret on
// the element's start tag; the caret on another element selects it in the page; an edit of
// the linked style sheet restyles the page.
#include "app/MainFormCustom.h"
#include "app/MyApp.h"
#include "app/VaStartup.h"
#include "editors/CssEditorFrame.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/ZoTask.h"
#include "interfaces/IWorkSpace.h"
#include "preview/WebPreviewFrame.h"
#include "support/EventLoopTestHelpers.h"
#include "support/MainWindowTestHelpers.h"
#include "support/PageScriptRunner.h"
#include "support/TestText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Chromium starts, loads and answers scripts in its own time; a whole program more so.
constexpr int ProgramWaitMs = 30000;

QVariant RunJs(QWebEnginePage* aPage, const QString& aScript, bool aIsolatedWorld = false)
{
    const std::optional<QVariant> value = RunPageScriptAndWait(aPage, aScript, aIsolatedWorld, 30000);
    EXPECT_TRUE(value.has_value()) << aScript.toStdString();
    return value.value_or(QVariant());
}

void CopyFolder(const QString& aFrom, const QString& aTo)
{
    QDirIterator it(aFrom, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = aTo + QLatin1Char('/') + QDir(aFrom).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(source, target)) << target.toStdString();
    }
}

} // namespace

TEST(Program, EditThePageAndItsStyleSheetAndFollowTheSelectionBothWays)
{
    QTemporaryDir site;
    CopyFolder(QStringLiteral(VANTLE_EXAMPLE_SITE), site.path());
    const QString indexFile = site.filePath(S("index.html"));
    const QString cssFile = site.filePath(S("css/style.css"));

    TVaStartup::ConfigureGlobalThreadPool();
    std::unique_ptr<TfrmMainCustom> window =
        ShowMainWindow({S("vantle"), indexFile}, QSize(1400, 900), /*aActivate*/ false);

    // The page opens in an HTML editor with its preview beside it.
    IWorkSpace* workspace = nullptr;
    TfraHtmlEditor* page = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        workspace = window->GetWorkSpace();
        page = workspace ? dynamic_cast<TfraHtmlEditor*>(workspace->GetCodeEditorByFileName(indexFile))
                         : nullptr;
        return page != nullptr;
    }, ProgramWaitMs)) << "the page did not open";
    TfraWebPreview* preview = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        preview = dynamic_cast<TfraWebPreview*>(workspace->GetActiveWebPreview());
        return preview && preview->IsMainFrameLoaded() &&
               RunJs(preview->Page(), S("!!document.querySelector('h1[tessid]')")).toBool();
    }, ProgramWaitMs)) << "the preview did not show the page";
    QWebEnginePage* web = preview->Page();

    // Typing in the body changes the page in place: the document stays the same one.
    RunJs(web, S("window.__sameDocument = true; true"));
    const int headline = page->GetEditorText(false).indexOf(S("Baked before sunrise"));
    ASSERT_GT(headline, 0);
    page->Editor()->Goto_CharPos(headline);
    page->Editor()->ReplaceSel(S("Fresh bread. "));
    ASSERT_TRUE(WaitUntil([&] {
        return RunJs(web, S("document.querySelector('h1').textContent"))
            .toString()
            .startsWith(S("Fresh bread. Baked"));
    }, ProgramWaitMs)) << "the edit did not reach the page";
    EXPECT_TRUE(RunJs(web, S("window.__sameDocument === true")).toBool())
        << "the page was reloaded instead of updated";

    // A click on an element in the page puts the caret on its start tag.
    const QVariantList rect =
        RunJs(web, S("(function () { var e = document.querySelector('#breads h2');"
                     " e.scrollIntoView(); var r = e.getBoundingClientRect();"
                     " return [r.left + r.width / 2, r.top + r.height / 2]; })()"))
            .toList();
    ASSERT_EQ(rect.size(), 2);
    QWidget* surface = preview->View()->focusProxy() ? preview->View()->focusProxy() : preview->View();
    const double zoom = preview->View()->zoomFactor();
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier,
                      QPoint(int(rect[0].toDouble() * zoom), int(rect[1].toDouble() * zoom)));
    const int breadsTag = page->GetEditorText(false).indexOf(S("<h2>Breads</h2>"));
    ASSERT_TRUE(WaitUntil([&] { return page->Editor()->GetSelectionStart_Char() == breadsTag; }, ProgramWaitMs))
        << "caret at " << page->Editor()->GetSelectionStart_Char() << ", start tag at " << breadsTag
        << "; the page clicked "
        << RunJs(web, S("window.tessSelectedNode ? window.tessSelectedNode.tagName : 'nothing'"), true)
               .toString()
               .toStdString();

    // The caret on another element selects it in the page.
    page->FocusEditor();
    const int croissant = page->GetEditorText(false).indexOf(S("Twenty-seven layers."));
    page->Editor()->Goto_CharPos(croissant + 3);
    ASSERT_TRUE(WaitUntil([&] {
        return RunJs(web, S("window.tessSelectedNode ? window.tessSelectedNode.textContent : ''"), true)
                   .toString() == S("Twenty-seven layers.");
    }, ProgramWaitMs)) << "the page did not select the element at the caret";

    // An edit of the linked style sheet restyles the page.
    auto* sheet = dynamic_cast<TfraCssEditor*>(workspace->OpenFile(cssFile));
    ASSERT_NE(sheet, nullptr);
    const QString colourOf = S("getComputedStyle(document.querySelector('h1')).color");
    EXPECT_NE(RunJs(web, colourOf).toString(), S("rgb(1, 2, 3)"));
    const int end = sheet->Editor()->GetCharCount();
    sheet->Editor()->Goto_CharPos(end);
    sheet->Editor()->ReplaceSel(S("\nh1 { color: rgb(1, 2, 3); }\n"));
    EXPECT_TRUE(WaitUntil([&] { return RunJs(web, colourOf).toString() == S("rgb(1, 2, 3)"); }, ProgramWaitMs))
        << "the page still shows " << RunJs(web, colourOf).toString().toStdString();

    // The unsaved edits stay unsaved: closing without asking drops them.
    CloseMainWindow(window);
}
