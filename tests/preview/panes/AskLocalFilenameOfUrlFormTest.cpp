/*
 * Drives the dialog for a remote style sheet or script against a scripted HTTP server, a recording
 * workspace and a settings store in a temporary folder. Each dialog is built by the fixture for
 * one server path; where a download or lookup matters it is shown, and the event loop runs until
 * the awaited state is reached. Outcomes are then read from the workspace's records, the collected
 * error texts and the dialog's own result and opened editor. The last test works on the stored
 * pairs of URL and local file without a dialog.
 */
#include "preview/AskLocalFilenameOfUrlForm.h"

#include "browser/FakeWorkSpace.h"
#include "foundation/MyAppSettings.h"
#include "foundation/ProcQueue.h"
#include "preview/RemoteFileDownload.h"
#include "preview/ScriptedHttpServer.h"
#include "preview/WebPreviewHelper.h"
#include "support/EventLoopTestHelpers.h"
#include "support/NullCodeEditor.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Answers the file name it was built with, so that an open file can be told from another by name.
class TNamedEditor final : public TNullCodeEditor
{
public:
    explicit TNamedEditor(const QString& aFileName)
        : TNullCodeEditor(nullptr, nullptr, aFileName), FName(aFileName)
    {}
    QString GetFileName() const override { return FName; }

private:
    QString FName;
};

// Records requests to create or open a file instead of touching the disk, and returns a real
// editor object each time, so that the dialog has something to report as opened.
class TRecordingWorkspace final : public TFakeWorkSpace
{
public:
    // The CreateNewFile arguments that tests compare; the two unnamed parameters are not kept.
    struct TNewFile
    {
        TZoLangType Lang;
        QString Content;
        QString SavePath;
        QString RemoteUrl;
        bool SaveImmediately;
    };
    std::vector<TNewFile> NewFiles;
    QStringList Opened;
    // Owns the editors; callers get plain pointers. Holding each through a unique_ptr keeps its
    // address fixed when the vector grows, so earlier pointers stay valid as long as the workspace
    // does.
    std::vector<std::unique_ptr<TNamedEditor>> Editors;

    ICodeEditor* CreateNewFile(TZoLangType aLangType, const QString& aFileContent, const QString&,
                               const QString& aSavePath, const QString& aRemoteUrl,
                               bool aSaveImmediately, bool) override
    {
        // The braces fill TNewFile by position. Three neighbouring fields are QString, so a
        // swapped order would still compile and put the path where the content belongs.
        NewFiles.push_back({aLangType, aFileContent, aSavePath, aRemoteUrl, aSaveImmediately});
        return MakeEditor(aSavePath);
    }
    IGenericEditor* OpenFile(const QString& aFileName, bool, bool) override
    {
        // Every call is recorded, even for a name opened before, so the length of Opened shows
        // whether an open editor was reused.
        Opened << aFileName;
        return MakeEditor(aFileName);
    }

private:
    TNamedEditor* MakeEditor(const QString& aFileName)
    {
        Editors.push_back(std::make_unique<TNamedEditor>(aFileName));
        // Tells the base workspace about the new editor. The second dialog of the local copy test
        // must find the file already open and not ask for OpenFile again.
        AddCodeEditor(Editors.back().get());
        return Editors.back().get();
    }
};

class AskLocalFilenameOfUrlForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // Each test gets a store of its own, so a pair remembered by one cannot be proposed in
        // another.
        FSettings = std::make_unique<TMyAppSettings>(FDir.filePath(QStringLiteral("s.db")));
        FHelper = std::make_unique<TWebPreviewHelper>(*FSettings);
        FServer.Ok("/css/site.css", "text/css; charset=utf-8", "a { color: red }");
        // The stall flag holds the request open, which lets the closing test act while the
        // download is certainly still running.
        FServer.On("/stall.css", {{}, {}, /*Stall*/ true});
    }

    // Returns the dialog not yet shown, so a test can still replace its callbacks or ask it things
    // that need no download.
    std::unique_ptr<TfrmAskLocalFilenameOfUrl> Dialog(const QString& aPath,
                                                      const QString& aType = QStringLiteral("css"))
    {
        auto dialog = std::make_unique<TfrmAskLocalFilenameOfUrl>(FWorkspace, *FHelper);
        TExternalFileInfo file;
        file.FullUrl = FServer.Url(aPath);
        file.ContentType = aType;
        dialog->SetFileInfo(file);
        dialog->CssRule = QStringLiteral(".btn");
        // The callback captures the fixture, so a dialog must not outlive it; the tests keep
        // theirs in local variables.
        dialog->ShowError = [this](const QString& aText) { FErrors << aText; };
        return dialog;
    }

    // The content is never compared. The file only has to exist, because the dialog refuses a name
    // with no file behind it.
    QString LocalFile(const QString& aName)
    {
        const QString path = FDir.filePath(aName);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("b { }");
        return path;
    }

    // The order matters on destruction, which runs backwards: the helper goes before the settings
    // it was built on, and the settings before the folder that holds their database.
    QTemporaryDir FDir;
    std::unique_ptr<TMyAppSettings> FSettings;
    std::unique_ptr<TWebPreviewHelper> FHelper;
    TScriptedHttpServer FServer;
    TRecordingWorkspace FWorkspace;
    QStringList FErrors;
};

