#include "editors/BaseEditorFrame.h"

#include "editors/ZoCodeEditor.h"
#include "foundation/VaAppEvents.h"
#include "foundation/VaEventBus.h"
#include "interfaces/IEditorContentService.h"
#include "lang/ZoParserCommon.h"
#include "support/EventLoopTestHelpers.h"
#include "support/RecordingContentService.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lets the test hold parse bodies and release them one revision at a time. Bodies reach it
// as a global, never through their frame, as a real body must.
class TParseGate
{
public:
    void Reset(bool aBlocking)
    {
        std::lock_guard lock(FLock);
        FBlocking = aBlocking;
        FReleased.clear();
        FEntered.clear();
        FFinished.clear();
        FSawCancel.clear();
    }
    void Release(qint64 aRevision)
    {
        std::lock_guard lock(FLock);
        FReleased.insert(aRevision);
    }
    bool Entered(qint64 aRevision) const
    {
        std::lock_guard lock(FLock);
        return FEntered.count(aRevision) > 0;
    }
    bool Finished(qint64 aRevision) const
    {
        std::lock_guard lock(FLock);
        return FFinished.count(aRevision) > 0;
    }
    bool SawCancel(qint64 aRevision) const
    {
        std::lock_guard lock(FLock);
        return FSawCancel.count(aRevision) > 0;
    }

    // Worker side: waits for the release, or gives up when the task is cancelled and
    // aHonourCancel says so. Returns whether the body should deliver.
    bool Pass(const std::atomic<bool>& aCancel, qint64 aRevision, bool aHonourCancel)
    {
        std::unique_lock lock(FLock);
        FEntered.insert(aRevision);
        // A failed test must not leave a frame's destructor waiting for ever.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (FBlocking && FReleased.count(aRevision) == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            if (aHonourCancel && aCancel)
                break;
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            lock.lock();
        }
        if (aCancel)
            FSawCancel.insert(aRevision);
        return !(aHonourCancel && aCancel);
    }
    void Done(qint64 aRevision)
    {
        std::lock_guard lock(FLock);
        FFinished.insert(aRevision);
    }

private:
    mutable std::mutex FLock;
    bool FBlocking = false;
    std::set<qint64> FReleased;
    std::set<qint64> FEntered;
    std::set<qint64> FFinished;
    std::set<qint64> FSawCancel;
};

TParseGate& Gate()
{
    static TParseGate gate;
    return gate;
}

std::atomic<bool> gHonourCancel{false};

// Where each result list was freed, by its processed text.
std::mutex gFreedLock;
std::map<std::string, std::thread::id> gFreedOn;

class TThreadNotingList final : public TZoTokenList
{
public:
    ~TThreadNotingList() override
    {
        std::lock_guard lock(gFreedLock);
        gFreedOn[ProcessedSourceCode] = std::this_thread::get_id();
    }
};

std::map<std::string, std::thread::id> FreedOn()
{
    std::lock_guard lock(gFreedLock);
    return gFreedOn;
}

// The parse of TParsingFrame: a list whose processed text is "P:" + the raw text.
TParseOutput GatedParse(const TParseTaskParams& aParams, const std::atomic<bool>& aCancel)
{
    TParseOutput output;
    if (Gate().Pass(aCancel, aParams.paramRevision, gHonourCancel)) {
        const QString processed = QStringLiteral("P:") + aParams.RawSourceText();
        auto list = std::make_unique<TThreadNotingList>();
        list->ProcessedSourceCode = processed.toStdString();
        output.Model = std::move(list);
        output.ProcessedContent = processed;
    }
    Gate().Done(aParams.paramRevision);
    return output;
}

TEditorServices ServicesWith(IEditorContentService* aService)
{
    TEditorServices services;
    services.ContentService = [aService] { return aService; };
    return services;
}

