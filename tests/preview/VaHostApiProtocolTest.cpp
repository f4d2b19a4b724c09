// The socket protocol as bytes: framing, the exact request and reply text, and what the
// server does with clients that break the rules.
#include "preview/VaHostApiFrame.h"
#include "preview/VaHostApiMessage.h"
#include "preview/VaHostApiSvr.h"

#include "interfaces/IEditorContentService.h"

#include "VaHostApiTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

#include <sys/socket.h>

// Drives the preview API's wire format at two levels. Tests on bare socket pairs check the
// blocking frame functions and the resumable reader and writer. Tests built on the fixture talk to
// a running server over one or more raw connections, sending hand-built bytes and comparing reply
// text or decoded errors. Those tests also call the server's service object directly, to plant
// content beforehand or to see afterwards what a request did to it. A frame is a four-byte length
// followed by that many payload bytes.
TEST(VaHostApiFrame, FramesOfEverySizeSurviveASocketPair)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    TUniqueFd a(fds[0]), b(fds[1]);
    // Empty, tiny, beyond the socket buffer and beyond the reader's growth step.
    std::vector<std::string> payloads = {"", "x", std::string(300 * 1024, 'm'),
                                         std::string(1024 * 1024 + 3, 'l')};
    // A leading NUL shows that the payload is carried by length; C string handling would cut it to
    // nothing.
    payloads.back()[0] = '\0';
    // Writing needs its own thread: the sockets block, and the big payloads don't fit in the
    // socket buffer, so a writer on this thread would wait for a reader that hasn't started.
    std::thread writer([&] {
        for (const std::string& p : payloads)
            EXPECT_EQ(WriteVaFrame(a.Get(), p), TVaFrameStatus::Ok);
        ::shutdown(a.Get(), SHUT_WR);
    });
    for (const std::string& p : payloads) {
        std::string got;
        ASSERT_EQ(ReadVaFrame(b.Get(), got), TVaFrameStatus::Ok);
        // Comparing inside EXPECT_TRUE makes a mismatch print only the size, not a megabyte of
        // payload.
        EXPECT_TRUE(got == p) << p.size();
    }
    // The writer shuts down after its last frame, so the stream ends exactly between frames. That
    // is Closed, an orderly end, as opposed to Broken.
    std::string rest;
    EXPECT_EQ(ReadVaFrame(b.Get(), rest), TVaFrameStatus::Closed);
    writer.join();
}

TEST(VaHostApiFrame, HeaderIsBigEndianAndTheLimitIsEnforced)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    TUniqueFd a(fds[0]), b(fds[1]);
    // The length 0x010203 gives every header byte a different value, so a swapped order can't
    // pass: little-endian would read 03 02 01 00. No one reads meanwhile, so these 66051 bytes
    // have to fit in the socket buffer.
    ASSERT_EQ(WriteVaFrame(a.Get(), std::string(0x010203, 'z')), TVaFrameStatus::Ok);
    char header[4];
    ASSERT_EQ(::recv(b.Get(), header, 4, MSG_WAITALL), 4);
    EXPECT_EQ(std::string(header, 4), std::string("\x00\x01\x02\x03", 4));

    std::string ignored(VaMaxFrameSize + 1, ' ');
    EXPECT_EQ(WriteVaFrame(a.Get(), ignored), TVaFrameStatus::TooLarge);
    // A second pair is needed because b still holds the unread payload of the first frame, which
    // would be taken for a header.
    TUniqueFd c, d;
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    c.Reset(fds[0]);
    d.Reset(fds[1]);
    const std::string tooLong = TRawConnection::Header(VaMaxFrameSize + 1);
    ASSERT_EQ(::send(c.Get(), tooLong.data(), 4, 0), 4);
    // Only the header was sent, so the verdict must come from the length alone; waiting for
    // payload would block here. The next read on d also relies on exactly these four bytes having
    // been consumed.
    EXPECT_EQ(ReadVaFrame(d.Get(), ignored), TVaFrameStatus::TooLarge);
    // Exactly the limit is allowed: the reader waits for the payload (and finds the end).
    const std::string atLimit = TRawConnection::Header(VaMaxFrameSize) + "{";
    ASSERT_EQ(::send(c.Get(), atLimit.data(), 5, 0), 5);
    ::shutdown(c.Get(), SHUT_WR);
    // The stream ends after one payload byte of the promised maximum, so the result is Broken.
    // TooLarge here would mean the limit itself was refused.
    EXPECT_EQ(ReadVaFrame(d.Get(), ignored), TVaFrameStatus::Broken);
}

