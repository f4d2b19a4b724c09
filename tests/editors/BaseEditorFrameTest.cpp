#include "editors/BaseEditorFrame.h"

#include "editors/ZoCodeEditor.h"
#include "foundation/VaAppEvents.h"
#include "foundation/VaEventBus.h"
#include "foundation/ZoFileUtils.h"
#include "interfaces/IEditorContentService.h"
#include "support/EventLoopTestHelpers.h"
#include "support/MouseTestHelpers.h"
#include "support/RecordingContentService.h"
#include "toolkit/MsgPaneFrame.h"
#include "toolkit/ZoHtmlLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

namespace {

QByteArray ReadBytes(const QString& aFile)
{
    QFile file(aFile);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

void WriteBytes(const QString& aFile, const QByteArray& aBytes)
{
    QFile file(aFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(aBytes), aBytes.size());
}

QString Fixture(const QString& aName)
{
    return QStringLiteral(VANTLE_FIXTURES_DIR "/charsets/") + aName;
}

// The barrier before asserting that no (more) notice of an outside change came: the
// notices of a write are queued before the write returns, and this runs the event loop
// until the frame has read and handled all of them.
bool OutsideChangesSettle(const TfraBaseEditor& aFrame)
{
    return WaitUntil([&] { return aFrame.OutsideChangesSettled(); }, 5000);
}

TEditorServices PublishingTo(IEditorContentService& aService)
{
    TEditorServices services;
    services.ContentService = [&aService] { return &aService; };
    return services;
}

// Answers the frame's questions without a user.
class TTestEditorFrame final : public TfraBaseEditor
{
public:
    explicit TTestEditorFrame(const QString& aFileName = QStringLiteral("Untitled-1.txt"),
                              TEditorServices aServices = {})
        : TfraBaseEditor(nullptr, nullptr, aFileName, Answering(std::move(aServices), *this))
    {
        connect(this, &TfraBaseEditor::FileChangedOutside, this, [this] { ++OutsideNotices; });
    }

    bool AnswerUtf8 = true;
    int Utf8Questions = 0;
    QString LastQuestion;
    QStringList Refusals;
    QStringList SaveAsOffers;
    int OutsideNotices = 0;

private:
    static TEditorServices Answering(TEditorServices aServices, TTestEditorFrame& aFrame)
    {
        aServices.Dialogs.AskSaveAsUtf8 = [&aFrame](const QString& aQuestion) {
            ++aFrame.Utf8Questions;
            aFrame.LastQuestion = aQuestion;
            return aFrame.AnswerUtf8;
        };
        aServices.Dialogs.ShowSaveRefused = [&aFrame](const QString& aMessage) {
            aFrame.Refusals << aMessage;
        };
        aServices.Dialogs.OfferSaveAs = [&aFrame](const QString& aMessage) {
            aFrame.SaveAsOffers << aMessage;
            return false;
        };
        return aServices;
    }
};

class BaseEditorFrameTest : public ::testing::Test
{
protected:
    QTemporaryDir FDir;

    QString Path(const QString& aName) const { return FDir.filePath(aName); }

    // A copy of the fixture in the temporary folder, so that saving may overwrite it.
    QString CopyFixture(const QString& aName)
    {
        const QString copy = Path(aName);
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(Fixture(aName), copy));
        QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return copy;
    }
};

} // namespace

// Reading a file and saving it without an edit must reproduce it byte for byte: mark,
// line ends, missing final line end, and bytes the charset does not define.
TEST_F(BaseEditorFrameTest, UneditedSaveReproducesEveryFixture)
{
    const QStringList fixtures =
        QDir(QStringLiteral(VANTLE_FIXTURES_DIR "/charsets"))
            .entryList({QStringLiteral("*.txt"), QStringLiteral("*.html"), QStringLiteral("*.bin")},
                       QDir::Files, QDir::Name);
    ASSERT_GE(fixtures.size(), 14);
    for (const QString& name : fixtures) {
        SCOPED_TRACE(name.toStdString());
        const QString file = CopyFixture(name);
        TTestEditorFrame frame;
        ASSERT_TRUE(frame.LoadFromFile(file, false, false, false));
        EXPECT_FALSE(frame.GetIsModified());
        EXPECT_TRUE(frame.Save(true));
        EXPECT_EQ(ReadBytes(file), ReadBytes(Fixture(name)));
        EXPECT_EQ(frame.Utf8Questions, 0);
    }
}

