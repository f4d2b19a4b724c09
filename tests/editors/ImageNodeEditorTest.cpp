// The image node editor on a real HTML editor, headless: it opens on an img start tag of any
// letter case, rewrites only src and alt live, a field changed back restores the text, a
// chosen file lands as a path relative to the page, Cancel restores the bytes, and one
// opening is one undo step. Real PNG and SVG icons and JPEG and WebP files written here are
// listed, chosen through the chooser's keys, and read back from the src the page got.
#include "editors/ImageNodeEditor.h"
#include "editors/EditorNodeEditing.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/NodeEditorMgr.h"
#include "editors/ZoCodeEditor.h"
#include "support/EventLoopTestHelpers.h"
#include "support/ModalAnswers.h"
#include "toolkit/ZoStringTree.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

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
        TfrmFileChooser::ReleaseInstance();
        PumpEvents(20);
    }

    static void PressKey(QWidget* aWidget, Qt::Key aKey)
    {
        QKeyEvent press(QEvent::KeyPress, aKey, Qt::NoModifier);
        QCoreApplication::sendEvent(aWidget, &press);
    }

    // Drops the chooser down from aForm and waits for its list.
    static TfrmFileChooser* OpenedChooser(THtmlImgNodeEditor& aForm)
    {
        aForm.OpenChooser();
        TfrmFileChooser* chooser = aForm.Chooser();
        if (!chooser || !WaitUntil([&] { return !chooser->IsLoading(); }))
            return nullptr;
        return chooser;
    }

    // Opens the editor at the caret and runs aSteps inside it; true when one opened.
    bool Run(const std::function<void(THtmlImgNodeEditor&, QDialog&)>& aSteps)
    {
        TModalAnswers answers({[&](QDialog& aDialog) {
            auto* form = aDialog.findChild<THtmlImgNodeEditor*>();
            ASSERT_NE(form, nullptr) << "not the image editor: " << DescribeDialog(aDialog);
            aSteps(*form, aDialog);
        }});
        return ShowNodeEditorForCaretToken(FRegistry, *FEditor, FEditor.get());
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

TEST_F(ImageNodeEditorTest, TextTypedSinceTheLastParseMovesTheTagThatIsRewritten)
{
    // Typed before the tag and not yet parsed: the last model's span of the tag is 3 early.
    FEditor->Editor()->SetSel_CharPos(0, 0, false);
    FEditor->Editor()->ReplaceSel(QStringLiteral("new"));
    ASSERT_FALSE(FEditor->ParseResultIsCurrent());
    FEditor->Editor()->Goto_CharPos(int(Text().indexOf(QStringLiteral("class"))));
    ASSERT_TRUE(Run([&](THtmlImgNodeEditor& aForm, QDialog& aDialog) {
        aForm.AltEdit()->setText(QStringLiteral("y"));
        aDialog.accept();
    }));
    EXPECT_EQ(Text(), QStringLiteral("new") +
                          WithTag(QStringLiteral(
                              "<IMG class=c SRC=\"a.png\"  alt='y' <?php echo $w; ?>>")));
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
    QFile page(FDir.filePath(QStringLiteral("other/page.php")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(Text().toUtf8(), page.readAll());
    ASSERT_EQ(FNotices.size(), 1);
    EXPECT_EQ(FNotices.front(),
              QStringLiteral("Please open the website's local working folder first!"));
    // Not on an img end tag or another element.
    FEditor->Editor()->Goto_CharPos(1);
    EXPECT_FALSE(Run([](THtmlImgNodeEditor&, QDialog& aDialog) { aDialog.reject(); }));
}

TEST_F(ImageNodeEditorTest, ImageFormatsAreListedChosenAndReadBackFromTheSrc)
{
    const QString sub = FDir.filePath(QStringLiteral("sub/"));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral("/usr/share/icons/Adwaita/48x48/places/folder-pictures.png"),
                    sub + QStringLiteral("é icon.png")));
    ASSERT_TRUE(QFile::copy(
        QStringLiteral("/usr/share/icons/Adwaita/scalable/places/folder-pictures-symbolic.svg"),
        sub + QStringLiteral("#1 logo.svg")));
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (const auto& [name, format] : {std::pair{QStringLiteral("PHOTO é.JPG"), "jpeg"},
                                       std::pair{QStringLiteral("a b#c.webp"), "webp"}}) {
        QImageWriter writer(sub + name, format);
        ASSERT_TRUE(writer.write(picture)) << qPrintable(writer.errorString());
    }
    struct TCase
    {
        const char* Name;
        QByteArray Format;
        const char* Src;
    };
    const TCase cases[] = {
        {"é icon.png", "png", "../sub/é%20icon.png"},
        {"#1 logo.svg", "svg", "../sub/%231%20logo.svg"},
        {"PHOTO é.JPG", "jpeg", "../sub/PHOTO%20é.JPG"},
        {"a b#c.webp", "webp", "../sub/a%20b%23c.webp"},
    };
    FWorkingFolder = FDir.path();
    QStringList srcs;
    QStringList texts;
    ASSERT_TRUE(Run([&](THtmlImgNodeEditor& aForm, QDialog& aDialog) {
        for (const TCase& c : cases) {
            TfrmFileChooser* chooser = OpenedChooser(aForm);
            if (!chooser)
                break;
            chooser->SearchBox()->setText(QString::fromUtf8(c.Name));
            SettleEvents();
            chooser->List()->clearSelection();
            PressKey(chooser->SearchBox(), Qt::Key_Down);
            PressKey(chooser->List(), Qt::Key_Return);
            srcs << aForm.SrcEdit()->text();
            texts << Text();
        }
        aDialog.accept();
    }));
    ASSERT_EQ(srcs.size(), std::size(cases));
    const QDir page(FDir.filePath(QStringLiteral("other")));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(srcs[i], QString::fromUtf8(c.Src));
        EXPECT_EQ(texts[i],
                  WithTag(QStringLiteral("<IMG class=c SRC=\"%1\"  alt='x' <?php echo $w; ?>>")
                              .arg(QString::fromUtf8(c.Src))));
        // What a browser reads at that src, relative to the page.
        QImageReader reader(page.filePath(QUrl::fromPercentEncoding(srcs[i].toUtf8())));
        EXPECT_EQ(reader.format(), c.Format);
        const QImage image = reader.read();
        EXPECT_FALSE(image.isNull()) << qPrintable(reader.errorString());
    }
}

