// The preview switched to another editor's page: whatever that editor's parse sends while
// the page it showed is still there, or while the new page loads, ends in the new page, and
// the new page loads to the end.
#include "BrowserTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

class PreviewPageSwitch : public ::testing::Test
{
protected:
    // A page of its own folder whose paragraph "edit" holds aName.
    QString WritePage(const QString& aName)
    {
        const QString folder = FDir.path() + u'/' + aName;
        QDir().mkpath(folder);
        const QString path = folder + U("/index.html");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((U("<!DOCTYPE html><html><head><title>") + aName +
                    U("</title></head><body><p id=\"edit\">") + aName +
                    U("</p><p>more</p></body></html>\n"))
                       .toUtf8());
        return path;
    }

    // Switches the preview to a new editor of page aName as the workspace does, then
    // delivers that editor's first parse and a keystroke's, after aBeforeEdits.
    TTestEditor& SwitchTo(const QString& aName, const std::function<void()>& aBeforeEdits)
    {
        TTestEditor& editor = S.OpenEditor(WritePage(aName), ltHtml);
        S.Preview().SetSourceHtmlCodeEditor(&editor.Frame());
        S.Preview().ReloadWebPage();
        aBeforeEdits();
        editor.Edit(editor.GetEditorText(false));
        QString typed = editor.GetEditorText(false);
        typed.replace(aName + U("</p>"), aName + U(" typed</p>"));
        editor.Edit(typed);
        return editor;
    }

    // The new page has loaded, shows the typed text and is ready; the preview says so.
    void ExpectShown(const QString& aName)
    {
        TfraWebPreview& preview = S.Preview();
        ASSERT_TRUE(WaitFor([&] {
            return preview.IsMainFrameLoaded() && !preview.IsLoadingPage() &&
                   S.Page(U("location.href")).toString().contains(u'/' + aName + u'/') &&
                   S.Page(U("document.getElementById('edit').textContent")).toString() ==
                       aName + U(" typed");
        })) << S.Page(U("location.href")).toString().toStdString();
        EXPECT_TRUE(S.WaitForPageReady());
    }

    QTemporaryDir FDir;
    TPreviewSession S;
    QObject FContext;
};

} // namespace

TEST_F(PreviewPageSwitch, ParsesBeforeTheLoadStartsNeverReachTheLeavingPage)
{
    TTestEditor& first = S.OpenEditor(WritePage(U("alpha")), ltHtml);
    TfraWebPreview& preview = S.ShowPreview(first);
    // The leaving page changes its title when a body of the next page reaches it.
    S.Page(U("new MutationObserver(function() {"
             "  if (document.body.textContent.indexOf('beta') >= 0) document.title = 'wrong page';"
             "}).observe(document.body, {childList: true, subtree: true, characterData: true});"
             "true"));
    QStringList titles;
    QObject::connect(preview.Page(), &QWebEnginePage::titleChanged, &FContext,
                     [&](const QString& aTitle) { titles << aTitle; });

    // Qt reports the start of the load on a later turn of the event loop than these parses.
    SwitchTo(U("beta"), [] {});
    ExpectShown(U("beta"));
    EXPECT_FALSE(titles.contains(U("wrong page"))) << titles.join(u',').toStdString();
}

TEST_F(PreviewPageSwitch, ParsesWhileTheNewPageLoadsStopNoLoadAndLoadItOnceMore)
{
    TTestEditor& first = S.OpenEditor(WritePage(U("alpha")), ltHtml);
    TfraWebPreview& preview = S.ShowPreview(first);
    QList<QWebEngineLoadingInfo::LoadStatus> statuses;
    QObject::connect(preview.Page(), &QWebEnginePage::loadingChanged, &FContext,
                     [&](const QWebEngineLoadingInfo& aInfo) { statuses << aInfo.status(); });

    // Each round the parses come once Qt has said the page's load started.
    for (const QString& name : {U("beta"), U("gamma"), U("delta")}) {
        statuses.clear();
        SwitchTo(name, [&] {
            ASSERT_TRUE(WaitFor([&] { return !statuses.empty(); }));
        });
        ExpectShown(name);
        // The text typed while the page loaded may not be in the page the load read: the
        // page is read once more after it, and no load was stopped half-way. The editor
        // tells the preview of each parse a moment after it, so on a busy machine the typed
        // text may reach it only while that second load runs, which is then read once more.
        QList<QWebEngineLoadingInfo::LoadStatus> whole;
        for (qsizetype i = 0; i < std::max<qsizetype>(2, statuses.size() / 2); ++i)
            whole << QWebEngineLoadingInfo::LoadStartedStatus
                  << QWebEngineLoadingInfo::LoadSucceededStatus;
        EXPECT_EQ(statuses, whole) << name.toStdString();
    }
}
