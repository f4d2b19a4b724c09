// Many clients at once, with hostile peers among them: every read returns a whole text
// that was registered, nothing deadlocks, and the registry survives intact. Bounded in
// rounds, not in time; speed is the benchmark's business.
#include "foundation/EditorIdCounter.h"
#include "preview/VaHostApiCli.h"
#include "preview/VaHostApiMessage.h"
#include "preview/VaHostApiSvr.h"

#include "VaHostApiTestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A text that proves it is whole: a header with its body's length and hash, so a text cut
// short, spliced from two registrations or delivered to the wrong caller is caught.
static QString MakeWholeText(int aThread, int aRound, qsizetype aBodyChars)
{
    QString body;
    body.reserve(aBodyChars + 64);
    const QString unit = Utf8("<p>é€😀 t%1 r%2</p>\n").arg(aThread).arg(aRound);
    while (body.size() < aBodyChars)
        body += unit;
    return QStringLiteral("[%1:%2]").arg(body.size()).arg(qHash(body)) + body;
}

static bool IsWholeText(const QString& aText)
{
    const qsizetype close = aText.indexOf(QLatin1Char(']'));
    if (!aText.startsWith(QLatin1Char('[')) || close < 0)
        return false;
    const QStringList header = aText.mid(1, close - 1).split(QLatin1Char(':'));
    const QString body = aText.mid(close + 1);
    return header.size() == 2 && header[0] == QString::number(body.size()) &&
           header[1] == QString::number(qHash(body));
}

// Aborts with a message rather than letting a deadlock hang the test run.
class TDeadlockWatchdog
{
public:
    explicit TDeadlockWatchdog(int aSeconds)
        : FThread([this, aSeconds] {
              std::unique_lock lock(FLock);
              if (!FDone.wait_for(lock, std::chrono::seconds(aSeconds),
                                  [this] { return FFinished; })) {
                  std::fprintf(stderr, "No progress for %d s: the service is deadlocked\n",
                               aSeconds);
                  std::abort();
              }
          })
    {}
    ~TDeadlockWatchdog()
    {
        {
            std::lock_guard lock(FLock);
            FFinished = true;
        }
        FDone.notify_all();
        FThread.join();
    }

private:
    std::mutex FLock;
    std::condition_variable FDone;
    bool FFinished = false;
    std::thread FThread;
};

// Runs aWork on a thread; an exception becomes a test failure instead of ending the run.
template <typename TWork> static std::thread StartThread(TWork aWork)
{
    return std::thread([aWork = std::move(aWork)] {
        try {
            aWork();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "a load thread failed: " << e.what();
        }
    });
}

// One round of every kind of rule-breaking a peer can do on its own connection.
static void MisbehaveOnce(const QString& aSocketPath, int aRound)
{
    const std::string valid =
        "{\"method\":\"root/"
        "EditorContentService.GetEditorTextContentById\",\"params\":[-100,false]}";
    const std::string header = TRawConnection::Header(quint32(valid.size()));
    switch (aRound % 7) {
    case 0: { // gone mid-header
        TRawConnection raw(aSocketPath);
        raw.SendBytes(header.substr(0, 3));
        break;
    }
    case 1: { // gone mid-payload
        TRawConnection raw(aSocketPath);
        raw.SendBytes(header + valid.substr(0, valid.size() / 2));
        break;
    }
    case 2: { // garbage, then a proper request on the same connection
        TRawConnection raw(aSocketPath);
        raw.SendFrame("\x01\x02 not json }{");
        EXPECT_TRUE(DecodeVaReply(raw.ReadFrame()).IsError);
        raw.SendFrame(valid);
        EXPECT_FALSE(DecodeVaReply(raw.ReadFrame()).IsError);
        break;
    }
    case 3: { // oversized
        TRawConnection raw(aSocketPath);
        raw.SendBytes(TRawConnection::Header(VaMaxFrameSize + 1) + valid);
        EXPECT_TRUE(DecodeVaReply(raw.ReadFrame()).IsError);
        EXPECT_TRUE(raw.ServerHungUp());
        break;
    }
    case 4: { // well-formed but wrong: must not touch the registry
        TRawConnection raw(aSocketPath);
        raw.SendFrame("{\"method\":\"root/EditorContentService.RegisterEditorContent\","
                      "\"params\":[-100,\"overwritten\",\"/stable/0.html\"]}");
        EXPECT_TRUE(DecodeVaReply(raw.ReadFrame()).IsError);
        raw.SendFrame("{\"method\":\"root/EditorContentService.UnregisterEditorContent\","
                      "\"params\":[\"-100\",\"/stable/0.html\"]}");
        EXPECT_TRUE(DecodeVaReply(raw.ReadFrame()).IsError);
        break;
    }
    case 5: { // deep nesting
        TRawConnection raw(aSocketPath);
        raw.SendFrame(std::string(200000, '['));
        EXPECT_TRUE(DecodeVaReply(raw.ReadFrame()).IsError);
        break;
    }
    default: // connect and leave at once
        TRawConnection raw(aSocketPath);
        break;
    }
}

