// Framing of the editor-content service's socket: each message is a 4-byte big-endian
// payload length followed by the payload (UTF-8 JSON). Blocking; any thread.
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
};

// Reads one whole frame into aPayload. Memory grows with the bytes that actually arrive,
// not with the length the peer announces.
TVaFrameStatus ReadVaFrame(int aFd, std::string& aPayload);

// Writes one whole frame; SIGPIPE is never raised.
TVaFrameStatus WriteVaFrame(int aFd, std::string_view aPayload);