// What an edit does to the encoding a file is written in.
TEST_F(BaseEditorFrameTest, EditedTextIsSavedInTheReadEncodingOrAsUtf8)
{
    struct TCase
    {
        const char* Fixture;
        const char* Typed; // inserted at the start of the text
        bool AnswerUtf8;
        bool Saved; // SaveToFile's result
        int Questions;
        const char* Charset; // the file's encoding afterwards
    };
    const TCase cases[] = {
        // ASCII turns into UTF-8 without a question: the old bytes stay what they were.
        {"ascii.txt", "é", true, true, 0, "UTF-8"},
        {"ascii.txt", "x", true, true, 0, "ASCII"},
        {"windows-1252.txt", "é", true, true, 0, "WINDOWS-1252"},
        // Russian code page has no é: the user is asked, and may decline.
        {"windows-1251.txt", "é", true, true, 1, "UTF-8"},
        {"windows-1251.txt", "é", false, false, 1, "WINDOWS-1251"},
        // The question names the first character that does not fit (€ does in 1251).
        {"windows-1251.txt", "€é😀", false, false, 1, "WINDOWS-1251"},
        {"utf16le-bom.txt", "é😀", true, true, 0, "UTF-16LE"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Fixture) + " + " + c.Typed);
        const QString file = CopyFixture(QString::fromLatin1(c.Fixture));
        const QByteArray before = ReadBytes(file);
        TTestEditorFrame frame;
        frame.AnswerUtf8 = c.AnswerUtf8;
        ASSERT_TRUE(frame.LoadFromFile(file, false, false, false));
        const QString text = QString::fromUtf8(c.Typed) + frame.GetEditorText(false);
        frame.Editor()->SetText(text);
        ASSERT_TRUE(frame.GetIsModified());

        EXPECT_EQ(frame.SaveToFile(file), c.Saved);
        EXPECT_EQ(frame.Utf8Questions, c.Questions);
        if (c.Questions > 0) {
            EXPECT_TRUE(frame.LastQuestion.contains(QStringLiteral("U+00E9")));
            EXPECT_TRUE(frame.LastQuestion.contains(
                QStringLiteral("position %1")
                    .arg(QString::fromUtf8(c.Typed).toUcs4().indexOf(U'é') + 1)));
        }
        EXPECT_EQ(frame.GetFileOriginalEncoding().Name, QString::fromLatin1(c.Charset));
        if (!c.Saved) {
            EXPECT_EQ(ReadBytes(file), before);
            EXPECT_TRUE(frame.GetIsModified());
            continue;
        }
        EXPECT_FALSE(frame.GetIsModified());
        const TZoDecodedText reread = DecodeText(ReadBytes(file));
        EXPECT_EQ(reread.Text, text);
        EXPECT_EQ(reread.Charset.Name, QString::fromLatin1(c.Charset));
        EXPECT_EQ(ReadBytes(file), EncodeText(text, frame.GetFileOriginalEncoding()).Bytes);
    }
}

// The text goes to disk as it stands: mixed line ends stay mixed, no final line end is added.
TEST_F(BaseEditorFrameTest, SaveWritesTheTextExactly)
{
    const QString file = Path(QStringLiteral("mixed.txt"));
    QObject listener;
    QStringList saved;
    TVaEventBus::Default().Subscribe<TEventCodeEditorSavedToFile>(
        &listener, [&](const TEventCodeEditorSavedToFile& aEvent) { saved << aEvent.FilePath(); });
    TTestEditorFrame frame(file);
    frame.Editor()->SetText(QStringLiteral("a\r\nb\nc\rlast"));
    EXPECT_TRUE(frame.SaveToFile(file));
    EXPECT_EQ(ReadBytes(file), QByteArray("a\r\nb\nc\rlast"));
    EXPECT_TRUE(WaitUntil([&] { return !saved.isEmpty(); }, 2000));
    EXPECT_EQ(saved, QStringList{file});
}