// As a user picks an image: Alt+Down in the src field, a filter typed into the chooser's box,
// then Down and Enter, every key going where the focus is. The second time the chooser
// drops down, on the file picked the first time, its box still holds the first filter.
TEST_F(ImageNodeEditorTest, AFilterTypedThenDownAndEnterPickTheImage)
{
    FWorkingFolder = FDir.path();
    QStringList srcs;
    QStringList focusAfterDown;
    ASSERT_TRUE(Run([&](THtmlImgNodeEditor& aForm, QDialog& aDialog) {
        const auto press = [](Qt::Key aKey, Qt::KeyboardModifiers aModifiers = Qt::NoModifier,
                              const QString& aText = QString()) {
            // Keys go to the open drop-down's focus, as Qt delivers them, else to the focus.
            QWidget* popup = QApplication::activePopupWidget();
            QWidget* focus = popup ? popup->focusWidget() : QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QKeyEvent down(QEvent::KeyPress, aKey, aModifiers, aText);
            QCoreApplication::sendEvent(focus, &down);
            QKeyEvent up(QEvent::KeyRelease, aKey, aModifiers, aText);
            QCoreApplication::sendEvent(focus, &up);
        };
        QApplication::setActiveWindow(&aDialog);
        for (const QString filter : {QStringLiteral("png"), QStringLiteral("photo")}) {
            aForm.SrcEdit()->setFocus();
            press(Qt::Key_Down, Qt::AltModifier);
            TfrmFileChooser* chooser = aForm.Chooser();
            if (!chooser || !WaitUntil([&] { return !chooser->IsLoading(); }))
                break;
            SettleEvents();
            for (const QChar c : filter)
                press(Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
            SettleEvents();
            press(Qt::Key_Down);
            focusAfterDown << (chooser->focusWidget() == chooser->List() ? QStringLiteral("list")
                                                                         : QStringLiteral("other"));
            press(Qt::Key_Return);
            srcs << aForm.SrcEdit()->text();
        }
        aDialog.accept();
    }));
    EXPECT_EQ(focusAfterDown, (QStringList{QStringLiteral("list"), QStringLiteral("list")}));
    EXPECT_EQ(srcs, (QStringList{QStringLiteral("../sub/é%20b%23.png"),
                                 QStringLiteral("../sub/PHOTO.JPG")}));
}

// The chooser opens on the file the src names, relative to the page and percent-decoded;
// a src naming no listed file selects nothing.
TEST_F(ImageNodeEditorTest, TheSrcFileIsSelectedWhenListed)
{
    struct TCase
    {
        const char* Src;
        const char* Selected; // relative to the working folder, "" for nothing
    };
    const TCase cases[] = {
        {"../sub/PHOTO.JPG", "sub/PHOTO.JPG"},
        {"../sub/%C3%A9%20b%23.png", "sub/é b#.png"},
        {"../sub/missing.png", ""},
        {"", ""},
    };
    FWorkingFolder = FDir.path();
    QStringList selected;
    ASSERT_TRUE(Run([&](THtmlImgNodeEditor& aForm, QDialog& aDialog) {
        for (const TCase& c : cases) {
            aForm.SrcEdit()->setText(QString::fromUtf8(c.Src));
            TfrmFileChooser* chooser = OpenedChooser(aForm);
            selected << (chooser ? chooser->GetSelectedValue() : QStringLiteral("no chooser"));
            if (chooser)
                chooser->hide();
        }
        aDialog.reject();
    }));
    ASSERT_EQ(selected.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(selected[i], *cases[i].Selected
                                   ? FDir.filePath(QString::fromUtf8(cases[i].Selected))
                                   : QString())
            << cases[i].Src;
}

// Both fields take Ctrl+Backspace as "clear the field" and Ctrl+A as "select all", as the
// program's other plain edits do; before, Ctrl+Backspace took one word only.
TEST_F(ImageNodeEditorTest, CtrlBackspaceClearsAFieldAndCtrlASelectsIt)
{
    QStringList seen;
    ASSERT_TRUE(Run([&](THtmlImgNodeEditor& aForm, QDialog& aDialog) {
        for (QLineEdit* edit : {aForm.SrcEdit(), aForm.AltEdit()}) {
            edit->setText(QStringLiteral("pics/é b.png"));
            edit->setFocus();
            QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
            QCoreApplication::sendEvent(edit, &selectAll);
            seen << edit->selectedText();
            QKeyEvent clear(QEvent::KeyPress, Qt::Key_Backspace, Qt::ControlModifier);
            QCoreApplication::sendEvent(edit, &clear);
            WaitUntil([&] { return edit->text().isEmpty(); }, 2000);
            seen << edit->text();
        }
        aDialog.reject();
    }));
    EXPECT_EQ(seen, QStringList({QStringLiteral("pics/é b.png"), QString(),
                                 QStringLiteral("pics/é b.png"), QString()}));
}