class TParsingFrame final : public TfraBaseEditor
{
public:
    explicit TParsingFrame(IEditorContentService* aService)
        : TfraBaseEditor(nullptr, nullptr, QStringLiteral("Untitled-1.txt"), ServicesWith(aService))
    {
        SetParseStrategy({.Parse = &GatedParse, .Params = [this](TParseTaskParams& aParams) {
                              ++TasksStarted;
                              TaskRevisions.push_back(aParams.paramRevision);
                              return true;
                          }});
    }

    int TasksStarted = 0;
    std::vector<qint64> TaskRevisions;

    QString Installed()
    {
        const TZoTokenList* list = GetParsedAST();
        return list ? QString::fromStdString(list->ProcessedSourceCode) : QStringLiteral("<none>");
    }
    qint64 Revision() const { return TextRevision(); }
    void StartParse(int aWaitMs) { TryStartParserThread(aWaitMs); }
};

class BaseEditorParseCycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Gate().Reset(false);
        gHonourCancel = false;
        TVaEventBus::Default().Subscribe<TEventCodeEditorModified>(
            &FSubscriber, [this](const TEventCodeEditorModified&) { ++FModifiedEvents; });
    }
    void TearDown() override { TVaEventBus::Default().Unregister(&FSubscriber); }

    // Runs exactly the events already posted: one turn of the loop.
    static void OneTurn() { QCoreApplication::processEvents(); }
    // A barrier before asserting that nothing more happened: aFrame has no parse owed,
    // running or on its way, and no task or queued procedure is left.
    static bool Settled(const TfraBaseEditor& aFrame)
    {
        return WaitUntilSettled([&aFrame] { return aFrame.IsParseIdle(); });
    }

    QObject FSubscriber;
    int FModifiedEvents = 0;
    TRecordingContentService FService;
    QTemporaryDir FDir;
};

} // namespace

TEST_F(BaseEditorParseCycleTest, TypingOneCharacterPostsOneEventAndStartsOneTaskOnTheNextTurn)
{
    TParsingFrame frame(&FService);
    frame.Editor()->ReplaceSel(QStringLiteral("x"));
    EXPECT_EQ(FModifiedEvents, 1);
    EXPECT_EQ(frame.TasksStarted, 0) << "parsing waits for the next turn of the event loop";
    OneTurn();
    EXPECT_EQ(frame.TasksStarted, 1);
    ASSERT_TRUE(WaitUntil([&] { return frame.Installed() == QStringLiteral("P:x"); }));
    ASSERT_TRUE(Settled(frame));
    EXPECT_EQ(frame.TasksStarted, 1);
    EXPECT_EQ(FModifiedEvents, 1);
}

TEST_F(BaseEditorParseCycleTest, EditsOfOneTurnStartOneTask)
{
    TParsingFrame frame(&FService);
    frame.Editor()->ReplaceSel(QStringLiteral("a"));
    frame.Editor()->ReplaceSel(QStringLiteral("b"));
    frame.Editor()->ReplaceSel(QStringLiteral("c"));
    EXPECT_EQ(FModifiedEvents, 3);
    ASSERT_TRUE(WaitUntil([&] { return frame.Installed() == QStringLiteral("P:abc"); }));
    EXPECT_EQ(frame.TasksStarted, 1);
}