TEST_F(AskLocalFilenameOfUrlForm, OpensTheDownloadInANewUnsavedEditor)
{
    auto dialog = Dialog(QStringLiteral("/css/site.css?v=2"));
    dialog->show();
    auto* title = dialog->findChild<QLabel*>(QStringLiteral("lblTitle"));
    EXPECT_EQ(title->text(),
              QStringLiteral("You are trying to locate a CSS style defined in remote file:"));
    auto* open = dialog->findChild<QPushButton*>(QStringLiteral("btnOpenRemoteFile"));
    // The button stays hidden until the download can be opened, so its appearance is the signal to
    // wait for.
    ASSERT_TRUE(WaitUntil([&] { return !open->isHidden(); }));
    open->click();

    // An assertion that ends the test here, since indexing an empty vector on the next line would
    // be undefined.
    ASSERT_EQ(FWorkspace.NewFiles.size(), 1u);
    const auto& created = FWorkspace.NewFiles[0];
    EXPECT_EQ(created.Lang, ltCss);
    EXPECT_EQ(created.Content, QStringLiteral("a { color: red }"));
    // The proposed name is the last part of the URL's path, without folder or query, while the
    // full address with ?v=2 is kept as RemoteUrl.
    EXPECT_EQ(created.SavePath, QStringLiteral("site.css"));
    EXPECT_EQ(created.RemoteUrl, FServer.Url(QStringLiteral("/css/site.css?v=2")));
    EXPECT_FALSE(created.SaveImmediately);
    EXPECT_EQ(dialog->OpenedCodeEditor(), FWorkspace.Editors.back().get());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(FErrors.isEmpty());
}

TEST_F(AskLocalFilenameOfUrlForm, AFailedDownloadIsShownInTheDialog)
{
    auto dialog = Dialog(QStringLiteral("/missing.css"));
    dialog->show();
    auto* status = dialog->findChild<QLabel*>(QStringLiteral("lblDownloading"));
    // Waits for the download to end, not to succeed: the server has no entry for this path, and
    // the status must carry its 404.
    ASSERT_TRUE(WaitUntil([&] { return !dialog->Download().IsRunning(); }));
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Downloaded failed!")));
    EXPECT_TRUE(status->text().contains(QStringLiteral("404")));
    // Opening after a failure reports the error and leaves the dialog without an editor.
    dialog->OpenDownload();
    EXPECT_EQ(FErrors, QStringList{QStringLiteral("The file downloaded failed!")});
    EXPECT_EQ(dialog->OpenedCodeEditor(), nullptr);
}