// A write that cannot happen leaves the file, the name, the modified flag and the undo
// history as they were.
TEST_F(BaseEditorFrameTest, FailedWriteChangesNothing)
{
    WriteBytes(Path(QStringLiteral("regular")), "not a folder");
    QDir().mkdir(Path(QStringLiteral("folder")));
    const QString targets[] = {Path(QStringLiteral("regular/below.txt")),
                               Path(QStringLiteral("folder"))};
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        const QString file = CopyFixture(QStringLiteral("utf8.html"));
        TTestEditorFrame frame;
        ASSERT_TRUE(frame.LoadFromFile(file, false, false, false));
        frame.Editor()->SetText(QStringLiteral("edited"));
        ASSERT_TRUE(frame.Editor()->CanUndo());

        EXPECT_THROW(frame.SaveToFile(target), EZoFileError);
        EXPECT_EQ(frame.GetFileName(), file);
        EXPECT_TRUE(frame.GetIsModified());
        EXPECT_TRUE(frame.Editor()->CanUndo());
        EXPECT_EQ(frame.GetEditorText(false), QStringLiteral("edited"));
        EXPECT_EQ(ReadBytes(file), ReadBytes(Fixture(QStringLiteral("utf8.html"))));
    }
}

// A save that cannot write raises nothing: the user hears which file and why and is offered
// another name, and the editor keeps its text, name, modified flag and undo history.
enum class TUnwritable
{
    FileNowAFolder,
    ReadOnlyFolder,
    ReadOnlyFile
};

static void ExpectFailedSaveOffersAnotherName(const QString& aFolder, TUnwritable aWay,
                                              const char* aReason)
{
    ASSERT_TRUE(QDir().mkpath(aFolder));
    const QString file = aFolder + QStringLiteral("/page.html");
    WriteBytes(file, "<p>old</p>");
    TTestEditorFrame frame;
    ASSERT_TRUE(frame.LoadFromFile(file, false, false, false));
    frame.Editor()->SetText(QStringLiteral("<p>café € 😀</p>"));
    ASSERT_TRUE(frame.Editor()->CanUndo());

    switch (aWay) {
    case TUnwritable::FileNowAFolder:
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QDir().mkdir(file));
        break;
    case TUnwritable::ReadOnlyFolder:
        ASSERT_TRUE(QFile::setPermissions(aFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        break;
    case TUnwritable::ReadOnlyFile:
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
        break;
    }
    bool saved = true;
    EXPECT_NO_THROW(saved = frame.Save(false));
    QFile::setPermissions(aFolder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(saved);
    ASSERT_EQ(frame.SaveAsOffers.size(), 1);
    const QString message = frame.SaveAsOffers.constFirst();
    EXPECT_TRUE(message.contains(file)) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String(aReason))) << message.toStdString();
    EXPECT_EQ(frame.GetFileName(), file);
    EXPECT_TRUE(frame.GetIsModified());
    EXPECT_TRUE(frame.Editor()->CanUndo());
    EXPECT_EQ(frame.GetEditorText(false), QStringLiteral("<p>café € 😀</p>"));
}

TEST_F(BaseEditorFrameTest, SaveOverAFileNowAFolderTellsTheUserAndOffersAnotherName)
{
    ExpectFailedSaveOffersAnotherName(Path(QStringLiteral("site")), TUnwritable::FileNowAFolder,
                                      "directory");
}

TEST_F(BaseEditorFrameTest, SaveWithoutWritePermissionTellsTheUserAndOffersAnotherName)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes files and folders whatever their permissions say";
    {
        SCOPED_TRACE("read-only folder");
        ExpectFailedSaveOffersAnotherName(Path(QStringLiteral("folder")),
                                          TUnwritable::ReadOnlyFolder, "ermission");
    }
    {
        SCOPED_TRACE("read-only file");
        ExpectFailedSaveOffersAnotherName(Path(QStringLiteral("file")), TUnwritable::ReadOnlyFile,
                                          "writable");
    }
}

// Saving through a symlink writes its target, keeps the link, and keeps the permissions.
TEST_F(BaseEditorFrameTest, SaveFollowsSymlinksAndKeepsPermissions)
{
    const QString target = CopyFixture(QStringLiteral("ascii.txt"));
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(target, mode));
    const QString link = Path(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(target, link));

    TTestEditorFrame frame;
    ASSERT_TRUE(frame.LoadFromFile(link, false, false, false));
    frame.Editor()->SetText(QStringLiteral("new"));
    EXPECT_TRUE(frame.SaveToFile(link));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(target), QByteArray("new"));
    // The "User" flags depend on who runs the test; owner, group and others do not.
    const auto ownerGroupOthers = QFileDevice::Permissions(0x7000 | 0x0077);
    EXPECT_EQ(QFile::permissions(target) & ownerGroupOthers, mode & ownerGroupOthers);
}

