// A connection to the editor-content service, used as the registry itself: each call is
// one request and one reply over the socket. Blocking; any thread may call, one call at a
// time goes out (a mutex orders them).
#pragma once

#include "foundation/UniqueFd.h"
#include "interfaces/IEditorContentService.h"
#include "preview/VaHostApiAddress.h"
#include "preview/VaHostApiMessage.h"

#include <QString>

#include <memory>
#include <mutex>

class TVaHostApiCli final : public IEditorContentService
{
public:
    // Connects at once; raises EVaHostApiError when no server listens under aServerName.
    explicit TVaHostApiCli(const QString& aServerName = ApiServerName());
    ~TVaHostApiCli() override;

    // A client shared by the whole process, made on first use; nullptr while no server
    // listens (the next call tries again).
    static TVaHostApiCli* Inst();

    // Each raises EVaHostApiError when the call fails: no server, a broken connection, an
    // error reply, a server that serves too many clients already. The call after a broken
    // or refused connection connects again.
    QString GetEditorTextContentByFileName(const QString& aFileName, bool aGetParsed) override;
    QString GetEditorTextContentById(qint64 aId, bool aGetParsed) override;
    bool IsFileLoadedInEditor(const QString& aFile) override;
    void RegisterEditorContent(qint64 aEditorId, const QString& aRawContent, const QString& aPath,
                               const QString& aProcessedContent) override;
    void UnregisterEditorContent(qint64 aEditorId, const QString& aPath) override;

private:
    const QString FSocketPath;
    std::mutex FLock;
    TUniqueFd FFd; // invalid after a broken connection until the next call reconnects

    void ConnectLocked();
    TVaApiValues Call(const char* aOperation, const TVaApiValues& aParams);
};

// Whether a client could be made; aCli holds it, or nullptr.
bool TryCreateHostApiCli(std::unique_ptr<TVaHostApiCli>& aCli,
                         const QString& aServerName = ApiServerName());

// The service a client offers: the client itself, nullptr for none.
inline IEditorContentService* GetEditorContentService(TVaHostApiCli* aCli)
{
    return aCli;
}
