/*
 * Tests how TEditorFactory picks the editor kind for a file. Registered kinds are asked by name,
 * in the order of registration; a file none of them claims is read, and goes to the text kind if
 * it holds text, else to no kind. The fakes claim names by suffix and the tests compare their
 * addresses, so no editor is ever created.
 */
#include "app/EditorFactory.h"

#include "FakeEditors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Claims names by a fixed suffix, so that registration order is what decides.
template <int N> class TSuffixEditor final : public TfraGenericEditorClass
{
public:
    explicit TSuffixEditor(QString aSuffix) : FSuffix(std::move(aSuffix)) {}
    bool IsFileSupported(const QString& aFile) const override { return aFile.endsWith(FSuffix); }
    // Null is enough, as these tests ask only for the kind and never for an editor.
    TfraGenericEditor* Create(QWidget*, IBrowserJsEngine*, const QString&) const override
    {
        return nullptr;
    }

private:
    QString FSuffix;
};

class EditorFactoryTest : public ::testing::Test
{
protected:
    QTemporaryDir FDir;
    TEditorFactory FFactory;
    // The suffixes overlap on purpose: a name ending in ".html" also ends in "ml", so two kinds
    // can claim it.
    const TSuffixEditor<1> FHtml{QStringLiteral(".html")};
    const TSuffixEditor<2> FAnyMarkup{QStringLiteral("ml")};
    const TSuffixEditor<3> FText{QStringLiteral(".txt")};

    QString Write(const QString& aName, const QByteArray& aBytes)
    {
        QFile file(FDir.filePath(aName));
        // ASSERT_TRUE would not compile here, because it returns without a value from a function
        // that has one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
        // The file is closed, and its bytes flushed, when it goes out of scope, so the caller can
        // read it at once.
        return file.fileName();
    }
};

TEST_F(EditorFactoryTest, FirstRegisteredKindThatClaimsTheNameWins)
{
    FFactory.RegisterEditorClass(FHtml);
    FFactory.RegisterEditorClass(FAnyMarkup);
    FFactory.RegisterEditorClass(FText);
    EXPECT_EQ(FFactory.ClassCount(), 3);
    // The names need not exist: a claimed name is never read.
    EXPECT_EQ(FFactory.GetEditorClass(QStringLiteral("/nowhere/a.html")), &FHtml);
    // "a.xhtml" ends in "html" but not in ".html", so the first kind passes and the second claims
    // it.
    EXPECT_EQ(FFactory.GetEditorClass(QStringLiteral("/nowhere/a.xhtml")), &FAnyMarkup);
    EXPECT_EQ(FFactory.GetEditorClass(QStringLiteral("/nowhere/a.txt")), &FText);
}

TEST_F(EditorFactoryTest, UnclaimedFilesGoToTheTextKindOnlyWhenTheyHoldText)
{
    FFactory.RegisterEditorClass(FHtml);
    // FText is set as the text kind but not registered, so it gets files such as data.json
    // although its own suffix is ".txt".
    FFactory.SetTextFileClass(&FText);
    // An empty file counts as text, and so does one with UTF-8 bytes beyond ASCII, here the "é" in
    // feed.xml.
    const struct
    {
        const char* Name;
        QByteArray Content;
        bool Text;
    } cases[] = {
        {"data.json", "{\"a\": [1, 2]}\n", true},
        {"feed.xml", "<?xml version=\"1.0\"?><a>\xc3\xa9</a>", true},
        {"empty.unknown", "", true},
        {"image.png",
         QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"),
         false},
        {"archive.zip", QByteArray::fromHex("504b0304140000000800000021000000fffe000100ff00fe"),
         false},
    };
    for (const auto& c : cases) {
        const QString file = Write(QLatin1String(c.Name), c.Content);
        EXPECT_EQ(FFactory.GetEditorClass(file), c.Text ? &FText : nullptr) << c.Name;
    }
    // A missing or unreadable file is not text, and asking raises nothing.
    EXPECT_EQ(FFactory.GetEditorClass(FDir.filePath(QStringLiteral("missing.json"))), nullptr);
    // A directory plays the part of a path that exists but cannot be read as a file.
    EXPECT_EQ(FFactory.GetEditorClass(FDir.path()), nullptr);
}

// Opening a file reads it once: what the factory read to tell text from binary goes on to
// the editor; a file claimed by its name is not read at all.
TEST_F(EditorFactoryTest, TheBytesReadToTellTextFromBinaryAreHandedOn)
{
    FFactory.RegisterEditorClass(FHtml);
    FFactory.SetTextFileClass(&FText);
    const QByteArray text = "{\"é\": \"€😀\"}\n";
    // The marker tells "never written" from "written with nothing", which an empty array could
    // not.
    QByteArray read = "untouched";
    EXPECT_EQ(FFactory.GetEditorClass(Write(QStringLiteral("data.json"), text), &read), &FText);
    EXPECT_EQ(read, text);

    read = "untouched";
    EXPECT_EQ(FFactory.GetEditorClass(Write(QStringLiteral("page.html"), "<p>"), &read), &FHtml);
    EXPECT_EQ(read, QByteArray("untouched"));

    read = "untouched";
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001");
    EXPECT_EQ(FFactory.GetEditorClass(Write(QStringLiteral("image.png"), png), &read), nullptr);
    // This file had to be read to be refused, yet the caller's array stays as it was: bytes are
    // handed over only along with the text kind.
    EXPECT_EQ(read, QByteArray("untouched"));
}

TEST_F(EditorFactoryTest, WithoutATextKindUnclaimedFilesGetNoEditor)
{
    FFactory.RegisterEditorClass(FHtml);
    EXPECT_EQ(FFactory.GetEditorClass(Write(QStringLiteral("notes.md"), "# notes")), nullptr);
    // A factory with nothing registered answers null even for a name that a kind elsewhere would
    // claim.
    EXPECT_EQ(TEditorFactory().GetEditorClass(QStringLiteral("/a.html")), nullptr);
}

} // namespace