TEST(VaHostApiFrame, NonBlockingReaderAndWriterResumeWhereTheyStopped)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds), 0);
    TUniqueFd a(fds[0]), b(fds[1]);
    TVaFrameReader reader;
    // Nothing has been sent yet, and an empty non-blocking socket means Pending, not an error or
    // an end.
    EXPECT_EQ(reader.ReadSome(b.Get()), TVaFrameStatus::Pending);

    // A byte at a time: nothing is whole before the last byte.
    const std::string small = "{\"t\":\"é€😀\"}";
    // The text is 17 bytes in UTF-8 (2, 3 and 4 for the special characters, 8 for the rest), so
    // the frame has 21. The length counts bytes, not characters; Pending is expected for the first
    // 20 and Ok at the last.
    const std::string smallFrame = TRawConnection::Header(quint32(small.size())) + small;
    for (size_t i = 0; i < smallFrame.size(); ++i) {
        ASSERT_EQ(::send(a.Get(), &smallFrame[i], 1, 0), 1);
        EXPECT_EQ(reader.ReadSome(b.Get()),
                  i + 1 < smallFrame.size() ? TVaFrameStatus::Pending : TVaFrameStatus::Ok)
            << i;
    }
    EXPECT_EQ(reader.TakePayload(), small);

    // Two frames in one go: the reader stops at the first one's end and leaves the second
    // in the socket, where it wakes a poller again.
    const std::string twoFrames = smallFrame + TRawConnection::Header(3) + "abc";
    ASSERT_EQ(::send(a.Get(), twoFrames.data(), twoFrames.size(), 0), ssize_t(twoFrames.size()));
    EXPECT_EQ(reader.ReadSome(b.Get()), TVaFrameStatus::Ok);
    EXPECT_EQ(reader.TakePayload(), small);
    char rest[16];
    // Seven bytes are the whole second frame, four of header and three of payload. MSG_PEEK leaves
    // them in place for the read that follows.
    EXPECT_EQ(::recv(b.Get(), rest, sizeof rest, MSG_PEEK), 7);
    EXPECT_EQ(reader.ReadSome(b.Get()), TVaFrameStatus::Ok);
    EXPECT_EQ(reader.TakePayload(), "abc");

    // Larger than the socket holds: the writer and the reader take turns until it is over.
    std::string large(3 * 1024 * 1024 + 5, 'l');
    large.back() = '\0';
    TVaFrameWriter writer;
    writer.Start(large);
    TVaFrameStatus written = TVaFrameStatus::Pending, read = TVaFrameStatus::Pending;
    int turns = 0;
    while (written != TVaFrameStatus::Ok || read != TVaFrameStatus::Ok) {
        // Bounds the loop, so a reader or writer that stops making progress fails the test instead
        // of hanging it.
        ASSERT_LT(++turns, 100000);
        if (written != TVaFrameStatus::Ok) {
            // Once the writer reports Ok it isn't called again, while the reader goes on draining
            // what is still in the socket.
            ASSERT_NE(written = writer.WriteSome(a.Get()), TVaFrameStatus::Broken);
        }
        ASSERT_NE(read = reader.ReadSome(b.Get()), TVaFrameStatus::Broken);
    }
    EXPECT_GT(turns, 1) << "the socket should have been full at least once";
    EXPECT_FALSE(writer.IsBusy());
    EXPECT_TRUE(reader.TakePayload() == large);

    // Half a header, then the end of the stream. The reader has to remember those two bytes to
    // tell this from an orderly close.
    ASSERT_EQ(::send(a.Get(), "\0\0", 2, 0), 2);
    a.Reset();
    EXPECT_EQ(reader.ReadSome(b.Get()), TVaFrameStatus::Broken) << "gone inside a header";
    // The same ended socket gives Closed to a reader that holds no partial frame: the outcome
    // depends on the reader's state, not only on the socket.
    TVaFrameReader fresh;
    EXPECT_EQ(fresh.ReadSome(b.Get()), TVaFrameStatus::Closed) << "gone between frames";
}

class VaHostApiProtocolTest : public ::testing::Test
{
protected:
    // Must stay declared before the server: members are built in order and destroyed in reverse,
    // so the runtime folder is set up before the socket is created and outlives it.
    TTestRuntimeDir FRuntimeDir;
    TVaHostApiSvr FServer;

