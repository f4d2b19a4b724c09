// Every kind of code editor may be destroyed while its parse runs, closed or not: the
// parse cycle waits for its own bodies, and no descendant has a destructor rule to follow.
// The sanitizers watch for what a body would touch of a freed editor.
#include "editors/CssEditorFrame.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/TextEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/ZoTask.h"
#include "interfaces/IAppFileMgr.h"
#include "support/EventLoopTestHelpers.h"
#include "support/RecordingContentService.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The include a page's parse reads on its worker: it holds the parse there until released,
// so that the editor is destroyed while its body runs, not before or after.
class TBlockingFileMgr final : public IAppFileMgr
{
public:
    struct TGate
    {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Entered = false;
        bool Released = false;
        bool Left = false;
    };
    explicit TBlockingFileMgr(std::shared_ptr<TGate> aGate) : FGate(std::move(aGate)) {}

    std::optional<std::string> GetFileTextContent(const std::string&, bool, bool) override
    {
        std::unique_lock lock(FGate->Lock);
        FGate->Entered = true;
        FGate->Changed.notify_all();
        // A failed test must not hold the destructor for ever.
        FGate->Changed.wait_for(lock, std::chrono::seconds(20), [this] { return FGate->Released; });
        FGate->Left = true;
        return std::string("<b>part</b>");
    }
    QString GetFileTextContent(const QString& aFileName, bool aThreadSafe,
                               bool aGetProcessedCode) override
    {
        return QString::fromStdString(
            GetFileTextContent(aFileName.toStdString(), aThreadSafe, aGetProcessedCode).value());
    }
    IEditorContentService* GetApiCli() override { return nullptr; }

private:
    std::shared_ptr<TGate> FGate;
};

struct TKind
{
    const char* Name;
    std::function<std::unique_ptr<TfraBaseEditor>(TEditorServices)> Make;
    // Long enough that the parse is still running when the editor goes.
    QString Text;
};

QString LargeSheet()
{
    return QStringLiteral(".a%1 { color: red; margin: 1px 2px; }\n").repeated(20000);
}

} // namespace

TEST(EditorDestroyWhileParsing, APageDestroyedWhileItsBodyReadsAnIncludeWaitsForIt)
{
    auto gate = std::make_shared<TBlockingFileMgr::TGate>();
    TRecordingContentService service;
    TEditorServices services;
    services.ContentService = [&service] { return &service; };
    services.NewAppFileMgr = [gate] { return std::make_unique<TBlockingFileMgr>(gate); };

    // The include must be a file: the parse reads only files that are there.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QFile part(dir.filePath(QStringLiteral("part.php")));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write("<b>part</b>");
    }
    for (const bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst);
        {
            std::lock_guard lock(gate->Lock);
            gate->Entered = gate->Released = gate->Left = false;
        }
        auto editor = std::make_unique<TfraHtmlEditor>(
            nullptr, nullptr, dir.filePath(QStringLiteral("page.php")), services);
        editor->SetEditorText(
            QStringLiteral("<html><body><?php include('part.php'); ?><p>x</p></body></html>"),
            true);
        editor->TryStartParserThread(0);
        {
            std::unique_lock lock(gate->Lock);
            ASSERT_TRUE(gate->Changed.wait_for(lock, std::chrono::seconds(20),
                                               [&] { return gate->Entered; }));
        }
        if (closedFirst) {
            ASSERT_TRUE(editor->QueryClose());
            ASSERT_TRUE(editor->Close());
        }
        const std::size_t published = service.History().size();
        // Released once the destruction has begun, which must wait for the body.
        std::atomic<bool> destroying{false};
        std::thread releaser([gate, &destroying] {
            while (!destroying)
                std::this_thread::yield();
            std::lock_guard lock(gate->Lock);
            gate->Released = true;
            gate->Changed.notify_all();
        });
        destroying = true;
        editor.reset();
        {
            std::lock_guard lock(gate->Lock);
            EXPECT_TRUE(gate->Left) << "the destructor returned while the body still ran";
        }
        releaser.join();
        // Nothing of the dead editor's parse arrives afterwards.
        ASSERT_TRUE(TZoTaskPool::Inst().WaitForDone(20000));
        QCoreApplication::processEvents();
        EXPECT_EQ(service.History().size(), published);
    }
}

TEST(EditorDestroyWhileParsing, EveryKindIsDestroyedWhileItsParseRunsWithoutARule)
{
    TRecordingContentService service;
    TEditorServices services;
    services.ContentService = [&service] { return &service; };
    const QString page = QStringLiteral("<p class=\"a\">x <b>y</b></p>\n").repeated(40000);
    const TKind kinds[] = {
        {"html",
         [](TEditorServices aServices) {
             return std::make_unique<TfraHtmlEditor>(nullptr, nullptr,
                                                     QStringLiteral("/site/page.html"), aServices);
         },
         QStringLiteral("<html><body>") + page + QStringLiteral("</body></html>")},
        {"css",
         [](TEditorServices aServices) {
             return std::make_unique<TfraCssEditor>(nullptr, nullptr,
                                                    QStringLiteral("/site/site.css"), aServices);
         },
         LargeSheet()},
        {"text",
         [](TEditorServices aServices) {
             return std::make_unique<TfraTextEditor>(nullptr, nullptr,
                                                     QStringLiteral("/site/notes.txt"), aServices);
         },
         page},
    };
    for (const TKind& kind : kinds) {
        SCOPED_TRACE(kind.Name);
        // Once right after the start, once after a second start cancelled the first.
        for (const int starts : {1, 2}) {
            std::unique_ptr<TfraBaseEditor> editor = kind.Make(services);
            editor->SetEditorText(kind.Text, true);
            for (int i = 0; i < starts; ++i) {
                editor->Editor()->ReplaceSel(QStringLiteral(" "));
                editor->TryStartParserThread(0);
            }
            const std::size_t published = service.History().size();
            editor.reset();
            ASSERT_TRUE(TZoTaskPool::Inst().WaitForDone(20000));
            QCoreApplication::processEvents();
            EXPECT_EQ(service.History().size(), published);
        }
    }
}
