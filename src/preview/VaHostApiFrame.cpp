/*
 * Moves length-prefixed messages over a socket in two ways. The blocking functions loop until a
 * whole frame has passed or the connection fails, while the reader and writer classes keep their
 * progress in counters, return Pending when the socket would block and continue from there on the
 * next call. Reading collects the four length bytes first, checks the limit, then grows the
 * payload in steps as it fills. Calls interrupted by a signal are repeated. With the classes,
 * TakePayload follows a successful ReadSome, and Start comes before the WriteSome calls that send
 * the frame.
 */
#include "preview/VaHostApiFrame.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <sys/socket.h>
#include <sys/uio.h>

// Reads exactly aSize bytes; aAtFrameStart lets an orderly end before the first byte count
// as Closed rather than Broken.
static TVaFrameStatus ReadFully(int aFd, char* aData, size_t aSize, bool aAtFrameStart)
{
    // MSG_WAITALL can still return fewer bytes, for instance after a signal, so the loop counts
    // what has arrived and asks for the rest.
    size_t done = 0;
    while (done < aSize) {
        const ssize_t n = ::recv(aFd, aData + done, aSize - done, MSG_WAITALL);
        if (n > 0) {
            done += size_t(n);
        } else if (n == 0) {
            // Zero means the peer has ended its side. After 2 of 4 header bytes that is Broken,
            // because a frame was cut short.
            return aAtFrameStart && done == 0 ? TVaFrameStatus::Closed : TVaFrameStatus::Broken;
        } else if (errno != EINTR) {
            return TVaFrameStatus::Broken;
        }
    }
    return TVaFrameStatus::Ok;
}

TVaFrameStatus ReadVaFrame(int aFd, std::string& aPayload)
{
    aPayload.clear();
    unsigned char header[4];
    if (const auto status = ReadFully(aFd, reinterpret_cast<char*>(header), 4, true);
        status != TVaFrameStatus::Ok)
        return status;
    // Each byte is widened before the shift, since a plain unsigned char would become a signed int
    // and 0x80 << 24 would not fit. The bytes 00 00 01 02 give 258.
    const quint32 size = (quint32(header[0]) << 24) | (quint32(header[1]) << 16) |
                         (quint32(header[2]) << 8) | quint32(header[3]);
    if (size > VaMaxFrameSize)
        return TVaFrameStatus::TooLarge;

    // A peer that announces 64 MiB and sends nothing must not cost us 64 MiB.
    constexpr size_t step = 1024 * 1024;
    // A frame of 2.5 MiB is read as 1, 1 and 0.5 MiB, each step allocated only after the one
    // before has arrived. A length of 0 skips the loop and yields an empty payload with Ok.
    size_t done = 0;
    while (done < size) {
        const size_t chunk = std::min<size_t>(size - done, step);
        aPayload.resize(done + chunk);
        // Passing false makes an end of the stream Broken even between two chunks, as the header
        // has already promised more. aPayload is then only partly filled and has meaning only with
        // Ok.
        if (const auto status = ReadFully(aFd, aPayload.data() + done, chunk, false);
            status != TVaFrameStatus::Ok)
            return status;
        done += chunk;
    }
    return TVaFrameStatus::Ok;
}

TVaFrameStatus WriteVaFrame(int aFd, std::string_view aPayload)
{
    if (aPayload.size() > VaMaxFrameSize)
        return TVaFrameStatus::TooLarge;
    // The limit check above guarantees that the length fits into 32 bits.
    const auto size = quint32(aPayload.size());
    unsigned char header[4] = {
        static_cast<unsigned char>(size >> 24), static_cast<unsigned char>(size >> 16),
        static_cast<unsigned char>(size >> 8), static_cast<unsigned char>(size)};
    // Header and payload leave in one call, so a small message is one segment.
    iovec parts[2] = {{header, sizeof header},
                      {const_cast<char*>(aPayload.data()), aPayload.size()}};
    iovec* part = parts;
    size_t partCount = aPayload.empty() ? 1 : 2;
    while (partCount > 0) {
        msghdr msg{};
        msg.msg_iov = part;
        msg.msg_iovlen = partCount;
        ssize_t sent = ::sendmsg(aFd, &msg, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return TVaFrameStatus::Broken;
        }
        // Skips the parts that left completely, then moves into the one that did not. With a
        // 10-byte payload and 6 bytes sent, the header takes 4, and the payload part advances by 2
        // with 8 left.
        while (partCount > 0 && size_t(sent) >= part->iov_len) {
            sent -= ssize_t(part->iov_len);
            ++part;
            --partCount;
        }
        if (partCount > 0) {
            part->iov_base = static_cast<char*>(part->iov_base) + sent;
            part->iov_len -= size_t(sent);
        }
    }
    return TVaFrameStatus::Ok;
}

