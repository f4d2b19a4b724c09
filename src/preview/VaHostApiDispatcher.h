// Turns one request message of the socket protocol into a call of the registry and the
// call's outcome into the reply message.
#pragma once

#include <QtGlobal>

#include <string>
#include <string_view>

class IEditorContentService;

class TVaHostApiDispatcher
{
public:
    explicit TVaHostApiDispatcher(IEditorContentService& aService) : FService(aService) {}

    // Never raises: whatever is wrong with the request, or fails while serving it, becomes
    // an {"error":...} reply. Empty only when not even that could be built (memory).
    std::string HandleRequest(std::string_view aRequest) const noexcept;

private:
    IEditorContentService& FService;

    std::string Serve(std::string_view aRequest) const;
    Q_DISABLE_COPY_MOVE(TVaHostApiDispatcher)
};
