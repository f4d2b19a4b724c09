// The file object on its own, on a bare control: what a load, a save and a close tell the
// frame, in which order, and what they leave untold when they fail.
#include "editors/EditorFile.h"

#include "editors/ZoCodeEditor.h"
#include "foundation/ZoFileUtils.h"
#include "support/EventLoopTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

void WriteBytes(const QString& aFile, const QByteArray& aBytes)
{
    QFile file(aFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(aBytes), aBytes.size());
}

// A frame reduced to its answers: every handler call is written to Calls, with whether
// the file object said it was loading at that moment.
class EditorFileTest : public ::testing::Test
{
protected:
    EditorFileTest()
    {
        FFile = std::make_unique<TEditorFile>(
            FFrame, *FControl, FServices,
            TEditorFile::THandlers{
                [this] { return FName; },
                [this](const QString& aFile) {
                    FName = aFile;
                    Record(QStringLiteral("SetFileName %1").arg(QFileInfo(aFile).fileName()));
                },
                [] { return QString(); }, [this] { Record(QStringLiteral("Focus")); },
                [this](const QString& aText) { Record(QStringLiteral("Publish ") + aText); },
                [this](bool aWait) {
                    Record(aWait ? QStringLiteral("Parse now") : QStringLiteral("Parse later"));
                },
                [this](const QString& aText) { Record(QStringLiteral("Adopted ") + aText); },
                [this] { Record(QStringLiteral("Closing")); },
                [this](bool aDeleted) {
                    Record(aDeleted ? QStringLiteral("Deleted") : QStringLiteral("Changed"));
                },
                [](const QString&) { return true; },
                [this](const QString& aMessage) { Record(QStringLiteral("Refused ") + aMessage); },
                [this](const QString&) {
                    Record(QStringLiteral("OfferSaveAs"));
                    return false;
                },
                [this] { Record(QStringLiteral("ReloadNotice")); },
                [this] { Record(QStringLiteral("Reloaded")); }});
    }

    void Record(const QString& aCall)
    {
        Calls << (FFile && FFile->IsLoading() ? QStringLiteral("loading: ") : QString()) + aCall;
    }

    QString Path(const QString& aName) const { return FDir.filePath(aName); }

    QTemporaryDir FDir;
    QWidget FFrame;
    TzoCodeEditor* FControl = new TzoCodeEditor(&FFrame);
    TEditorServices FServices;
    QString FName = QStringLiteral("Untitled-1.html");
    std::unique_ptr<TEditorFile> FFile;
    QStringList Calls;
};

} // namespace

// The name and the published text come while the text still counts as loading (so that its
// filling is no edit), the parse only once it no longer does; a template keeps the editor's
// name, and an empty file asks for no parse.
TEST_F(EditorFileTest, ALoadTellsTheFrameInOrder)
{
    struct TCase
    {
        const char* Bytes;
        bool Template;
        bool Wait;
        QStringList Calls;
    };
    const TCase cases[] = {
        {"<p>é€😀</p>", false, false,
         {"loading: SetFileName page.html", "loading: Publish <p>é€😀</p>", "Parse later"}},
        {"<p>x</p>", false, true,
         {"loading: SetFileName page.html", "loading: Publish <p>x</p>", "Parse now"}},
        {"<p>x</p>", true, false, {"loading: Publish <p>x</p>", "Parse later"}},
        {"", false, false, {"loading: SetFileName page.html", "loading: Publish "}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Bytes);
        FName = QStringLiteral("Untitled-1.html");
        Calls.clear();
        const QString file = Path(QStringLiteral("page.html"));
        WriteBytes(file, QByteArray(c.Bytes));
        ASSERT_TRUE(FFile->LoadFromFile(file, c.Template, false, c.Wait));
        EXPECT_EQ(Calls, c.Calls);
        EXPECT_FALSE(FFile->IsLoading());
        EXPECT_EQ(FControl->GetText(), QString::fromUtf8(c.Bytes));
        EXPECT_FALSE(FFile->IsModified());
    }
}

// A reload replaces the text on a later turn (the click that asked is still being handled)
// and then tells the frame, which is not told of the loading's own edits.
TEST_F(EditorFileTest, AReloadTellsTheFrameOnceTheFilesTextIsIn)
{
    const QString file = Path(QStringLiteral("page.html"));
    WriteBytes(file, "<p>old</p>");
    ASSERT_TRUE(FFile->LoadFromFile(file, false, false, false));
    WriteBytes(file, "<p>new é</p>");
    Calls.clear();
    FFile->ReloadFromDisk();
    EXPECT_TRUE(Calls.isEmpty());
    ASSERT_TRUE(WaitUntil([this] { return Calls.contains(QStringLiteral("Reloaded")); }));
    EXPECT_EQ(Calls.last(), QStringLiteral("Reloaded"));
    EXPECT_EQ(FControl->GetText(), QStringLiteral("<p>new é</p>"));
    EXPECT_FALSE(FFile->IsModified());
}

// A folder or a missing file is no file: nothing is loaded and the frame hears nothing.
TEST_F(EditorFileTest, NoFileLoadsNothingAndTellsNothing)
{
    FControl->SetText(QStringLiteral("kept"));
    EXPECT_FALSE(FFile->LoadFromFile(FDir.path(), false, false, false));
    EXPECT_FALSE(FFile->LoadFromFile(Path(QStringLiteral("missing.html")), false, false, false));
    EXPECT_FALSE(
        FFile->LoadFromFileBytes(Path(QStringLiteral("missing.html")), "<p>x</p>", false, true));
    EXPECT_TRUE(Calls.isEmpty()) << Calls.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(FControl->GetText(), QStringLiteral("kept"));
}

// A save under a new name hands the frame the name first, then the saved text; a write that
// fails tells the frame nothing and leaves the text modified.
TEST_F(EditorFileTest, ASaveUnderANewNameIsAdoptedOnlyWhenWritten)
{
    FControl->SetText(QStringLiteral("a€"));
    const QString unwritable = Path(QStringLiteral("no-such-folder/page.html"));
    EXPECT_THROW(FFile->SaveToFile(unwritable), EZoFileError);
    EXPECT_TRUE(Calls.isEmpty()) << Calls.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(FFile->IsModified());
    EXPECT_EQ(FName, QStringLiteral("Untitled-1.html"));

    ASSERT_TRUE(FFile->SaveToFile(Path(QStringLiteral("saved.html"))));
    EXPECT_EQ(Calls, QStringList({"SetFileName saved.html", "Adopted a€"}));
    EXPECT_FALSE(FFile->IsModified());
    EXPECT_FALSE(FFile->IsUnsavedNewFile());
}

// An unmodified editor closes without a question and tells the frame.
TEST_F(EditorFileTest, AnAgreedCloseTellsTheFrame)
{
    const QString file = Path(QStringLiteral("page.html"));
    WriteBytes(file, "<p>x</p>");
    ASSERT_TRUE(FFile->LoadFromFile(file, false, false, false));
    Calls.clear();
    EXPECT_TRUE(FFile->QueryClose());
    EXPECT_EQ(Calls, QStringList({"Closing"}));
}