TEST_F(AskLocalFilenameOfUrlForm, ClosingMidDownloadAbortsItAndOpensNothing)
{
    auto dialog = Dialog(QStringLiteral("/stall.css"));
    dialog->show();
    // Once the server has counted the request, the download is under way and cannot finish by
    // itself.
    ASSERT_TRUE(WaitUntil([&] { return FServer.Requests() == 1; }));
    dialog->OpenDownload();
    EXPECT_EQ(FErrors, QStringList{QStringLiteral("Stil downloading remote file...")});
    dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    // The dialog's side stops at once and is checked without waiting. The server notices the
    // closed connection only when the event loop runs, hence the wait that follows.
    EXPECT_FALSE(dialog->Download().IsRunning());
    EXPECT_TRUE(WaitUntil([&] { return FServer.Disconnects() == 1; }));
    EXPECT_EQ(dialog->OpenedCodeEditor(), nullptr);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(AskLocalFilenameOfUrlForm, ALocalCopyIsRememberedAndProposedNextTime)
{
    const QString copy = LocalFile(QStringLiteral("copy.css"));
    {
        // This dialog is gone before the second is built, so what that one proposes can come only
        // from the stored pair.
        auto dialog = Dialog(QStringLiteral("/css/site.css"));
        dialog->show();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("edtFile"));
        auto* openLocal = dialog->findChild<QPushButton*>(QStringLiteral("btnOpenLocalFile"));
        // Lets the queued work finish first; an empty field before that might only mean that the
        // lookup had not answered yet.
        ASSERT_TRUE(WaitUntil([] { return ProcQueue::PendingCount() == 0; }));
        EXPECT_EQ(edit->text(), QString());
        EXPECT_TRUE(openLocal->isHidden());

        // The field is still empty, which gives the first error. Blanks count as no name and keep
        // the button hidden. A name without a file does show the button, as existence is checked
        // only on opening.
        dialog->OpenLocalFile();
        edit->setText(QStringLiteral("   "));
        EXPECT_TRUE(openLocal->isHidden());
        edit->setText(FDir.filePath(QStringLiteral("nope.css")));
        EXPECT_FALSE(openLocal->isHidden());
        dialog->OpenLocalFile();
        EXPECT_EQ(FErrors, (QStringList{QStringLiteral("Please specify the local file name!"),
                                        QStringLiteral("The file [%1] doesn't exist!")
                                            .arg(FDir.filePath(QStringLiteral("nope.css")))}));
        EXPECT_TRUE(FWorkspace.Opened.isEmpty());

        edit->setText(copy);
        openLocal->click();
        EXPECT_EQ(FWorkspace.Opened, QStringList{copy});
        EXPECT_EQ(dialog->OpenedCodeEditor(), FWorkspace.Editors.back().get());
    }
    // Opening the copy is what stored the pair; nothing else in this test saves one.
    EXPECT_EQ(FHelper->GetLocalFilenameByUrl(FServer.Url(QStringLiteral("/css/site.css"))), copy);

    auto again = Dialog(QStringLiteral("/css/site.css"));
    again->show();
    auto* edit = again->findChild<QLineEdit*>(QStringLiteral("edtFile"));
    // The proposal arrives after show() through the event loop, so the field is polled.
    ASSERT_TRUE(WaitUntil([&] { return edit->text() == copy; }));
    EXPECT_EQ(edit->cursorPosition(), copy.size());
    // Already open: the same editor, not a second one.
    again->OpenLocalFile();
    // The one entry is from the first dialog.
    EXPECT_EQ(FWorkspace.Opened.size(), 1);
    EXPECT_EQ(again->OpenedCodeEditor(), FWorkspace.Editors.back().get());
}

TEST_F(AskLocalFilenameOfUrlForm, TheChooserOffersTheFilesType)
{
    // The filter follows from the content type alone, so these dialogs are never shown. Only its
    // beginning is compared, which leaves room for further entries.
    EXPECT_TRUE(Dialog(QStringLiteral("/a.js"), QStringLiteral("js"))
                    ->LocalFileFilter()
                    .startsWith(QStringLiteral("Scripts (*.js)")));
    EXPECT_TRUE(Dialog(QStringLiteral("/a.css"))
                    ->LocalFileFilter()
                    .startsWith(QStringLiteral("Style sheets (*.css)")));
    auto dialog = Dialog(QStringLiteral("/a.js"), QStringLiteral("js"));
    QString asked;
    // Stands in for the file chooser. The path it returns need not exist, because choosing only
    // fills the field.
    dialog->ChooseFile = [&](const QString& aFilter) {
        asked = aFilter;
        return QStringLiteral("/x/y.js");
    };
    dialog->findChild<QPushButton*>(QStringLiteral("btnOpenFile"))->click();
    EXPECT_TRUE(asked.contains(QStringLiteral("*.js")));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("edtFile"))->text(),
              QStringLiteral("/x/y.js"));
}

TEST(WebPreviewHelper, PairsAreAddedReplacedAndDeleted)
{
    QTemporaryDir dir;
    TMyAppSettings settings(dir.filePath(QStringLiteral("s.db")));
    TWebPreviewHelper helper(settings);
    const QString url = QStringLiteral("https://x.test/a.css?v=1");
    EXPECT_EQ(helper.GetLocalFilenameByUrl(url), QString());
    EXPECT_TRUE(helper.SaveURLAndLocalFileMap(url, QStringLiteral("/a/one.css")));
    // A second save for the same URL replaces the first, so one address has one local file.
    EXPECT_TRUE(helper.SaveURLAndLocalFileMap(url, QStringLiteral("/a/two.css")));
    EXPECT_EQ(helper.GetLocalFilenameByUrl(url), QStringLiteral("/a/two.css"));
    // Reads past the helper to pin the stored form: the whole URL, query included, is the key
    // within UrlFilenameMaps. Changing either would orphan pairs already saved.
    EXPECT_EQ(settings.ReadStringValue(url, QStringLiteral("UrlFilenameMaps")),
              QStringLiteral("/a/two.css"));
    EXPECT_TRUE(helper.DeleteURLAndLocalFileMap(url));
    EXPECT_EQ(helper.GetLocalFilenameByUrl(url), QString());
}

} // namespace
