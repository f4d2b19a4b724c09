// Framing of the editor-content service's socket: each message is a 4-byte big-endian
// payload length followed by the payload (UTF-8 JSON). ReadVaFrame and WriteVaFrame block
// (the client's side); TVaFrameReader and TVaFrameWriter move what a non-blocking socket
// takes and resume later (the server's side). Any thread.
#pragma once

#include <QtGlobal>

#include <string>
#include <string_view>

// Bounds the memory one message may take on either side.
inline constexpr quint32 VaMaxFrameSize = 64u * 1024u * 1024u;

enum class TVaFrameStatus
{
    Ok,
    Closed,   // the peer ended the connection between frames
    Broken,   // ended mid-frame, failed or timed out: the stream is out of step
    TooLarge, // the length is above VaMaxFrameSize; nothing of the payload was moved
    Pending,  // non-blocking only: the socket has no more to give or no room for now
};

// Reads one whole frame into aPayload. Memory grows with the bytes that actually arrive,
// not with the length the peer announces.
TVaFrameStatus ReadVaFrame(int aFd, std::string& aPayload);

// Writes one whole frame; SIGPIPE is never raised.
TVaFrameStatus WriteVaFrame(int aFd, std::string_view aPayload);

// One frame after the other from a non-blocking socket, as their bytes arrive. Never reads
// past the frame's end, so what follows stays in the socket and wakes the poller again.
class TVaFrameReader
{
public:
    // Ok once the whole frame is in (TakePayload); Pending when the socket is drained
    // first; otherwise as ReadVaFrame. Memory grows with the bytes that arrive.
    TVaFrameStatus ReadSome(int aFd);
    // The frame just read; the reader starts on the next one.
    std::string TakePayload();

private:
    unsigned char FHeader[4] = {};
    size_t FHeaderDone = 0;
    quint32 FSize = 0;
    size_t FPayloadDone = 0;
    std::string FPayload;
};

// One frame at a time onto a non-blocking socket, in as many calls as the socket needs.
class TVaFrameWriter
{
public:
    // aPayload is at most VaMaxFrameSize bytes. Replaces any frame still under way.
    void Start(std::string aPayload);
    // Ok once the whole frame has left (or none was started); Pending while the socket is
    // full; Broken when the peer is gone. SIGPIPE is never raised.
    TVaFrameStatus WriteSome(int aFd);
    // Whether a frame has been started and has not wholly left yet.
    bool IsBusy() const { return FBusy; }

private:
    unsigned char FHeader[4] = {};
    std::string FPayload;
    size_t FDone = 0; // of header and payload together
    bool FBusy = false;
};
