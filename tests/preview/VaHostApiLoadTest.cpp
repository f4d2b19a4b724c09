// Many clients at once, with hostile peers among them: every read returns a whole text
// that was registered, nothing deadlocks, and the registry survives intact. Bounded in
// rounds, not in time; speed is the benchmark's business.
#include "foundation/EditorIdCounter.h"
#include "preview/VaHostApiCli.h"
#include "preview/VaHostApiError.h"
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

// What a crowd of clients may cost the server: descriptors, threads, and the wait of the
// others when some of them stall.

static int OpenDescriptors()
{
    return CountProcEntries("/proc/self/fd");
}

static int Threads()
{
    return CountProcEntries("/proc/self/task");
}

static std::string Request(const char* aOperation, const std::string& aParams)
{
    return std::string("{\"method\":\"root/EditorContentService.") + aOperation +
           "\",\"params\":" + aParams + "}";
}

TEST(VaHostApiLoad, ClosedConnectionsGiveBackTheirDescriptorsAtOnce)
{
    TTestRuntimeDir dir;
    TVaHostApiSvr server;
    server.Service().RegisterEditorContent(1, Utf8("é€😀"), QString(), QString());
    const std::string get = Request(VaOpGetEditorTextContentById, "[1,false]");
    const int baseline = OpenDescriptors();
    for (int i = 0; i < 600; ++i) {
        TRawConnection raw(server.SocketPath());
        ASSERT_TRUE(raw.Connected);
        if (i % 3 == 0) { // served, then gone
            ASSERT_TRUE(raw.SendFrame(get));
            ASSERT_EQ(raw.ReadFrame(), "{\"result\":[\"é€😀\"]}");
        } else if (i % 3 == 1) { // gone mid-frame
            ASSERT_TRUE(raw.SendBytes(TRawConnection::Header(quint32(get.size())) + "{\"me"));
        } // else gone without a word
    }
    // No client comes after the last one: each descriptor must go by itself.
    EXPECT_TRUE(WaitUntil([&] { return OpenDescriptors() == baseline; }))
        << OpenDescriptors() - baseline << " descriptors are still open";
}

TEST(VaHostApiLoad, IdleClientsHoldNoThreadAndOnePastTheBoundIsTurnedAway)
{
    TTestRuntimeDir dir;
    const TVaHostApiSvrLimits limits{.MaxClients = 50, .WorkerThreads = 3};
    const int threadsBefore = Threads();
    TVaHostApiSvr server(ApiServerName(), limits);
    TVaHostApiCli served;
    served.RegisterEditorContent(1, Utf8("é€😀"), QString(), QString());
    std::vector<std::unique_ptr<TRawConnection>> idle;
    for (int i = 1; i < limits.MaxClients; ++i) {
        idle.push_back(std::make_unique<TRawConnection>(server.SocketPath()));
        ASSERT_TRUE(idle.back()->Connected);
    }
    // Accepted in order: this one's refusal shows that all of the others are in.
    TRawConnection pastTheBound(server.SocketPath());
    EXPECT_EQ(pastTheBound.ReadFrame(), "{\"error\":\"too many clients\"}");
    EXPECT_TRUE(pastTheBound.ServerHungUp());
    EXPECT_LE(Threads(), threadsBefore + limits.WorkerThreads);

    TVaHostApiCli refused; // connecting succeeds: the server answers only once it accepts
    try {
        refused.IsFileLoadedInEditor(Utf8("/é.html"));
        ADD_FAILURE() << "a client past the bound was served";
    } catch (const EVaHostApiError& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("too many clients"))) << e.what();
    }
    EXPECT_EQ(served.GetEditorTextContentById(1, false), Utf8("é€😀"))
        << "the clients already in are served as before";

    idle.clear();
    EXPECT_TRUE(WaitUntil([&] {
        try {
            return !refused.IsFileLoadedInEditor(Utf8("/é.html"));
        } catch (const EVaHostApiError&) {
            return false;
        }
    })) << "the places of clients that left are given to the next";
}

TEST(VaHostApiLoad, PeersThatStallHoldUpNobody)
{
    TTestRuntimeDir dir;
    TVaHostApiSvr server(ApiServerName(), {.MaxClients = 64, .WorkerThreads = 2});
    // Far beyond a socket's buffer, so that its reply cannot leave in one go.
    const QString big = MakeWholeText(0, 0, 3 * 1024 * 1024);
    server.Service().RegisterEditorContent(1, big, QString(), QString());
    const std::string getBig = Request(VaOpGetEditorTextContentById, "[1,false]");
    const std::string isLoaded = Request(VaOpIsFileLoadedInEditor, "[\"/none\"]");
    const std::string header = TRawConnection::Header(quint32(getBig.size()));
    const auto isBig = [&](const std::string& aReply) {
        const TVaApiReply reply = DecodeVaReply(aReply);
        return reply.Result.size() == 1 && std::get<QString>(reply.Result[0]) == big;
    };

    // More peers stalled than there are workers, each in its own way: inside a header,
    // inside a payload, inside the largest frame allowed, and one that asks three times
    // in one go and reads none of the replies.
    TRawConnection inHeader(server.SocketPath());
    ASSERT_TRUE(inHeader.SendBytes(header.substr(0, 2)));
    TRawConnection inPayload(server.SocketPath());
    ASSERT_TRUE(inPayload.SendBytes(header + getBig.substr(0, 10)));
    TRawConnection inLargest(server.SocketPath());
    ASSERT_TRUE(inLargest.SendBytes(TRawConnection::Header(VaMaxFrameSize) + "{\"method\""));
    TRawConnection notReading(server.SocketPath());
    ASSERT_TRUE(notReading.SendBytes(header + getBig +
                                     TRawConnection::Header(quint32(isLoaded.size())) + isLoaded +
                                     header + getBig));

    TVaHostApiCli other;
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(other.IsFileLoadedInEditor(Utf8("/é€😀.html")));
    EXPECT_TRUE(other.GetEditorTextContentById(1, false) == big);

    // Once they go on, each gets its replies, in the order it asked.
    EXPECT_TRUE(isBig(notReading.ReadFrame()));
    EXPECT_EQ(notReading.ReadFrame(), "{\"result\":[false]}");
    EXPECT_TRUE(isBig(notReading.ReadFrame()));
    ASSERT_TRUE(inPayload.SendBytes(getBig.substr(10)));
    EXPECT_TRUE(isBig(inPayload.ReadFrame()));
    ASSERT_TRUE(inHeader.SendBytes(header.substr(2) + getBig));
    EXPECT_TRUE(isBig(inHeader.ReadFrame()));
}
