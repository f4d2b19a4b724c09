/*
 * Drives the plain-text and CSS editor frames without ever showing them and checks what the
 * plain-text one guarantees to its surroundings. The tests read back font, text and modified state
 * through the embedded code editor, and the published text through a recording content service.
 * Loading and saving use a file in a temporary directory. Publishing after an edit follows a
 * parse, so the test waits for the parser to go idle before it reads the service.
 */
#include "editors/TextEditorFrame.h"
#include "editors/CssEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "editors/EditorOutline.h"
#include "support/EventLoopTestHelpers.h"
#include "support/RecordingContentService.h"
#include "toolkit/ZoUiUtils.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(TextEditorFrame, ShowsTextInTheCodeEditorsMonospaceFont)
{
    TfraTextEditor text(nullptr, nullptr, QStringLiteral("notes.txt"));
    TfraCssEditor css(nullptr, nullptr, QStringLiteral("site.css"));
    // Style 0 is what unstyled text is drawn in, and STYLE_DEFAULT is the template other styles
    // are copied from, so both have to carry the font.
    const int styles[] = {0, QsciScintillaBase::STYLE_DEFAULT};
    for (int style : styles) {
        EXPECT_EQ(text.Editor()->StyleGetFont(style), GetMonospaceFontName()) << style;
        EXPECT_EQ(text.Editor()->StyleGetFont(style), css.Editor()->StyleGetFont(0)) << style;
        EXPECT_EQ(text.Editor()->StyleGetSize(style), css.Editor()->StyleGetSize(0)) << style;
    }
}

TEST(TextEditorFrame, AFileLoadedReadOnlyRefusesTyping)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    {
        // The inner scope destroys the QFile, which flushes and closes it, before the editor reads
        // the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    TfraTextEditor text(nullptr, nullptr, path);
    ASSERT_TRUE(text.LoadFromFile(path, false, /*aReadOnly*/ true, false));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(text.Editor(), &key);
    // ReplaceSel does not pass through key handling, so this shows that the document itself
    // refuses the change, not just the keyboard path.
    text.Editor()->ReplaceSel(QStringLiteral("typed"));
    EXPECT_EQ(text.GetEditorText(false), QStringLiteral("kept"));
    EXPECT_FALSE(text.GetIsModified());
}

// Readers of the content service (the preview among them) see the text as edited, after a
// save too, not the text as it was loaded.
TEST(TextEditorFrame, RepublishesAfterEditsAndSaves)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("loaded");
    }
    TRecordingContentService service;
    TEditorServices services;
    // The lambda hands out a pointer to a local. The service is declared before the editor, so it
    // is destroyed after it and outlives the editor's last call.
    services.ContentService = [&service] { return &service; };
    TfraTextEditor text(nullptr, nullptr, path, services);
    ASSERT_TRUE(text.LoadFromFile(path, false, false, false));
    EXPECT_EQ(service.GetEditorTextContentById(text.EditorId(), false), QStringLiteral("loaded"));
    text.Editor()->SetText(QStringLiteral("edited \u00e9"));
    ASSERT_TRUE(WaitUntil([&] { return text.IsParseIdle(); }));
    EXPECT_EQ(service.GetEditorTextContentById(text.EditorId(), false),
              QStringLiteral("edited \u00e9"));
    text.Editor()->SetText(QStringLiteral("saved"));
    // The save follows the edit without a wait between them, so the service must end up with the
    // new text even when the parse for that edit has not finished.
    ASSERT_TRUE(text.Save(false));
    ASSERT_TRUE(WaitUntil([&] { return text.IsParseIdle(); }));
    EXPECT_EQ(service.GetEditorTextContentById(text.EditorId(), false), QStringLiteral("saved"));
    text.Close();
}

TEST(TextEditorFrame, HasNoOutlinePane)
{
    TfraTextEditor text(nullptr, nullptr, QStringLiteral("notes.txt"));
    // The frame is never shown, so isVisible would be false for any child of it. isHidden tells
    // whether the pane itself was hidden.
    EXPECT_TRUE(text.Outline().Pane()->isHidden());
    text.ToggleNavPane();
    text.GotoNavPane();
    EXPECT_TRUE(text.Outline().Pane()->isHidden());
    EXPECT_FALSE(text.Outline().IsShown());
}

} // namespace
