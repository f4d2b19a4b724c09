// The image node editor on a real HTML editor, headless: it opens on an img start tag of any
// letter case, rewrites only src and alt live, a field changed back restores the text, a
// chosen file lands as a path relative to the page, Cancel restores the bytes, and one
// opening is one undo step.
#include "editors/EditorNodeEditing.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/ImageNodeEditor.h"
#include "editors/NodeEditorMgr.h"
#include "editors/ZoCodeEditor.h"
#include "support/EventLoopTestHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString Tag = QStringLiteral("<IMG class=c SRC=\"a.png\"  alt='x' <?php echo $w; ?>>");

class ImageNodeEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("other")));
        ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("sub")));
        for (const char* name : {"sub/é b#.png", "sub/PHOTO.JPG"}) {
            QFile file(FDir.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QString page = FDir.filePath(QStringLiteral("other/page.php"));
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("<p>é€😀 " + Tag + "</p>").toUtf8());
        file.close();
        FEditor = std::make_unique<TfraHtmlEditor>(nullptr, nullptr, QString(), TEditorServices{});
        FEditor->resize(600, 400);
        FEditor->show();
        ASSERT_TRUE(FEditor->LoadFromFile(page, false, false, false));
        FEditor->TryStartParserThread(-1);
        FOriginal = FEditor->Editor()->GetText();
        FEditor->Editor()->Goto_CharPos(int(FOriginal.indexOf(QStringLiteral("class"))));
        FRegistry.RegisterEditorClass(FKind);
    }
    void TearDown() override
    {
        FEditor.reset();
        PumpEvents(20);
    }

    // Opens the editor at the caret and runs aSteps inside it; true when one opened.
    bool Run(const std::function<void(THtmlImgNodeEditor&, QDialog&)>& aSteps)
    {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            THtmlImgNodeEditor* form = dialog ? dialog->findChild<THtmlImgNodeEditor*>() : nullptr;
            if (!form) {
                if (dialog)
                    dialog->reject();
                return;
            }
            aSteps(*form, *dialog);
        });
        return ShowNodeEditorForCaretToken(FRegistry, *FEditor, *FEditor->Editor(), FEditor.get());
    }
    QString Text() const { return FEditor->Editor()->GetText(); }
    QString WithTag(const QString& aTag) const { return QString(FOriginal).replace(Tag, aTag); }

    QTemporaryDir FDir;
    QString FWorkingFolder;
    QStringList FNotices;
    THtmlImgNodeEditorClass FKind{TImageEditorServices{
        [this] { return FWorkingFolder; }, [this](const QString& aText) { FNotices << aText; }}};
    TNodeEditorMgr FRegistry;
    std::unique_ptr<TfraHtmlEditor> FEditor;
    QString FOriginal;
};

} // namespace

TEST_F(ImageNodeEditorTest, EditsSrcAndAltLiveAndOneUndoRestoresTheTag)
{
    FWorkingFolder = FDir.path();
    QStringList seen;
    ASSERT_TRUE(Run([&](THtmlImgNodeEditor& aForm, QDialog& aDialog) {
        seen << aForm.SrcEdit()->text() << aForm.AltEdit()->text();
        aForm.AltEdit()->setText(QStringLiteral("a \"b\""));
        seen << Text();
        aForm.AltEdit()->setText(QStringLiteral("x"));
        seen << Text();
        aForm.OpenChooser();
        WaitUntil([&] { return aForm.Chooser() && !aForm.Chooser()->IsLoading(); });
        seen << aForm.Chooser()->ShownPaths().join(u'|');
        aForm.AcceptChosenFile(FDir.filePath(QStringLiteral("sub/é b#.png")));
        aForm.AltEdit()->clear();
        seen << Text();
        aDialog.accept();
    }));
    ASSERT_EQ(seen.size(), 6);
    EXPECT_EQ(seen[0], QStringLiteral("a.png"));
    EXPECT_EQ(seen[1], QStringLiteral("x"));
    EXPECT_EQ(seen[2], WithTag(QStringLiteral(
                           "<IMG class=c SRC=\"a.png\"  alt='a \"b\"' <?php echo $w; ?>>")));
    // Changed back: the text is the original again.
    EXPECT_EQ(seen[3], FOriginal);
    EXPECT_EQ(seen[4], QStringLiteral("/sub/PHOTO.JPG|/sub/é b#.png"));
    EXPECT_EQ(seen[5], WithTag(QStringLiteral(
                           "<IMG class=c SRC=\"../sub/é%20b%23.png\" <?php echo $w; ?>>")));
    EXPECT_EQ(Text(), seen[5]);
    FEditor->Undo();
    EXPECT_EQ(Text(), FOriginal);
}

TEST_F(ImageNodeEditorTest, CancelRestoresTheBytesAndNoWorkingFolderNotifies)
{
    ASSERT_TRUE(Run([&](THtmlImgNodeEditor& aForm, QDialog& aDialog) {
        aForm.SrcEdit()->setText(QStringLiteral("b.png"));
        aForm.OpenChooser();
        EXPECT_EQ(aForm.Chooser(), nullptr);
        for (QPushButton* button : aDialog.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("&Cancel"))
                button->click();
    }));
    EXPECT_EQ(Text(), FOriginal);
    ASSERT_EQ(FNotices.size(), 1);
    EXPECT_EQ(FNotices.front(), QStringLiteral("Please open the website's local working folder first!"));
    // Not on an img end tag or another element.
    FEditor->Editor()->Goto_CharPos(1);
    EXPECT_FALSE(Run([](THtmlImgNodeEditor&, QDialog& aDialog) { aDialog.reject(); }));
}
