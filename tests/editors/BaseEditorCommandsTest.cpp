/*
 * Runs the editor's command for opening the file named at the caret against real files in a
 * temporary folder. A frame subclass supplies the name, the frame looks for it relative to its own
 * page, and a workspace reached through the services callback records what it is asked to open.
 * Names that exist must arrive there once, and a missing one must not arrive at all.
 */
#include "editors/BaseEditorFrame.h"

#include "browser/FakeWorkSpace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TRecordingWorkSpace final : public TFakeWorkSpace
{
public:
    IGenericEditor* OpenFile(const QString& aFileName, bool, bool) override
    {
        Opened << aFileName;
        return nullptr;
    }

    QStringList Opened;
};

// A frame whose caret stands on a link to aNameAtCursor.
class TLinkingEditorFrame final : public TfraBaseEditor
{
public:
    TLinkingEditorFrame(const QString& aFileName, const QString& aNameAtCursor,
                        TEditorServices aServices)
        : TfraBaseEditor(nullptr, nullptr, aFileName, std::move(aServices)),
          FNameAtCursor(aNameAtCursor)
    {}
    QString GetParsedFileNameAtCursor() const override { return FNameAtCursor; }

private:
    QString FNameAtCursor;
};

} // namespace

// The editor reaches the workspace through its services: "Go to File at Cursor" once did
// nothing at all.
TEST(BaseEditorCommands, GoToFileAtCursorOpensTheLinkedFileInTheWorkspace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("site/css")));
    for (const char* file :
         {"site/index.html", "site/notes.txt", "site/css/style.css", "shared.css"}) {
        QFile created(dir.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    }
    const QString page = dir.filePath(QStringLiteral("site/index.html"));

    TRecordingWorkSpace workspace;
    TEditorServices services;
    // Captures the workspace by reference, so the workspace has to outlive each frame that gets a
    // copy of these services.
    services.Workspace = [&workspace] { return &workspace; };

    struct TCase
    {
        const char* AtCursor;
        QString Opened; // empty: nothing opens
    };
    const TCase cases[] = {
        {"notes.txt", dir.filePath(QStringLiteral("site/notes.txt"))},
        {"css/style.css", dir.filePath(QStringLiteral("site/css/style.css"))},
        {"../shared.css", dir.filePath(QStringLiteral("shared.css"))},
        {"gone.css", QString()},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.AtCursor);
        // The rows share one workspace; without this the size check would also count files opened
        // by earlier rows.
        workspace.Opened.clear();
        TLinkingEditorFrame frame(page, QString::fromLatin1(row.AtCursor), services);
        frame.OpenFileAtCursor();
        // Has to stop the test on a mismatch, since front() below needs a non-empty list.
        ASSERT_EQ(workspace.Opened.size(), row.Opened.isEmpty() ? 0 : 1);
        if (!row.Opened.isEmpty()) {
            // Cleaning makes the spelling of the path irrelevant: site/../shared.css and
            // shared.css under the same folder compare equal.
            EXPECT_EQ(QDir::cleanPath(workspace.Opened.front()), row.Opened);
        }
    }
}