    // Sends one request and blocks for its one reply. It uses EXPECT because gtest's ASSERT macros
    // can't be used in a function that returns a value.
    std::string RoundTrip(TRawConnection& aConnection, std::string_view aRequest)
    {
        EXPECT_TRUE(aConnection.SendFrame(aRequest));
        return aConnection.ReadFrame();
    }
};

TEST_F(VaHostApiProtocolTest, RequestsAndRepliesHaveTheDocumentedText)
{
    TRawConnection raw(FServer.SocketPath());
    ASSERT_TRUE(raw.Connected);
    const std::string prefix = "{\"method\":\"root/EditorContentService.";
    EXPECT_EQ(RoundTrip(raw, prefix + "RegisterEditorContent\",\"params\":"
                                      "[9007199254740993,\"r \\u00e9\\u20ac\\ud83d\\ude00\","
                                      "\"/p/\xC3\xA9.html\",\"\"]}"),
              "{\"result\":[]}");
    EXPECT_EQ(
        RoundTrip(raw, prefix + "GetEditorTextContentById\",\"params\":[9007199254740993,false]}"),
        "{\"result\":[\"r \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"]}");
    EXPECT_EQ(RoundTrip(raw, prefix + "IsFileLoadedInEditor\",\"params\":[\"/p/\xC3\xA9.html\"]}"),
              "{\"result\":[true]}");
    EXPECT_EQ(
        RoundTrip(raw, prefix + "GetEditorTextContentByFileName\",\"params\":[\"/none\",true]}"),
        "{\"result\":[\"\"]}");
    EXPECT_EQ(
        RoundTrip(raw, prefix + "UnregisterEditorContent\",\"params\":[9007199254740993,\"\"]}"),
        "{\"result\":[]}");
    // Asks the service itself, so the removal is confirmed without the socket. A null QString
    // equals an empty one in Qt.
    EXPECT_EQ(FServer.Service().GetEditorTextContentById(9007199254740993, false), QString());
}

TEST_F(VaHostApiProtocolTest, MalformedRequestsGetAnErrorAndChangeNothing)
{
    FServer.Service().RegisterEditorContent(1, Utf8("kept é€😀"), Utf8("/kept.html"), QString());
    const std::string op = "{\"method\":\"root/EditorContentService.";
    // Deep nesting would exhaust the stack of a recursive parser that sets no depth limit.
    const std::string deep(100000, '[');
    // The bad registrations use id 2 or /b.html, so one that slipped through would show in the
    // checks at the end. The last case is cut to 60 bytes, right after the method name and inside
    // its string; carried out, it would remove the kept entry.
    const std::string cases[] = {
        "",
        "not json",
        "\"just a string\"",
        "[1,2]",
        deep,
        "{}",
        "{\"method\":\"root/EditorContentService.IsFileLoadedInEditor\"}",
        "{\"params\":[]}",
        "{\"method\":\"root/Other.IsFileLoadedInEditor\",\"params\":[\"/kept.html\"]}",
        op + "Shutdown\",\"params\":[]}",
        op + "isfileloadedineditor\",\"params\":[\"/kept.html\"]}",
        op + "RegisterEditorContent\",\"params\":[2,\"a\",\"/b.html\"]}",
        op + "RegisterEditorContent\",\"params\":[2,\"a\",\"/b.html\",\"p\",\"extra\"]}",
        op + "RegisterEditorContent\",\"params\":[\"2\",\"a\",\"/b.html\",\"p\"]}",
        op + "RegisterEditorContent\",\"params\":[2.5,\"a\",\"/b.html\",\"p\"]}",
        op + "RegisterEditorContent\",\"params\":[2,null,\"/b.html\",\"p\"]}",
        op + "RegisterEditorContent\",\"params\":[2,[\"a\"],\"/b.html\",\"p\"]}",
        op + "RegisterEditorContent\",\"params\":[2,{\"a\":1},\"/b.html\",\"p\"]}",
        op + "RegisterEditorContent\",\"params\":[18446744073709551615,\"a\",\"/b.html\",\"p\"]}",
        op + "RegisterEditorContent\",\"params\":[2,\"a\xff\",\"/b.html\",\"p\"]}", // bad UTF-8
        op + "RegisterEditorContent\",\"params\":[2,\"a\",\"/b.html\",\"p\"],\"x\":1}",
        op + "RegisterEditorContent\",\"params\":[2,\"a\",\"/b.html\",\"p\"]} trailing",
        op + "RegisterEditorContent\",\"params\":[2,\"a\",\"/b.html\",\"p\"],\"params\":[]}",
        op + "GetEditorTextContentById\",\"params\":[1,1]}",
        op + "GetEditorTextContentById\",\"params\":[1]}",
        std::string("{\"method\":\"root/"
                    "EditorContentService.UnregisterEditorContent\",\"params\":[1,\"/kept.html\"]",
                    60),
    };
    // All cases share one connection, so each error reply must leave the framing in step for the
    // next request.
    TRawConnection raw(FServer.SocketPath());
    ASSERT_TRUE(raw.Connected);
    for (const std::string& request : cases) {
        const std::string reply = RoundTrip(raw, request);
        const TVaApiReply decoded = DecodeVaReply(reply);
        EXPECT_TRUE(decoded.IsError) << request.substr(0, 120) << " -> " << reply;
        EXPECT_FALSE(decoded.Error.isEmpty());
    }
    // The same connection still serves, and the registry is as it was.
    EXPECT_EQ(RoundTrip(raw, op + "GetEditorTextContentById\",\"params\":[1,false]}"),
              "{\"result\":[\"kept \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"]}");
    EXPECT_EQ(FServer.Service().GetEditorTextContentById(2, false), QString());
    EXPECT_FALSE(FServer.Service().IsFileLoadedInEditor(Utf8("/b.html")));
    EXPECT_TRUE(FServer.Service().IsFileLoadedInEditor(Utf8("/kept.html")));
}