TEST_F(BaseEditorParseCycleTest, LoadingPublishesAndParsesWithoutAModifiedEvent)
{
    const QString file = FDir.filePath(QStringLiteral("page.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("h\xC3\xA9llo");
    }
    TParsingFrame frame(&FService);
    ASSERT_TRUE(frame.LoadFromFile(file, false, false, false));
    EXPECT_EQ(FModifiedEvents, 0);
    EXPECT_EQ(FService.GetEditorTextContentById(frame.GetEditorId(), false),
              QStringLiteral("héllo"));
    ASSERT_TRUE(WaitUntil([&] { return frame.Installed() == QStringLiteral("P:héllo"); }));
    EXPECT_EQ(frame.TasksStarted, 1);
    EXPECT_EQ(FModifiedEvents, 0);

    // Asked to wait, the result is there when loading returns.
    TParsingFrame waited(&FService);
    ASSERT_TRUE(waited.LoadFromFile(file, false, false, true));
    EXPECT_EQ(waited.Installed(), QStringLiteral("P:héllo"));
    EXPECT_EQ(waited.GetEditorText(true), QStringLiteral("P:héllo"));
    EXPECT_EQ(waited.GetEditorText(false), QStringLiteral("héllo"));
}

TEST_F(BaseEditorParseCycleTest, TheTaskGetsTheTextAsItStandsAfterEditsInItsMiddle)
{
    TParsingFrame frame(&FService);
    // A leading U+FEFF is part of the text, and every character after the é is wider in
    // bytes than in characters.
    const QString start = QChar(0xFEFF) + QString::fromUtf8("aé€😀b\nend");
    frame.SetEditorText(start, false);
    ASSERT_TRUE(WaitUntil([&] { return frame.Installed() == QStringLiteral("P:") + start; }));
    frame.Editor()->GotoPos(frame.Editor()->CharPosToBytePos(4)); // before the emoji
    frame.Editor()->ReplaceSel(QString::fromUtf8("é€"));
    const QString edited = QChar(0xFEFF) + QString::fromUtf8("aé€é€😀b\nend");
    ASSERT_EQ(frame.GetEditorText(false), edited);
    ASSERT_TRUE(WaitUntil([&] { return frame.Installed() == QStringLiteral("P:") + edited; }));
    EXPECT_EQ(FService.GetEditorTextContentById(frame.GetEditorId(), false), edited);
    EXPECT_EQ(FService.GetEditorTextContentById(frame.GetEditorId(), true),
              QStringLiteral("P:") + edited);
}

// A large page's model is hundreds of thousands of nodes: freeing it on the UI thread
// cost a keystroke tens of milliseconds.
TEST_F(BaseEditorParseCycleTest, ReplacedAndDroppedResultsAreFreedOffTheUiThread)
{
    TParsingFrame frame(&FService);
    frame.SetEditorText(QStringLiteral("first"), false);
    ASSERT_TRUE(WaitUntil([&] { return frame.Installed() == QStringLiteral("P:first"); }));
    frame.SetEditorText(QStringLiteral("second"), false);
    ASSERT_TRUE(WaitUntil([&] { return frame.Installed() == QStringLiteral("P:second"); }));
    frame.SetEditorText(QStringLiteral("  "), false);
    ASSERT_TRUE(WaitUntil([&] { return frame.Installed() == QStringLiteral("<none>"); }));
    ASSERT_TRUE(WaitUntil([] { return FreedOn().count("P:second") > 0; }));
    const auto freed = FreedOn();
    ASSERT_TRUE(freed.count("P:first") > 0);
    EXPECT_NE(freed.at("P:first"), std::this_thread::get_id());
    EXPECT_NE(freed.at("P:second"), std::this_thread::get_id());
}

TEST_F(BaseEditorParseCycleTest, BlankTextClearsTheResultAndRunsNoTask)
{
    TParsingFrame frame(&FService);
    frame.SetEditorText(QStringLiteral("<p>"), false);
    ASSERT_TRUE(WaitUntil([&] { return frame.Installed() == QStringLiteral("P:<p>"); }));
    const int tasks = frame.TasksStarted;
    for (const QString& blank : {QStringLiteral(" \r\n\t "), QString()}) {
        frame.SetEditorText(blank, false);
        ASSERT_TRUE(Settled(frame));
        EXPECT_EQ(frame.GetParsedAST(), nullptr);
        EXPECT_EQ(frame.TasksStarted, tasks);
        EXPECT_EQ(frame.GetEditorText(true), blank);
    }
}

TEST_F(BaseEditorParseCycleTest, TextsOfTwoMebibytesOrMoreAreNotParsed)
{
    // Short lines: one line of megabytes would measure the control's line layout instead.
    const QString line = QString(63, u'a') + u'\n';
    const QString twoMebibytes = line.repeated(2097152 / 64);
    struct TCase
    {
        QString Text;
        bool Parsed;
    };
    const TCase cases[] = {
        {twoMebibytes.chopped(1), true},
        {twoMebibytes, false},
        // Two bytes per character: the limit counts bytes, not characters.
        {QString(63, u'é') + u'\n' + line.repeated(2097152 / 64 - 2) + QString(63, u'a'), false},
    };
    for (const TCase& c : cases) {
        const int bytes = int(c.Text.toUtf8().size());
        SCOPED_TRACE(bytes);
        EXPECT_EQ(TfraBaseEditor::CheckSourceSize(bytes), c.Parsed);
        TParsingFrame frame(&FService);
        frame.SetEditorText(c.Text, false);
        OneTurn();
        EXPECT_EQ(frame.TasksStarted, c.Parsed ? 1 : 0);
        if (c.Parsed) {
            EXPECT_TRUE(WaitUntil([&] { return frame.GetParsedAST() != nullptr; }));
        }
    }
}

// Such a text is shown raw by the preview, read from the service: an edit must reach the
// service although no parse publishes it (a reload kept showing the text as opened).
TEST_F(BaseEditorParseCycleTest, ATextTooLargeToParseIsPublishedAsItStandsAfterEachEdit)
{
    const QString line = QString(63, u'a') + u'\n';
    const QString tooLarge = line.repeated(2097152 / 64 + 1);
    const QString file = FDir.filePath(QStringLiteral("large.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(tooLarge.toUtf8());
    }
    TParsingFrame frame(&FService);
    ASSERT_TRUE(frame.LoadFromFile(file, false, false, false));
    frame.Editor()->SetSel(0, 0);
    frame.Editor()->ReplaceSel(QStringLiteral("edited"));
    OneTurn();
    ASSERT_TRUE(Settled(frame));
    EXPECT_EQ(frame.TasksStarted, 0);
    const QString served = FService.GetEditorTextContentByFileName(file, false);
    EXPECT_EQ(served.size(), tooLarge.size() + 6);
    EXPECT_TRUE(served.startsWith(QStringLiteral("editedaaa")));
}

// Its edits leave every reader of its file, the previews included, which must be told so.
TEST_F(BaseEditorParseCycleTest, ClosingWithUnsavedEditsSaysThatTheFileReadsFromDiskAgain)
{
    QObject listener;
    std::vector<QString> discarded;
    TVaEventBus::Default().Subscribe<TEventCodeEditorClosedUnsaved>(
        &listener, [&](const TEventCodeEditorClosedUnsaved& aEvent) {
            // Told after the service let go of the text.
            EXPECT_FALSE(FService.IsFileLoadedInEditor(aEvent.FilePath()));
            discarded.push_back(aEvent.FilePath());
        },
        TVaThreadMode::Posting);
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        discarded.clear();
        TParsingFrame frame(&FService);
        frame.SetEditorText(QStringLiteral("text"), true);
        ASSERT_TRUE(Settled(frame));
        if (modified)
            frame.Editor()->ReplaceSel(QStringLiteral("x"));
        ASSERT_EQ(frame.GetIsModified(), modified);
        ASSERT_TRUE(Settled(frame));
        EXPECT_TRUE(frame.Close());
        EXPECT_EQ(discarded.size(), modified ? 1u : 0u);
        if (modified) {
            EXPECT_EQ(discarded.front(), frame.GetFileName());
        }
    }
    TVaEventBus::Default().Unregister(&listener);
}

// The first task is cancelled by the second; its late result, of an older text, is neither
// installed nor published over the newer one.
TEST_F(BaseEditorParseCycleTest, ALateResultOfAnOlderTextIsDropped)
{
    Gate().Reset(true);
    TParsingFrame frame(&FService);
    frame.SetEditorText(QStringLiteral("a"), false);
    OneTurn();
    ASSERT_EQ(frame.TaskRevisions.size(), 1u);
    const qint64 first = frame.TaskRevisions[0];
    ASSERT_TRUE(WaitUntil([&] { return Gate().Entered(first); }));

    frame.Editor()->GotoPos(frame.Editor()->GetLength());
    frame.Editor()->ReplaceSel(QStringLiteral("b"));
    OneTurn();
    ASSERT_EQ(frame.TaskRevisions.size(), 2u);
    const qint64 second = frame.TaskRevisions[1];
    EXPECT_GT(second, first);

    Gate().Release(second);
    ASSERT_TRUE(WaitUntil([&] { return frame.Installed() == QStringLiteral("P:ab"); }));
    Gate().Release(first);
    ASSERT_TRUE(WaitUntil([&] { return Gate().Finished(first); }));
    ASSERT_TRUE(Settled(frame));

    EXPECT_TRUE(Gate().SawCancel(first));
    EXPECT_EQ(frame.Installed(), QStringLiteral("P:ab"));
    EXPECT_EQ(FService.ProcessedPublished(), QStringList{QStringLiteral("P:ab")});
    EXPECT_EQ(FService.GetEditorTextContentById(frame.GetEditorId(), false), QStringLiteral("ab"));
    EXPECT_EQ(FService.GetEditorTextContentById(frame.GetEditorId(), true), QStringLiteral("P:ab"));
}

// A result that arrives first is installed even from a cancelled task; the newer one
// replaces it when it comes.
TEST_F(BaseEditorParseCycleTest, AnEarlierResultIsReplacedByTheNewerOne)
{
    Gate().Reset(true);
    TParsingFrame frame(&FService);
    frame.SetEditorText(QStringLiteral("a"), false);
    OneTurn();
    ASSERT_EQ(frame.TaskRevisions.size(), 1u);
    ASSERT_TRUE(WaitUntil([&] { return Gate().Entered(frame.TaskRevisions[0]); }));
    frame.Editor()->GotoPos(frame.Editor()->GetLength());
    frame.Editor()->ReplaceSel(QStringLiteral("b"));
    OneTurn();
    ASSERT_EQ(frame.TaskRevisions.size(), 2u);
    Gate().Release(frame.TaskRevisions[0]);
    ASSERT_TRUE(WaitUntil([&] { return frame.Installed() == QStringLiteral("P:a"); }));
    Gate().Release(frame.TaskRevisions[1]);
    ASSERT_TRUE(WaitUntil([&] { return frame.Installed() == QStringLiteral("P:ab"); }));
    EXPECT_EQ(FService.ProcessedPublished(),
              (QStringList{QStringLiteral("P:a"), QStringLiteral("P:ab")}));
}

// No parse follows a blank text, so nothing else would publish it: a reload would bring
// back the page as it was before it was emptied.
TEST_F(BaseEditorParseCycleTest, ABlankTextIsServedAsItStandsNotAsTheTextBeforeIt)
{
    for (const QString& blank : {QStringLiteral(" \n\t "), QString()}) {
        SCOPED_TRACE(blank.size());
        TParsingFrame frame(&FService);
        frame.SetEditorText(QStringLiteral("<p>x</p>"), false);
        ASSERT_TRUE(WaitUntil([&] { return frame.Installed() == QStringLiteral("P:<p>x</p>"); }));
        ASSERT_TRUE(Settled(frame));
        ASSERT_EQ(FService.GetEditorTextContentById(frame.GetEditorId(), true),
                  QStringLiteral("P:<p>x</p>"));

        frame.SetEditorText(blank, false);
        ASSERT_TRUE(Settled(frame));
        EXPECT_EQ(frame.Installed(), QStringLiteral("<none>"));
        EXPECT_EQ(FService.GetEditorTextContentById(frame.GetEditorId(), true), blank);
        EXPECT_EQ(FService.GetEditorTextContentById(frame.GetEditorId(), false), blank);
        EXPECT_TRUE(frame.Close());
    }
}

TEST_F(BaseEditorParseCycleTest, NothingIsInstalledOrPublishedAfterTheCloseWasAgreed)
{
    Gate().Reset(true);
    TParsingFrame frame(&FService);
    frame.SetEditorText(QStringLiteral("a"), true);
    OneTurn();
    ASSERT_EQ(frame.TaskRevisions.size(), 1u);
    const qint64 revision = frame.TaskRevisions[0];
    ASSERT_TRUE(WaitUntil([&] { return Gate().Entered(revision); }));

    ASSERT_TRUE(frame.QueryClose());
    Gate().Release(revision);
    ASSERT_TRUE(WaitUntil([&] { return Gate().Finished(revision); }));
    ASSERT_TRUE(Settled(frame));
    EXPECT_TRUE(Gate().SawCancel(revision));
    EXPECT_EQ(frame.GetParsedAST(), nullptr);
    EXPECT_TRUE(FService.ProcessedPublished().isEmpty());

    // Edits after the close was agreed start nothing either.
    frame.Editor()->ReplaceSel(QStringLiteral("b"));
    ASSERT_TRUE(Settled(frame));
    EXPECT_EQ(frame.TasksStarted, 1);
    EXPECT_TRUE(frame.Close());
}

// A frame freed while its body runs: the body learns of it through its token, and what it
// would deliver reaches nothing (the sanitizers watch for the rest).
TEST_F(BaseEditorParseCycleTest, AFrameFreedWhileItsTaskRunsIsNotTouchedByIt)
{
    Gate().Reset(true);
    gHonourCancel = true;
    qint64 revision = 0;
    {
        TParsingFrame frame(&FService);
        frame.SetEditorText(QStringLiteral("a"), false);
        OneTurn();
        ASSERT_EQ(frame.TaskRevisions.size(), 1u);
        revision = frame.TaskRevisions[0];
        ASSERT_TRUE(WaitUntil([&] { return Gate().Entered(revision); }));
    }
    EXPECT_TRUE(Gate().Finished(revision));
    EXPECT_TRUE(Gate().SawCancel(revision));
    ASSERT_TRUE(WaitUntilSettled());
    EXPECT_TRUE(FService.ProcessedPublished().isEmpty());
}

TEST_F(BaseEditorParseCycleTest, PublishesUnderItsEditorIdAndUnregistersOnClose)
{
    TParsingFrame frame(&FService);
    TParsingFrame other(&FService);
    // Both ids come from the one counter: no editor's id is another's hash code.
    const std::set<qint64> ids{frame.GetEditorId(), frame.HashCode(), other.GetEditorId(),
                               other.HashCode()};
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_GT(*ids.begin(), 0);
    EXPECT_EQ(frame.GetWindowHandle(), frame.GetEditorId());

    frame.SetEditorText(QStringLiteral("<i>€</i>"), false);
    ASSERT_TRUE(WaitUntil([&] { return FService.Has(frame.GetEditorId()); }));
    const auto history = FService.History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].Id, frame.GetEditorId());
    EXPECT_EQ(history[0].Raw, QStringLiteral("<i>€</i>"));
    EXPECT_EQ(history[0].Processed, QStringLiteral("P:<i>€</i>"));
    EXPECT_EQ(history[0].Path, frame.GetFileName());
    EXPECT_EQ(frame.GetProcessedSourceCode(), QStringLiteral("P:<i>€</i>"));
    EXPECT_EQ(frame.GetParsedAST()->GetFileUri(), frame.GetFileNameAsUri(true).toStdString());

    EXPECT_TRUE(frame.Close());
    EXPECT_FALSE(FService.Has(frame.GetEditorId()));
}
