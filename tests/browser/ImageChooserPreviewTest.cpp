// An image chosen in the image editor shows in the preview of a page in a sub-folder: the
// editor writes the src relative to the page, percent-encoded, and the browser reaches the
// file through it (the img's naturalWidth is above 0). Names with é, space and #, an upper
// case extension and the web's formats.
#include "BrowserTestSupport.h"
#include "support/ModalAnswers.h"

#include "editors/EditorNodeEditing.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/ImageNodeEditor.h"
#include "editors/NodeEditorMgr.h"
#include "editors/ZoCodeEditor.h"
#include "toolkit/FileChooserForm.h"
#include "toolkit/ZoStringTree.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Delivers a key press straight to the widget and returns once it is handled, so no focus is
// needed. No release follows.
void PressKey(QWidget* aWidget, Qt::Key aKey)
{
    QKeyEvent press(QEvent::KeyPress, aKey, Qt::NoModifier);
    QCoreApplication::sendEvent(aWidget, &press);
}

} // namespace

TEST(ImageChooserPreview, AChosenImageShowsInASubFolderPagesPreview)
{
    QTemporaryDir site;
    ASSERT_TRUE(site.isValid());
    ASSERT_TRUE(QDir(site.path()).mkpath(QStringLiteral("other")));
    ASSERT_TRUE(QDir(site.path()).mkpath(QStringLiteral("sub")));
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    // A raw # in a URL starts the fragment and would cut the name short, so these names load only
    // if it is encoded. The format is given explicitly, so the upper case extension plays no part
    // in writing.
    const struct
    {
        QString Name;
        const char* Format;
    } files[] = {{QStringLiteral("é b#.png"), "png"},
                 {QStringLiteral("PHOTO é.JPG"), "jpeg"},
                 {QStringLiteral("a b#c.webp"), "webp"}};
    for (const auto& file : files) {
        QImageWriter writer(site.filePath(QStringLiteral("sub/") + file.Name), file.Format);
        ASSERT_TRUE(writer.write(picture)) << qPrintable(writer.errorString());
    }
    ASSERT_TRUE(QFile::copy(
        QStringLiteral("/usr/share/icons/Adwaita/scalable/places/folder-pictures-symbolic.svg"),
        site.filePath(QStringLiteral("sub/#1 logo.svg"))));
    // The page and the pictures lie in sibling folders, so a right src has to climb first:
    // "../sub/".
    const QString pagePath = site.filePath(QStringLiteral("other/page.html"));
    {
        // The inner block closes the file, which flushes it to disk before the editor loads it.
        QFile page(pagePath);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<!DOCTYPE html><html><body><p>é€😀</p><img id=\"pic\" src=\"none.png\" "
                   "alt=\"x\"></body></html>");
    }

    // The editor the image editor writes into, and the preview following its text.
    TfraHtmlEditor editor(nullptr, nullptr, QString(), TEditorServices{});
    editor.resize(600, 300);
    editor.show();
    ASSERT_TRUE(editor.LoadFromFile(pagePath, false, false, false));
    editor.TryStartParserThread(-1);
    // Puts the caret inside the img tag, which holds the page's only "id=". The position counts
    // UTF-16 units: é€😀 before it is 4 of them but 9 bytes in UTF-8, so a byte offset would land
    // elsewhere.
    editor.Editor()->Goto_CharPos(int(editor.Editor()->GetText().indexOf(QStringLiteral("id="))));
    TPreviewSession S;
    TTestEditor& shown = S.OpenEditor(pagePath, ltHtml);
    S.ShowPreview(shown);
    // The baseline: none.png doesn't exist, so a width above 0 later must come from a chosen
    // picture.
    ASSERT_EQ(S.Page(QStringLiteral("document.getElementById('pic').naturalWidth")).toInt(), 0);

    TNodeEditorMgr registry;
    const THtmlImgNodeEditorClass kind(
        TImageEditorServices{[&site] { return site.path(); }, [](const QString&) {}});
    registry.RegisterEditorClass(kind);
    struct TResult
    {
        QString Src;
        int NaturalWidth = -1;
    };
    std::vector<TResult> results;
    // Set up before ShowNodeEditorForCaretToken is called, because the lambda works on the dialog
    // which that call brings up.
    TModalAnswers answers({[&](QDialog& aDialog) {
        auto* dialog = &aDialog;
        auto* form = aDialog.findChild<THtmlImgNodeEditor*>();
        ASSERT_NE(form, nullptr) << "not the image editor: " << DescribeDialog(aDialog);
        for (const auto& file :
             {files[0].Name, files[1].Name, files[2].Name, QStringLiteral("#1 logo.svg")}) {
            form->OpenChooser();
            TfrmFileChooser* chooser = form->Chooser();
            // Leaves the loop instead of asserting, so that accept below still ends the dialog;
            // the missing results then fail the size check.
            if (!chooser || !WaitUntil([&] { return !chooser->IsLoading(); }))
                break;
            chooser->SearchBox()->setText(file);
            SettleEvents();
            // Clears any selected row, so that the Down key starts from none.
            chooser->List()->clearSelection();
            PressKey(chooser->SearchBox(), Qt::Key_Down);
            PressKey(chooser->List(), Qt::Key_Return);
            TResult result{form->SrcEdit()->text()};
            shown.Edit(editor.Editor()->GetText());
            const QString img = QStringLiteral("document.getElementById('pic')");
            WaitFor([&] {
                // The complete flag alone could still describe the previous picture, so the src
                // must match as well.
                return S
                    .Page(img + QStringLiteral(".complete && ") + img +
                          QStringLiteral(".getAttribute('src') === ") +
                          QStringLiteral("'%1'").arg(result.Src))
                    .toBool();
            });
            result.NaturalWidth = S.Page(img + QStringLiteral(".naturalWidth")).toInt();
            results.push_back(result);
        }
        dialog->accept();
    }});
    ASSERT_TRUE(ShowNodeEditorForCaretToken(registry, editor, &editor));
    TfrmFileChooser::ReleaseInstance();

    // Spaces become %20 and # becomes %23, while é stays as it is: "é b#.png" turns into
    // "é%20b%23.png".
    const QStringList srcs = {
        QStringLiteral("../sub/é%20b%23.png"), QStringLiteral("../sub/PHOTO%20é.JPG"),
        QStringLiteral("../sub/a%20b%23c.webp"), QStringLiteral("../sub/%231%20logo.svg")};
    // Must stop the test on a mismatch, since the loop indexes srcs by the number of results.
    ASSERT_EQ(results.size(), std::size_t(srcs.size()));
    for (std::size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(srcs[int(i)].toStdString());
        EXPECT_EQ(results[i].Src, srcs[int(i)]);
        EXPECT_GT(results[i].NaturalWidth, 0);
    }
}