// Saving under the name of a file another tab holds would let the two overwrite each other.
TEST_F(BaseEditorFrameTest, SaveAsOntoAFileOpenInAnotherTabIsRefused)
{
    TRecordingContentService service;
    const QString mine = CopyFixture(QStringLiteral("utf8.html"));
    const QString theirs = CopyFixture(QStringLiteral("ascii.txt"));
    TTestEditorFrame other(QStringLiteral("Untitled-1.txt"), PublishingTo(service));
    ASSERT_TRUE(other.LoadFromFile(theirs, false, false, false));

    TTestEditorFrame frame(QStringLiteral("Untitled-1.txt"), PublishingTo(service));
    ASSERT_TRUE(frame.LoadFromFile(mine, false, false, false));
    frame.Editor()->SetText(QStringLiteral("mine"));
    EXPECT_FALSE(frame.SaveToFile(theirs));
    EXPECT_EQ(frame.Refusals.size(), 1);
    EXPECT_EQ(ReadBytes(theirs), ReadBytes(Fixture(QStringLiteral("ascii.txt"))));
    EXPECT_EQ(frame.GetFileName(), mine);
    // Its own file is no other tab's business.
    EXPECT_TRUE(frame.SaveToFile(mine));
    other.Close();
    frame.Close();
}

// Each frame publishes under an id of its own and takes everything back when it closes.
TEST_F(BaseEditorFrameTest, PublishesOnLoadAndUnregistersOnClose)
{
    TRecordingContentService service;
    const QString file = CopyFixture(QStringLiteral("utf8.html"));
    TTestEditorFrame first(QStringLiteral("Untitled-1.txt"), PublishingTo(service));
    TTestEditorFrame second(QStringLiteral("Untitled-1.txt"), PublishingTo(service));
    EXPECT_NE(first.EditorId(), second.EditorId());
    ASSERT_TRUE(first.LoadFromFile(file, false, false, false));
    ASSERT_TRUE(second.LoadFromFile(CopyFixture(QStringLiteral("ascii.txt")), false, false, false));
    ASSERT_EQ(service.Count(), 2);
    EXPECT_EQ(service.GetEditorTextContentById(first.EditorId(), false), first.GetEditorText(false));
    EXPECT_EQ(service.Entry(first.EditorId()).Path, file);

    // Saved under a new name, the frame is still one entry, under the new name.
    const QString renamed = Path(QStringLiteral("renamed.html"));
    EXPECT_TRUE(first.SaveToFile(renamed));
    EXPECT_EQ(service.Entry(first.EditorId()).Path, renamed);

    EXPECT_TRUE(first.Close());
    EXPECT_TRUE(second.Close());
    EXPECT_EQ(service.Count(), 0);
}

// The file's own saves are no news; every change by another program is news exactly once.
TEST_F(BaseEditorFrameTest, OnlyOutsideChangesRaiseTheNotice)
{
    const QString file = CopyFixture(QStringLiteral("utf8.html"));
    TTestEditorFrame frame;
    ASSERT_TRUE(frame.LoadFromFile(file, false, false, false));
    ASSERT_TRUE(OutsideChangesSettle(frame));

    for (int i = 0; i < 3; ++i) {
        frame.Editor()->SetText(QStringLiteral("own save %1").arg(i));
        ASSERT_TRUE(frame.Save(false));
    }
    ASSERT_TRUE(OutsideChangesSettle(frame));
    EXPECT_EQ(frame.OutsideNotices, 0);
    EXPECT_FALSE(frame.IsReloadNoticeShowing());

    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        WriteBytes(file, QByteArray("outside ") + QByteArray::number(i));
        EXPECT_TRUE(WaitUntil([&] { return frame.OutsideNotices >= i; }, 5000));
        ASSERT_TRUE(OutsideChangesSettle(frame));
        EXPECT_EQ(frame.OutsideNotices, i);
        EXPECT_TRUE(frame.IsReloadNoticeShowing());
    }
    // Still one pane for two changes.
    EXPECT_EQ(frame.findChildren<TfraMsgPane*>().size(), 1);

    // An own save after outside changes is still no news.
    ASSERT_TRUE(frame.Save(true));
    ASSERT_TRUE(OutsideChangesSettle(frame));
    EXPECT_EQ(frame.OutsideNotices, 2);
}