TEST_F(VaHostApiProtocolTest, OversizedFramesGetAnErrorThenTheConnectionEnds)
{
    // One byte over the limit, and the largest length the header can express, which would be -1 if
    // read as signed and wrap around if the header size were added in 32 bits.
    for (quint32 size : {VaMaxFrameSize + 1, quint32(0xFFFFFFFF)}) {
        TRawConnection raw(FServer.SocketPath());
        ASSERT_TRUE(raw.Connected);
        ASSERT_TRUE(raw.SendBytes(TRawConnection::Header(size) + "{\"method\""));
        TVaFrameStatus status;
        const std::string reply = raw.ReadFrame(&status);
        ASSERT_EQ(status, TVaFrameStatus::Ok) << size;
        EXPECT_TRUE(DecodeVaReply(reply).IsError) << reply;
        // Unlike a malformed request, an oversized one can't be skipped: its payload was not read,
        // so the start of the next frame is unknown.
        EXPECT_TRUE(raw.ServerHungUp()) << size;
    }
}

TEST_F(VaHostApiProtocolTest, ClientsThatVanishMidFrameLeaveTheServerServing)
{
    FServer.Service().RegisterEditorContent(1, Utf8("still here €"), QString(), QString());
    // A valid request that would overwrite the text of id 1, so carrying out any of the cut
    // versions would be visible.
    const std::string request =
        "{\"method\":\"root/"
        "EditorContentService.RegisterEditorContent\",\"params\":[1,\"gone\",\"\",\"\"]}";
    // Cut inside the header, right after it, and one byte before the end of the payload.
    const std::string partials[] = {
        TRawConnection::Header(quint32(request.size())).substr(0, 2),
        TRawConnection::Header(quint32(request.size())),
        TRawConnection::Header(quint32(request.size())) + request.substr(0, request.size() - 1),
    };
    for (const std::string& partial : partials) {
        for (bool halfClose : {false, true}) {
            TRawConnection raw(FServer.SocketPath());
            ASSERT_TRUE(raw.Connected);
            ASSERT_TRUE(raw.SendBytes(partial));
            if (halfClose) {
                // Ends only the sending side, so this client can still read and observe that the
                // server closes the connection.
                raw.ShutdownWriting();
                EXPECT_TRUE(raw.ServerHungUp());
            }
        }
    }
    TRawConnection fresh(FServer.SocketPath());
    ASSERT_TRUE(fresh.Connected);
    EXPECT_EQ(RoundTrip(fresh, "{\"method\":\"root/EditorContentService.GetEditorTextContentById\","
                               "\"params\":[1,false]}"),
              "{\"result\":[\"still here \xE2\x82\xAC\"]}")
        << "a request cut short is never carried out";
}
