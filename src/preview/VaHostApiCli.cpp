#include "preview/VaHostApiCli.h"

#include "preview/VaHostApiError.h"
#include "preview/VaHostApiFrame.h"

#include <QFile>

#include <cerrno>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>

// A server that stops answering (stopped by a debugger, wedged) must not hang the calling
// thread, which may be the UI thread, for ever. Applies per read or write, so a large
// text that keeps flowing is never cut off.
static constexpr time_t VaClientTimeoutSeconds = 30;

static QString Operation(const char* aOperation)
{
    return QLatin1String(aOperation);
}

static EVaHostApiError UnexpectedReply(const char* aOperation)
{
    return EVaHostApiError(
        QStringLiteral("The editor-content service sent an unexpected reply to %1")
            .arg(Operation(aOperation)));
}

static bool HasBytesToRead(int aFd)
{
    char byte;
    return ::recv(aFd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 1;
}

TVaHostApiCli::TVaHostApiCli(const QString& aServerName)
    : FSocketPath(ApiServerSocketPath(aServerName))
{
    std::lock_guard lock(FLock);
    ConnectLocked();
}

TVaHostApiCli::~TVaHostApiCli() = default;

TVaHostApiCli* TVaHostApiCli::Inst()
{
    static std::mutex lock;
    static std::unique_ptr<TVaHostApiCli> shared;
    std::lock_guard guard(lock);
    if (!shared)
        TryCreateHostApiCli(shared);
    return shared.get();
}

void TVaHostApiCli::ConnectLocked()
{
    sockaddr_un addr;
    MakeApiSocketAddress(FSocketPath, addr);
    TUniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.IsValid() ||
        ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        throw EVaHostApiError(QStringLiteral("No editor-content service listens at %1: %2")
                                  .arg(FSocketPath, qt_error_string(errno)));
    const timeval timeout{VaClientTimeoutSeconds, 0};
    ::setsockopt(fd.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    FFd = std::move(fd);
}

TVaApiValues TVaHostApiCli::Call(const char* aOperation, const TVaApiValues& aParams)
{
    // Encoding and decoding large texts happen outside the lock, so threads sharing a
    // client overlap that work and only queue for the socket itself.
    const std::string request =
        EncodeVaRequest(QLatin1String(VaServiceMethodPrefix) + Operation(aOperation), aParams);
    if (request.size() > VaMaxFrameSize)
        throw EVaHostApiError(
            QStringLiteral("%1 carries %2 bytes; one message to the editor-content service may "
                           "carry at most %3")
                .arg(Operation(aOperation))
                .arg(request.size())
                .arg(VaMaxFrameSize));

    std::string reply;
    {
        std::lock_guard lock(FLock);
        if (!FFd.IsValid())
            ConnectLocked();
        TVaFrameStatus status = WriteVaFrame(FFd.Get(), request);
        // A server that turned this connection away said why before it closed it: that
        // word is still there to read although the request could not go out.
        if (status == TVaFrameStatus::Ok || HasBytesToRead(FFd.Get()))
            status = ReadVaFrame(FFd.Get(), reply);
        if (status != TVaFrameStatus::Ok) {
            // Whatever part of a frame is still under way would put the next call out of
            // step: drop the connection, the next call makes a new one.
            FFd.Reset();
            throw EVaHostApiError(
                QStringLiteral("The connection to the editor-content service broke during %1")
                    .arg(Operation(aOperation)));
        }
        static const std::string refusal = EncodeVaError(QLatin1String(VaTooManyClientsError));
        if (reply == refusal) {
            FFd.Reset(); // the server has closed it
            throw EVaHostApiError(QStringLiteral("The editor-content service refused %1: it "
                                                 "has too many clients; a later call tries again")
                                      .arg(Operation(aOperation)));
        }
    }
    TVaApiReply decoded = DecodeVaReply(reply);
    if (decoded.IsError)
        throw EVaHostApiError(QStringLiteral("The editor-content service refused %1: %2")
                                  .arg(Operation(aOperation), decoded.Error));
    return std::move(decoded.Result);
}

static QString TextResult(TVaApiValues aResult, const char* aOperation)
{
    QString* text = aResult.size() == 1 ? std::get_if<QString>(&aResult[0]) : nullptr;
    if (!text)
        throw UnexpectedReply(aOperation);
    return std::move(*text);
}

QString TVaHostApiCli::GetEditorTextContentByFileName(const QString& aFileName, bool aGetParsed)
{
    return TextResult(Call(VaOpGetEditorTextContentByFileName, {aFileName, aGetParsed}),
                      VaOpGetEditorTextContentByFileName);
}

QString TVaHostApiCli::GetEditorTextContentById(qint64 aId, bool aGetParsed)
{
    return TextResult(Call(VaOpGetEditorTextContentById, {aId, aGetParsed}),
                      VaOpGetEditorTextContentById);
}

bool TVaHostApiCli::IsFileLoadedInEditor(const QString& aFile)
{
    const TVaApiValues result = Call(VaOpIsFileLoadedInEditor, {aFile});
    const bool* loaded = result.size() == 1 ? std::get_if<bool>(&result[0]) : nullptr;
    if (!loaded)
        throw UnexpectedReply(VaOpIsFileLoadedInEditor);
    return *loaded;
}

void TVaHostApiCli::RegisterEditorContent(qint64 aEditorId, const QString& aRawContent,
                                          const QString& aPath, const QString& aProcessedContent)
{
    if (!Call(VaOpRegisterEditorContent, {aEditorId, aRawContent, aPath, aProcessedContent})
             .empty())
        throw UnexpectedReply(VaOpRegisterEditorContent);
}

void TVaHostApiCli::UnregisterEditorContent(qint64 aEditorId, const QString& aPath)
{
    if (!Call(VaOpUnregisterEditorContent, {aEditorId, aPath}).empty())
        throw UnexpectedReply(VaOpUnregisterEditorContent);
}

bool TryCreateHostApiCli(std::unique_ptr<TVaHostApiCli>& aCli, const QString& aServerName)
{
    try {
        aCli = std::make_unique<TVaHostApiCli>(aServerName);
        return true;
    } catch (...) {
        aCli.reset();
        return false;
    }
}
