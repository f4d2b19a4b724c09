#include "editors/TextEditorFrame.h"
#include "editors/CssEditorFrame.h"
#include "editors/ZoCodeEditor.h"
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
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    TfraTextEditor text(nullptr, nullptr, path);
    ASSERT_TRUE(text.LoadFromFile(path, false, /*aReadOnly*/ true, false));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(text.Editor(), &key);
    text.Editor()->ReplaceSel(QStringLiteral("typed"));
    EXPECT_EQ(text.GetEditorText(false), QStringLiteral("kept"));
    EXPECT_FALSE(text.GetIsModified());
}

} // namespace
