/*
 * Tests which text TAppFileMgr gives for a file: the open editor's, the one published to the
 * content service, or the disk's. The second argument of GetFileTextContent chooses the path for
 * tasks, which looks to the published text instead of the editor; the third asks for the processed
 * form. Each test makes its own manager over the fixture's workspace, and the last one hands it to
 * the parser as the source of included files.
 */
#include "app/AppFileMgrImpl.h"
#include "foundation/ZoFileUtils.h"
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"
#include "preview/EditorContentServiceImpl.h"

#include "WorkspaceFixture.h"

#include <atomic>

class AppFileMgrTest : public TWorkspaceFixture
{
protected:
    TEditorContentServiceImpl FService;
};

TEST_F(AppFileMgrTest, RefusesToBeMadeWithoutAWorkspace)
{
    try {
        TAppFileMgr manager(nullptr, &FService);
        // FAIL records the failure and returns; it throws nothing, so the handler below sees only
        // the constructor's exception.
        FAIL() << "made a manager without a workspace";
    } catch (const EAppFileMgrError& error) {
        EXPECT_STREQ(error.what(), "@aWorkspace must be provided for TAppFileMgr.Create()");
    }
}

TEST_F(AppFileMgrTest, AnOpenEditorsUnsavedTextWinsOverTheDiskOnBothPaths)
{
    const QString path = WriteFile(QStringLiteral("part.html"), "<p>on disk</p>");
    auto* editor = Open<TFakeHtmlEditor>(path);
    ASSERT_NE(editor, nullptr);
    // Disk, editor and content service now hold three different texts, so each expected value
    // shows where the answer came from.
    editor->Text = QStringLiteral("<p>unsaved</p>");
    // A task sees what the editor published last, not the editor itself.
    FService.RegisterEditorContent(7, QStringLiteral("<p>published</p>"), path,
                                   QStringLiteral("<p tessid=\"1\">published</p>"));
    TAppFileMgr manager(FWorkspace, &FService);

    EXPECT_EQ(manager.GetFileTextContent(path, false, false), QStringLiteral("<p>unsaved</p>"));
    EXPECT_EQ(manager.GetFileTextContent(path, false, true),
              QStringLiteral("<processed><p>unsaved</p>"));
    EXPECT_EQ(manager.GetFileTextContent(path, true, false), QStringLiteral("<p>published</p>"));
    // The processed form is the last text registered above, handed back as it was published.
    EXPECT_EQ(manager.GetFileTextContent(path, true, true),
              QStringLiteral("<p tessid=\"1\">published</p>"));
}

TEST_F(AppFileMgrTest, AFileNotOpenIsReadFromDiskInItsCharsetWithoutTheMark)
{
    // The first three bytes are the UTF-8 byte order mark, which must not reach the caller; C3 A9
    // is "é".
    const QString bom = WriteFile(QStringLiteral("bom.html"), "\xEF\xBB\xBF<p>caf\xC3\xA9</p>");
    // Windows-1251 bytes with no charset declared: CF F0 is not valid UTF-8, so the charset has to
    // be worked out from the content.
    const QString cyrillic =
        WriteFile(QStringLiteral("ru.html"),
                  "<p>\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xDD\xF2\xEE "
                  "\xF2\xE5\xEA\xF1\xF2 \xED\xE0 \xF0\xF3\xF1\xF1\xEA\xEE\xEC "
                  "\xFF\xE7\xFB\xEA\xE5.</p>");
    TAppFileMgr manager(FWorkspace, &FService);
    // Neither file is open or published, so both paths have to fall back to the disk.
    for (const bool threadSafe : {false, true}) {
        EXPECT_EQ(manager.GetFileTextContent(bom, threadSafe, true), QStringLiteral("<p>café</p>"));
        EXPECT_TRUE(manager.GetFileTextContent(cyrillic, threadSafe, false)
                        .startsWith(QStringLiteral("<p>Привет, мир!")));
    }
    // Without a connection to the content service a task still gets the disk's text.
    TAppFileMgr unconnected(FWorkspace, nullptr);
    EXPECT_EQ(unconnected.GetFileTextContent(bom, true, false), QStringLiteral("<p>café</p>"));
}

TEST_F(AppFileMgrTest, AnUnreadableFileRaisesButTheParserIsToldItIsMissing)
{
    TAppFileMgr manager(FWorkspace, &FService);
    const QString missing = FDir.filePath(QStringLiteral("missing.html"));
    EXPECT_THROW(manager.GetFileTextContent(missing, true, false), EZoFileError);
    // Called through the interface, the same missing file gives an empty optional where the direct
    // call raised EZoFileError.
    IFileTextSource& source = manager;
    EXPECT_FALSE(source.GetFileTextContent(missing.toStdString(), true, false).has_value());
}

TEST_F(AppFileMgrTest, APageParsedInATaskIncludesTheUnsavedTextOfTheIncludedFile)
{
    const QString part = WriteFile(QStringLiteral("inc/part.php"), "<b>disk</b>");
    const QString page = WriteFile(QStringLiteral("page.php"),
                                   "<html><body><?php include('inc/part.php'); ?></body></html>");
    // The key is the included file's path, not the page's. Disk and published text differ, so the
    // output tells which one was included.
    FService.RegisterEditorContent(9, QStringLiteral("<i>unsaved</i>"), part, QString());
    TAppFileMgr manager(FWorkspace, &FService);

    TMyHtmlParser parser;
    TZoHtmlNodeList nodes;
    std::string processed;
    const std::atomic<bool> cancel{false};
    const std::string source = "<html><body><?php include('inc/part.php'); ?></body></html>";
    // The page's text is passed in directly along with its path; the manager, as the last
    // argument, supplies the text of "inc/part.php".
    ASSERT_TRUE(parser.ParseHtml(page.toStdString(), source, processed, &nodes, nullptr, &cancel,
                                 &manager));
    // The search leaves out the opening tag, so attributes added to it in the processed text do
    // not matter.
    EXPECT_NE(processed.find("unsaved</i>"), std::string::npos) << processed;
    EXPECT_EQ(processed.find("disk"), std::string::npos) << processed;
}