// The reload notice is a message pane: "X" closes and forgets it, so the next outside change
// shows a new one, and a click on its message reloads the file and closes it.
TEST_F(BaseEditorFrameTest, ReloadNoticeIsForgottenOnCloseAndReloadsOnItsMessage)
{
    const QString file = CopyFixture(QStringLiteral("utf8.html"));
    TTestEditorFrame frame;
    frame.resize(600, 400);
    frame.show();
    ASSERT_TRUE(frame.LoadFromFile(file, false, false, false));
    ASSERT_TRUE(OutsideChangesSettle(frame));
    const auto openPane = [&]() -> QPointer<TfraMsgPane> {
        QPointer<TfraMsgPane> pane;
        EXPECT_TRUE(WaitUntil([&] {
            pane = frame.findChild<TfraMsgPane*>();
            return pane && pane->height() == TfraMsgPane::PaneHeight;
        }, 5000));
        return pane;
    };

    WriteBytes(file, "outside 1");
    QPointer<TfraMsgPane> pane = openPane();
    ASSERT_FALSE(pane.isNull());
    EXPECT_TRUE(frame.IsReloadNoticeShowing());
    Click(pane->CloseLabel());
    EXPECT_FALSE(frame.IsReloadNoticeShowing());
    EXPECT_TRUE(WaitUntil([&] { return pane.isNull(); }));

    WriteBytes(file, "outside 2");
    pane = openPane();
    ASSERT_FALSE(pane.isNull());
    Click(pane->MsgLabel());
    EXPECT_TRUE(WaitUntil([&] { return frame.GetEditorText(false) == QStringLiteral("outside 2"); }));
    EXPECT_FALSE(frame.IsReloadNoticeShowing());
    EXPECT_TRUE(WaitUntil([&] { return pane.isNull(); }));
}

// Another program renames the file, deletes it, or saves by moving the old file aside: the
// editor follows a rename, keeps a deleted file's text as unsaved, and stays on a file that
// was put back in place.
TEST_F(BaseEditorFrameTest, RenamesAndDeletesByOtherProgramsLeaveNoEditorOnAGonePath)
{
    const QString file = CopyFixture(QStringLiteral("utf8.html"));
    TTestEditorFrame frame;
    ASSERT_TRUE(frame.LoadFromFile(file, false, false, false));
    ASSERT_TRUE(OutsideChangesSettle(frame));

    const QString renamed = Path(QStringLiteral("renamed.html"));
    ASSERT_TRUE(QFile::rename(file, renamed));
    EXPECT_TRUE(WaitUntil([&] { return frame.GetFileName() == renamed; }, 5000));
    EXPECT_FALSE(frame.GetIsModified());

    // Moved aside and replaced at once, as editors that keep a backup save: the same file.
    ASSERT_TRUE(QFile::rename(renamed, renamed + QLatin1Char('~')));
    WriteBytes(renamed, "<p>new</p>");
    EXPECT_TRUE(WaitUntil([&] { return frame.IsReloadNoticeShowing(); }, 5000));
    // The move aside waits out its settling time before it may count as a rename.
    ASSERT_TRUE(OutsideChangesSettle(frame));
    EXPECT_EQ(frame.GetFileName(), renamed);
    EXPECT_FALSE(frame.GetIsModified());

    ASSERT_TRUE(QFile::remove(renamed));
    EXPECT_TRUE(WaitUntil([&] { return frame.GetIsModified(); }, 5000));
    EXPECT_EQ(frame.GetFileName(), renamed);
    // Saving puts the file back and the text is saved again.
    ASSERT_TRUE(frame.Save(false));
    EXPECT_TRUE(QFileInfo::exists(renamed));
    EXPECT_FALSE(frame.GetIsModified());
}

