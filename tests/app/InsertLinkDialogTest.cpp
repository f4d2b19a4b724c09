/*
 * Checks the link dialog at two levels, along with the edit control it uses. The conversion and
 * file-picking tests call TdlgInsertLink directly, with PickFile replaced so that no real file
 * chooser opens. The table test goes through ShowInsertLinkDialog, which blocks until the dialog
 * closes, so RunDialog queues the user's action beforehand and hands back the routine's answer.
 */
#include "app/InsertLinkDialog.h"

#include "app/ZoEdit.h"
#include "toolkit/ZoChromeButton.h"

#include "foundation/FileTestHelpers.h"

#include "support/TestText.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs ShowInsertLinkDialog and, once its dialog shows, aAct on it.
bool RunDialog(QString& aUrl, QString& aTarget, const QString& aBase,
               const std::function<void(TdlgInsertLink&)>& aAct)
{
    // Must be queued before the blocking call below. The zero timer fires once the dialog's own
    // event loop runs, and by then the dialog is the active modal widget.
    QTimer::singleShot(0, [aAct] {
        auto* dialog = qobject_cast<TdlgInsertLink*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        aAct(*dialog);
    });
    return ShowInsertLinkDialog(aUrl, aTarget, aBase);
}

void Key(QWidget* aTo, int aKey)
{
    // Delivered directly, so the edit needs no real keyboard focus. A key the edit leaves
    // unaccepted passes on to its parents, as a typed one would.
    QKeyEvent press(QEvent::KeyPress, aKey, Qt::NoModifier);
    QCoreApplication::sendEvent(aTo, &press);
}

} // namespace

TEST(InsertLinkDialogTest, PathsBecomeUrlsAndUrlsDecodeToPaths)
{
    struct TRow
    {
        const char* Path;
        const char* Url;
    };
    // The loop reads each pair in both directions, so only names that survive the round trip
    // belong here. A literal percent sign has to become %25, while é stays readable and an
    // absolute path gains the file scheme.
    const TRow rows[] = {
        {"page.html", "page.html"},
        {"../css/a b.css", "../css/a%20b.css"},
        {"x#1.html", "x%231.html"},
        {"q?.html", "q%3F.html"},
        {"100%.html", "100%25.html"},
        {"é.html", "é.html"},
        {"/abs/my page.html", "file:///abs/my%20page.html"},
    };
    for (const TRow& row : rows) {
        EXPECT_EQ(TdlgInsertLink::PathToUrl(S(row.Path)), S(row.Url)) << row.Path;
        EXPECT_EQ(TdlgInsertLink::UrlToPath(S(row.Url)), S(row.Path)) << row.Url;
    }
    // These work one way only: the fragment or query is cut off because it is no part of the file
    // name, and a web address has no local path at all.
    EXPECT_EQ(TdlgInsertLink::UrlToPath(S("my%20page.html#top")), S("my page.html"));
    EXPECT_EQ(TdlgInsertLink::UrlToPath(S("a.html?x=1")), S("a.html"));
    EXPECT_TRUE(TdlgInsertLink::UrlToPath(S("https://example.com/a.html")).isEmpty());
}