// Moves what the socket has now into aData until aDone reaches aSize; aAtFrameStart as in
// ReadFully.
static TVaFrameStatus ReadAvailable(int aFd, char* aData, size_t aSize, size_t& aDone,
                                    bool aAtFrameStart)
{
    // aDone belongs to the caller and keeps its value when Pending is returned, so the next call
    // appends behind the bytes already received.
    while (aDone < aSize) {
        const ssize_t n = ::recv(aFd, aData + aDone, aSize - aDone, MSG_DONTWAIT);
        if (n > 0)
            aDone += size_t(n);
        else if (n == 0)
            return aAtFrameStart && aDone == 0 ? TVaFrameStatus::Closed : TVaFrameStatus::Broken;
        else if (errno == EAGAIN || errno == EWOULDBLOCK)
            return TVaFrameStatus::Pending;
        else if (errno != EINTR)
            return TVaFrameStatus::Broken;
    }
    return TVaFrameStatus::Ok;
}

// Can be called again after each Pending: a complete header is skipped and its length is taken
// from FSize, and the payload continues at FPayloadDone.
TVaFrameStatus TVaFrameReader::ReadSome(int aFd)
{
    if (FHeaderDone < sizeof FHeader) {
        if (const auto status = ReadAvailable(aFd, reinterpret_cast<char*>(FHeader), sizeof FHeader,
                                              FHeaderDone, true);
            status != TVaFrameStatus::Ok)
            return status;
        FSize = (quint32(FHeader[0]) << 24) | (quint32(FHeader[1]) << 16) |
                (quint32(FHeader[2]) << 8) | quint32(FHeader[3]);
        if (FSize > VaMaxFrameSize)
            return TVaFrameStatus::TooLarge;
    }
    // A peer that announces 64 MiB and sends nothing must not cost us 64 MiB.
    constexpr size_t step = 1024 * 1024;
    while (FPayloadDone < FSize) {
        // Grows only once the buffer is full, so a step left half filled by Pending is completed
        // first. For 1.5 MiB the buffer becomes 1 MiB, then 1.5 MiB.
        if (FPayloadDone == FPayload.size())
            FPayload.resize(FPayloadDone + std::min<size_t>(FSize - FPayloadDone, step));
        if (const auto status =
                ReadAvailable(aFd, FPayload.data(), FPayload.size(), FPayloadDone, false);
            status != TVaFrameStatus::Ok)
            return status;
    }
    return TVaFrameStatus::Ok;
}

// To be called after ReadSome returned Ok. Counters and buffer must be reset together, because
// ReadSome compares FPayloadDone with the buffer's size to decide when to grow.
std::string TVaFrameReader::TakePayload()
{
    FHeaderDone = 0;
    FSize = 0;
    FPayloadDone = 0;
    return std::exchange(FPayload, std::string());
}

// Only prepares the frame; the bytes leave in WriteSome. The payload is owned here until then, so
// the caller need not keep it.
void TVaFrameWriter::Start(std::string aPayload)
{
    FPayload = std::move(aPayload);
    const auto size = quint32(FPayload.size());
    FHeader[0] = static_cast<unsigned char>(size >> 24);
    FHeader[1] = static_cast<unsigned char>(size >> 16);
    FHeader[2] = static_cast<unsigned char>(size >> 8);
    FHeader[3] = static_cast<unsigned char>(size);
    FDone = 0;
    FBusy = true;
}

TVaFrameStatus TVaFrameWriter::WriteSome(int aFd)
{
    constexpr size_t headerSize = sizeof FHeader;
    // FDone runs over header and payload as one range, and the parts are rebuilt from it in each
    // round. With a 10-byte payload, FDone 3 gives 1 header byte and the whole payload; FDone 6
    // gives only the last 8 payload bytes.
    while (FBusy && FDone < headerSize + FPayload.size()) {
        iovec parts[2];
        size_t partCount = 0;
        if (FDone < headerSize)
            parts[partCount++] = {FHeader + FDone, headerSize - FDone};
        const size_t payloadDone = FDone < headerSize ? 0 : FDone - headerSize;
        if (payloadDone < FPayload.size())
            parts[partCount++] = {FPayload.data() + payloadDone, FPayload.size() - payloadDone};
        msghdr msg{};
        msg.msg_iov = parts;
        msg.msg_iovlen = partCount;
        // MSG_DONTWAIT applies to this call even if the descriptor itself is in blocking mode.
        const ssize_t sent = ::sendmsg(aFd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0)
            FDone += size_t(sent);
        else if (errno == EAGAIN || errno == EWOULDBLOCK)
            return TVaFrameStatus::Pending;
        else if (errno != EINTR)
            return TVaFrameStatus::Broken;
    }
    // An idle connection does not keep its largest reply.
    std::string().swap(FPayload);
    // Reached only when the whole frame is out or none was started; Pending and Broken return
    // earlier and leave the writer busy.
    FBusy = false;
    return TVaFrameStatus::Ok;
}