// The bytes the opener already read are the file's text: the file is not read again, and
// they load exactly as the file's own would, encoding and line ends included.
TEST_F(BaseEditorFrameTest, LoadingFromBytesAlreadyReadDoesNotReadTheFileAgain)
{
    const QString file = CopyFixture(QStringLiteral("utf8.html"));
    const QByteArray bytes =
        "\xEF\xBB\xBF" "first \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\nsecond\r\n";
    TTestEditorFrame frame;
    ASSERT_TRUE(frame.LoadFromFileBytes(file, bytes, /*aReadOnly*/ false,
                                        /*aStartParserThreadAndWait*/ false));
    EXPECT_EQ(frame.GetEditorText(false), QString::fromUtf8("first é€😀\r\nsecond\r\n"));
    EXPECT_EQ(frame.GetFileName(), file);
    EXPECT_FALSE(frame.GetIsModified());
    // Saving an unedited text writes the bytes it was given back, mark included.
    ASSERT_TRUE(frame.Save(true));
    EXPECT_EQ(ReadBytes(file), bytes);
    // A file that is not there loads nothing, whatever bytes come with it.
    EXPECT_FALSE(frame.LoadFromFileBytes(Path(QStringLiteral("gone.html")), bytes, false, false));
    EXPECT_EQ(frame.GetFileName(), file);
}

// Saving a downloaded page remembers where it went; a local file saved under another name
// keeps its path as its address.
TEST_F(BaseEditorFrameTest, SavingADownloadedPageIsRemembered)
{
    QStringList mapped;
    TEditorServices services;
    services.RememberUrlFile = [&](const QString& aUrl, const QString& aFile) {
        mapped << aUrl + QStringLiteral(" -> ") + aFile;
    };
    {
        const QString file = CopyFixture(QStringLiteral("utf8.html"));
        TTestEditorFrame local(QStringLiteral("Untitled-1.txt"), services);
        ASSERT_TRUE(local.LoadFromFile(file, false, false, false));
        ASSERT_TRUE(local.SaveToFile(Path(QStringLiteral("copy.html"))));
        EXPECT_TRUE(mapped.isEmpty()); // a local file's address is its path
        EXPECT_EQ(local.GetRemoteUrl(), Path(QStringLiteral("copy.html")));

        TTestEditorFrame page(QStringLiteral("Untitled-1.txt"), services);
        page.SetRemoteUrl(QStringLiteral("https://example.org/a.html"));
        page.Editor()->SetText(QStringLiteral("<p>downloaded</p>"));
        ASSERT_TRUE(page.SaveToFile(Path(QStringLiteral("a.html"))));
        EXPECT_EQ(mapped, QStringList{QStringLiteral("https://example.org/a.html -> ") +
                                      Path(QStringLiteral("a.html"))});
        EXPECT_EQ(page.GetRemoteUrl(), QStringLiteral("https://example.org/a.html"));
    }
}

TEST_F(BaseEditorFrameTest, ClosingWithUnsavedChangesAsksAndCancelKeepsTheEditor)
{
    TTestEditorFrame frame;
    frame.Editor()->SetText(QStringLiteral("draft"));
    QString question;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            question = box->text();
            box->button(QMessageBox::Cancel)->click();
        }
    });
    EXPECT_FALSE(frame.QueryClose());
    EXPECT_EQ(question, QStringLiteral("Filename: Untitled-1.txt\r\n\r\nFile is modified, do you "
                                       "want to save it?\r\n\r\nNOTE: This is a new, unsaved file!"));
    EXPECT_EQ(frame.GetEditorText(false), QStringLiteral("draft"));
}

// A missing file or a folder loads nothing and leaves the editor as it was; an empty file
// is loaded as the empty text it is.
TEST_F(BaseEditorFrameTest, MissingFilesKeepTheTextAndEmptiedFilesReadAsEmpty)
{
    const QString file = CopyFixture(QStringLiteral("windows-1251.txt"));
    TTestEditorFrame frame;
    ASSERT_TRUE(frame.LoadFromFile(file, false, false, false));
    const QString text = frame.GetEditorText(false);
    ASSERT_FALSE(text.isEmpty());

    EXPECT_FALSE(frame.LoadFromFile(Path(QStringLiteral("missing.txt")), false, false, false));
    EXPECT_FALSE(frame.LoadFromFile(FDir.path(), false, false, false));
    EXPECT_EQ(frame.GetFileName(), file);
    EXPECT_EQ(frame.GetEditorText(false), text);

    // A file emptied by another program reloads as empty, in the encoding it had.
    WriteBytes(file, QByteArray());
    EXPECT_TRUE(frame.LoadFromFile(file, false, false, false));
    EXPECT_EQ(frame.GetEditorText(false), QString());
    EXPECT_EQ(frame.GetFileOriginalEncoding().Name, QStringLiteral("WINDOWS-1251"));
    EXPECT_FALSE(frame.GetIsModified());
}