TEST(InsertLinkDialogTest, ChoosingAFileMakesARelativeOrFullUrl)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    WriteTestFile(base + S("/sub/my page.html"));
    WriteTestFile(base + S("/css/a#b.css"));

    TdlgInsertLink dialog;
    QString offeredFile, offeredDir;
    QString pick;
    // aFile goes both ways: it arrives with the file the dialog proposes and leaves with the
    // chosen one. An empty pick plays a user who cancels.
    dialog.PickFile = [&](QString& aFile, const QString& aInitialDir) {
        offeredFile = aFile;
        offeredDir = aInitialDir;
        if (pick.isEmpty())
            return false;
        aFile = pick;
        return true;
    };
    dialog.SetBaseUrl(base);

    // The URL in the box is decoded and resolved against the base to find the file.
    dialog.edtUrl->setText(S("sub/my%20page.html"));
    // The # in this name must come back as %23, or the rest of the name would read as a fragment.
    pick = base + S("/css/a#b.css");
    dialog.btnOpenFileClick();
    EXPECT_EQ(offeredFile, base + S("/sub/my page.html"));
    EXPECT_EQ(offeredDir, base + S("/sub"));
    EXPECT_EQ(dialog.edtUrl->text(), S("css/a%23b.css"));

    // Without a file in the box the base folder is offered; a cancelled pick changes nothing.
    dialog.edtUrl->clear();
    pick.clear();
    dialog.btnOpenFileClick();
    EXPECT_TRUE(offeredFile.isEmpty());
    EXPECT_EQ(offeredDir, base);
    EXPECT_TRUE(dialog.edtUrl->text().isEmpty());

    // No base folder: the full path, as a file URL.
    dialog.SetBaseUrl(QString());
    // The base path starts with a slash, so the expected URL has three slashes after the colon.
    pick = base + S("/sub/my page.html");
    dialog.btnOpenFileClick();
    EXPECT_EQ(dialog.edtUrl->text(), S("file://") + base + S("/sub/my%20page.html"));
}

TEST(InsertLinkDialogTest, ShowRoutineTable)
{
    struct TRow
    {
        const char* Name;
        const char* Target;
        std::function<void(TdlgInsertLink&)> Act;
        bool Result;
        const char* UrlAfter;
        const char* TargetAfter;
    };
    // Act must close the dialog in each row, or ShowInsertLinkDialog would not return.
    const TRow rows[] = {
        {"Enter confirms; _BLANK in capitals ticks the box and comes back in lower case", "_BLANK",
         [](TdlgInsertLink& aDialog) {
             EXPECT_TRUE(aDialog.chkBlankTarget->isChecked());
             Key(aDialog.edtUrl, Qt::Key_Return);
         },
         true, "a.html", "_blank"},
        {"Escape cancels and changes nothing", "_blank",
         [](TdlgInsertLink& aDialog) {
             aDialog.edtUrl->setText(S("changed.html"));
             Key(aDialog.edtUrl, Qt::Key_Escape);
         },
         false, "a.html", "_blank"},
        {"OK with the box unticked gives no target", "_blank",
         [](TdlgInsertLink& aDialog) {
             aDialog.chkBlankTarget->setChecked(false);
             aDialog.edtUrl->setText(S("b.html"));
             aDialog.btnOK->click();
         },
         true, "b.html", ""},
        {"Remove Link answers true with an empty URL", "",
         [](TdlgInsertLink& aDialog) { aDialog.btnRemoveLink->click(); }, true, "", ""},
        {"Cancel", "", [](TdlgInsertLink& aDialog) { aDialog.btnCancel->click(); }, false, "a.html",
         ""},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        QString url = S("a.html");
        QString target = S(row.Target);
        EXPECT_EQ(RunDialog(url, target, QString(), row.Act), row.Result);
        EXPECT_EQ(url, S(row.UrlAfter));
        // After a refusal the target must be exactly what was passed in; TargetAfter counts only
        // for rows that answer true.
        EXPECT_EQ(target, row.Result ? S(row.TargetAfter) : S(row.Target));
    }
}

TEST(InsertLinkDialogTest, TheEditToldOfEveryTextChange)
{
    TZoEdit edit;
    QStringList seen;
    edit.CM_TEXTCHANGED_Handler = [&](QObject* aSender) {
        EXPECT_EQ(aSender, &edit);
        seen.append(edit.text());
    };
    edit.setText(S("a"));
    edit.insert(S("b"));
    edit.clear();
    // setText leaves the cursor at the end, so the insert makes "ab". Clearing counts as a change
    // too and reports the empty text.
    EXPECT_EQ(seen, (QStringList{S("a"), S("ab"), S("")}));
}