TEST(VaHostApiLoad, SixteenClientsWithHostilePeersAmongThem)
{
    constexpr int ClientThreads = 16;
    constexpr int SharingThreads = 4; // these share one client, the rest have their own
    constexpr int Rounds = 32;
    constexpr int HostileRounds = 70;

    TTestRuntimeDir dir;
    TVaHostApiSvr server;
    IEditorContentService& registry = server.Service();

    // Entries nobody in the storm may touch.
    std::vector<std::pair<qint64, QString>> stable;
    for (int i = 0; i < 3; ++i) {
        const qint64 id = -100 - i; // apart from NewEditorId's positive ids
        const QString text = MakeWholeText(-1, i, 1000 * (i + 1));
        registry.RegisterEditorContent(id, text, QStringLiteral("/stable/%1.html").arg(i),
                                       text + text);
        stable.emplace_back(id, text);
    }
    // One entry everyone overwrites: readers must always see one whole registration.
    const qint64 sharedId = NewEditorId();
    const QString sharedPath = Utf8("/site/é€😀/shared.html");
    registry.RegisterEditorContent(sharedId, MakeWholeText(-1, -1, 10), sharedPath, QString());

    TVaHostApiCli sharedClient;
    {
        TDeadlockWatchdog watchdog(300);
        std::vector<std::thread> threads;
        for (int t = 0; t < ClientThreads; ++t) {
            threads.push_back(StartThread([&, t] {
                std::unique_ptr<TVaHostApiCli> own;
                if (t >= SharingThreads)
                    own = std::make_unique<TVaHostApiCli>();
                IEditorContentService& svc =
                    own ? *own : static_cast<IEditorContentService&>(sharedClient);
                for (int r = 0; r < Rounds; ++r) {
                    // Sizes from nothing to, once per thread, beyond the socket buffer.
                    static const qsizetype sizes[] = {0, 40, 2000, 20000};
                    const QString raw = MakeWholeText(t, r, r == 5 ? 250000 : sizes[(t + r) % 4]);
                    const QString processed = Utf8("<b tessid=\"7\">") + raw;
                    const qint64 id = NewEditorId();
                    const QString path = Utf8("/site/é€😀/t%1/r%2.html").arg(t).arg(r);

                    svc.RegisterEditorContent(id, raw, path, processed);
                    EXPECT_TRUE(svc.GetEditorTextContentById(id, false) == raw);
                    EXPECT_TRUE(svc.GetEditorTextContentById(id, true) == processed);
                    EXPECT_TRUE(svc.GetEditorTextContentByFileName(path, true) == processed);
                    EXPECT_TRUE(svc.IsFileLoadedInEditor(path));

                    if (r % 4 == t % 4)
                        svc.RegisterEditorContent(sharedId, raw, sharedPath, QString());
                    EXPECT_TRUE(IsWholeText(svc.GetEditorTextContentById(sharedId, false)));
                    EXPECT_TRUE(IsWholeText(svc.GetEditorTextContentByFileName(sharedPath, false)));

                    svc.UnregisterEditorContent(id, path);
                    EXPECT_FALSE(svc.IsFileLoadedInEditor(path));
                    EXPECT_EQ(svc.GetEditorTextContentById(id, false), QString());
                }
            }));
        }
        threads.push_back(StartThread([&] {
            for (int r = 0; r < HostileRounds; ++r)
                MisbehaveOnce(server.SocketPath(), r);
        }));
        for (std::thread& thread : threads)
            thread.join();
    }

    // The registry holds what it held before, plus one whole shared text, and nothing
    // of the storm.
    TVaHostApiCli reader;
    for (size_t i = 0; i < stable.size(); ++i) {
        const auto& [id, text] = stable[i];
        EXPECT_TRUE(reader.GetEditorTextContentById(id, false) == text) << i;
        EXPECT_TRUE(reader.GetEditorTextContentByFileName(QStringLiteral("/stable/%1.html").arg(i),
                                                          true) == text + text)
            << i;
    }
    EXPECT_TRUE(IsWholeText(reader.GetEditorTextContentByFileName(sharedPath, false)));
    for (int t = 0; t < ClientThreads; ++t)
        for (int r = 0; r < Rounds; ++r)
            EXPECT_FALSE(
                registry.IsFileLoadedInEditor(Utf8("/site/é€😀/t%1/r%2.html").arg(t).arg(r)));
}