// Line breaks typed later use the line end the file mostly has.
TEST_F(BaseEditorFrameTest, LoadingAdoptsTheDominantLineEnd)
{
    struct TCase
    {
        QByteArray Bytes;
        QByteArray Expected;
    };
    const TCase cases[] = {
        {"a\r\nb\r\nc\n", "a\r\nb\r\nc\n\r\n"},
        {"a\nb\nc\r\n", "a\nb\nc\r\n\n"},
    };
    const QString file = Path(QStringLiteral("ends.txt"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Bytes.toStdString());
        WriteBytes(file, c.Bytes);
        TTestEditorFrame frame;
        ASSERT_TRUE(frame.LoadFromFile(file, false, false, false));
        frame.Editor()->SetSel_CharPos(frame.GetEditorText(false).size(), frame.GetEditorText(false).size(),
                                       false);
        frame.Editor()->Call(QsciScintillaBase::SCI_NEWLINE);
        EXPECT_TRUE(frame.SaveToFile(file));
        EXPECT_EQ(ReadBytes(file), c.Expected);
    }
}

// A file opened through a symlink into another folder still notices changes of its target.
TEST_F(BaseEditorFrameTest, OutsideChangesOfASymlinkTargetRaiseTheNotice)
{
    ASSERT_TRUE(QDir().mkdir(Path(QStringLiteral("elsewhere"))));
    const QString target = Path(QStringLiteral("elsewhere/page.html"));
    WriteBytes(target, "<p>one</p>");
    const QString link = Path(QStringLiteral("page-link.html"));
    ASSERT_TRUE(QFile::link(target, link));

    TTestEditorFrame frame;
    ASSERT_TRUE(frame.LoadFromFile(link, false, false, false));
    ASSERT_TRUE(OutsideChangesSettle(frame));
    frame.Editor()->SetText(QStringLiteral("<p>own</p>"));
    ASSERT_TRUE(frame.Save(false));
    ASSERT_TRUE(OutsideChangesSettle(frame));
    EXPECT_EQ(frame.OutsideNotices, 0);

    WriteBytes(target, "<p>outside</p>");
    EXPECT_TRUE(WaitUntil([&] { return frame.OutsideNotices >= 1; }, 5000));
    ASSERT_TRUE(OutsideChangesSettle(frame));
    EXPECT_EQ(frame.OutsideNotices, 1);
}

// A text too large to parse opens unwrapped (wrapping it would keep the UI thread busy for
// seconds); a smaller one opens wrapped. Once open, wrapping is the user's: a reload of the
// large file keeps it on when the user turned it on.
TEST_F(BaseEditorFrameTest, OnlyATextTooLargeToParseOpensUnwrappedAndAReloadKeepsTheUsersChoice)
{
    const QByteArray line = QByteArrayLiteral("<p>a line of the page, long enough to wrap</p>\n");
    QByteArray large;
    while (large.size() < 2 * 1024 * 1024)
        large += line;
    const QString largeFile = Path(QStringLiteral("large.html"));
    const QString smallFile = Path(QStringLiteral("small.html"));
    WriteBytes(largeFile, large);
    WriteBytes(smallFile, line.repeated(1000));
    ASSERT_FALSE(TfraBaseEditor::CheckSourceSize(large.size()));

    TTestEditorFrame small;
    ASSERT_TRUE(small.LoadFromFile(smallFile, false, false, false));
    EXPECT_TRUE(small.IsLineWrappingOn());

    TTestEditorFrame frame;
    ASSERT_TRUE(frame.LoadFromFile(largeFile, false, false, false));
    EXPECT_FALSE(frame.IsLineWrappingOn());
    EXPECT_EQ(frame.GetEditorText(false).toUtf8(), large);
    EXPECT_TRUE(frame.ToggleWordWrapping());
    ASSERT_TRUE(frame.LoadFromFile(largeFile, false, false, false));
    EXPECT_TRUE(frame.IsLineWrappingOn());
}
