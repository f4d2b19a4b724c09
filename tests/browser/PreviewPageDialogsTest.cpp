// A page's alert, confirm and prompt never hold up the program: they show as a notice in
// the page's own preview, named after the page's file, while the editors and the event loop
// go on; a page that asks before it is left still follows edits; and a preview whose page
// shows a dialog can be destroyed at any time.
#include "BrowserTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <string>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

QString PageText(const QString& aScript)
{
    return U("<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n"
             "<p id=\"p\">page</p>\n<script>") +
           aScript + U("</script>\n</body></html>\n");
}

// A page named index.html in a folder of its own, open in an editor.
class TDialogPage
{
public:
    TDialogPage(TPreviewSession& aSession, const QString& aScript)
        : FEditor(aSession.OpenEditor(FDir.filePath(U("index.html")), ltHtml, PageText(aScript)))
    {}
    TTestEditor& Editor() { return FEditor; }

private:
    QTemporaryDir FDir;
    TTestEditor& FEditor;
};

// What the preview's notice shows; empty while it does not show.
QString NoticeLabel(TfraWebPreview& aPreview, const char* aName)
{
    const QWidget* strip = aPreview.findChild<QWidget*>(U("pnlPageDialog"));
    const auto* label = aPreview.findChild<QLabel*>(U(aName));
    return strip && label && strip->isVisible() ? label->text() : QString();
}

QString NoticeTitle(TfraWebPreview& aPreview)
{
    return NoticeLabel(aPreview, "lblPageDialogTitle");
}

QString NoticeText(TfraWebPreview& aPreview)
{
    return NoticeLabel(aPreview, "lblPageDialogText");
}

// Notes every modal window that appears and closes it, so that a test that finds one fails
// instead of waiting for ever.
class TModalWatch
{
public:
    TModalWatch()
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            const auto* box = qobject_cast<QMessageBox*>(modal);
            if (FSeen++ == 0)
                FFirst = modal->windowTitle() + U(": ") + (box ? box->text() : QString());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(QDialog::Rejected);
            else
                modal->close();
        });
        FTimer.start(20);
    }
    // The first one and how many there were; empty when none appeared.
    std::string Seen() const
    {
        return FSeen == 0 ? std::string()
                          : QStringLiteral("%1 (%2 in all)").arg(FFirst).arg(FSeen).toStdString();
    }

private:
    QTimer FTimer;
    int FSeen = 0;
    QString FFirst;
};

} // namespace

TEST(PreviewPageDialogs, AnAlertLoopBlocksNeitherTheProgramNorTheEditors)
{
    TModalWatch modals;
    TPreviewSession s;
    TDialogPage page(s, U("var n = 0; for (;;) alert('Hello ' + (++n));"));
    TfraWebPreview& preview = s.ShowPreview(page.Editor(), false);
    page.Editor().Edit(page.Editor().GetEditorText(false));

    // The notice names the page's file and counts the messages that follow.
    ASSERT_TRUE(WaitFor([&] {
        return NoticeLabel(preview, "lblPageDialogCount").contains(U("times"));
    })) << "modal windows: "
        << modals.Seen();
    EXPECT_EQ(NoticeTitle(preview).toStdString(), "index.html");
    EXPECT_TRUE(NoticeText(preview).startsWith(U("Hello "))) << NoticeText(preview).toStdString();

    // A queued call runs on the test's own loop, not on a dialog's loop stacked above it.
    const int ourLevel = QThread::currentThread()->loopLevel();
    int ranAtLevel = -1;
    QMetaObject::invokeMethod(
        qApp, [&] { ranAtLevel = QThread::currentThread()->loopLevel(); }, Qt::QueuedConnection);
    ASSERT_TRUE(WaitFor([&] { return ranAtLevel >= 0; }));
    EXPECT_EQ(ranAtLevel, ourLevel);

    // An editor in another window takes typing through the window system.
    QWidget editorWindow;
    auto* editor = new QPlainTextEdit(&editorWindow);
    (new QVBoxLayout(&editorWindow))->addWidget(editor);
    editorWindow.show();
    editorWindow.activateWindow();
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editorWindow));
    for (const char key : {'a', 'b', 'c'})
        QTest::keyClick(editorWindow.windowHandle(), key);
    EXPECT_TRUE(WaitFor([&] { return editor->toPlainText() == U("abc"); }, 5000))
        << editor->toPlainText().toStdString();

    // The count goes on: the page was never held up.
    const QString count = NoticeLabel(preview, "lblPageDialogCount");
    EXPECT_TRUE(WaitFor([&] { return NoticeLabel(preview, "lblPageDialogCount") != count; }));
    EXPECT_EQ(modals.Seen(), "");
}

TEST(PreviewPageDialogs, QuestionsAreAnsweredCancelAtOnceAndShownAsPlainText)
{
    struct TCase
    {
        const char* Script;
        const char* Answer;
        const char* Shown;
    };
    const TCase cases[] = {
        {"alert('Saved <b>é€😀</b>')", "undefined", "Saved <b>é€😀</b>"},
        {"confirm('Delete all?')", "false", "Delete all?"},
        {"prompt('Your name?', 'Bob')", "null", "Your name?"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Script);
        TModalWatch modals;
        TPreviewSession s;
        TDialogPage page(s, U("window.__answer = String(") + U(c.Script) + U(");"));
        TfraWebPreview& preview = s.ShowPreview(page.Editor());
        EXPECT_EQ(s.Page(U("window.__answer")).toString().toStdString(), c.Answer);
        EXPECT_EQ(NoticeTitle(preview).toStdString(), "index.html");
        EXPECT_TRUE(NoticeText(preview).startsWith(U(c.Shown)))
            << NoticeText(preview).toStdString();
        EXPECT_EQ(modals.Seen(), "");

        // Closed by the user, and gone with the next page too.
        auto* close = preview.findChild<QWidget*>(U("btnPageDialogClose"));
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_EQ(NoticeTitle(preview).toStdString(), "");
    }
}

TEST(PreviewPageDialogs, APageThatAsksBeforeItIsLeftStillFollowsEdits)
{
    TModalWatch modals;
    TPreviewSession s;
    TDialogPage page(s, U("window.addEventListener('beforeunload', function (e) {"
                          " e.preventDefault(); e.returnValue = 'Stay'; return 'Stay'; });"));
    TfraWebPreview& preview = s.ShowPreview(page.Editor());
    // Chromium asks only on a page the user has interacted with.
    QWidget* surface = preview.View()->focusProxy() ? preview.View()->focusProxy() : preview.View();
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(
        WaitFor([&] { return s.Page(U("navigator.userActivation.hasBeenActive")).toBool(); }));

    // A new head reloads the page.
    QString text = page.Editor().GetEditorText(false);
    text.replace(U("<title>t</title>"), U("<title>t2</title>")).replace(U(">page<"), U(">edited<"));
    page.Editor().Edit(text);
    EXPECT_TRUE(WaitFor([&] {
        return s.Page(U("document.getElementById('p').textContent")).toString() == U("edited");
    }));
    EXPECT_EQ(modals.Seen(), "");
}

TEST(PreviewPageDialogs, APreviewIsDestroyedSafelyWhileItsPageShowsADialog)
{
    for (const char* script : {"alert('Bye')", "confirm('Bye?')", "prompt('Bye?')"}) {
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(script);
            TPreviewSession s;
            TDialogPage page(s, U(script) + U("; for (;;) alert('again');"));
            QPointer<TfraWebPreview> preview = &s.ShowPreview(page.Editor(), false);
            page.Editor().Edit(page.Editor().GetEditorText(false));

            // As the main window's close does: the preview goes as soon as the page shows its
            // dialog, from whatever loop runs then.
            bool modalSeen = false;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (!preview)
                    return;
                modalSeen = modalSeen || QApplication::activeModalWidget();
                if (modalSeen || !NoticeTitle(*preview).isEmpty()) {
                    s.WorkSpace().SetActiveWebPreview(nullptr);
                    preview->deleteLater();
                    poll.stop();
                }
            });
            poll.start(5);
            EXPECT_TRUE(WaitFor([&] { return preview.isNull(); }));
            EXPECT_FALSE(modalSeen);
        }
    }
}
