/*
 * One request becomes one reply here: the message is decoded, its method name is stripped of the
 * service prefix and matched to an operation, the arguments are checked, the registry is called
 * and its value is encoded. Serve does all this and reports trouble by throwing; HandleRequest
 * wraps it and turns what was thrown into an error reply. In each branch ExpectParams has to run
 * before the arguments are unpacked, because the unpacking relies on their number and types. The
 * only member is the reference to the registry, so nothing is remembered between requests.
 */
#include "preview/VaHostApiDispatcher.h"

#include "interfaces/IEditorContentService.h"
#include "preview/VaHostApiError.h"
#include "preview/VaHostApiFrame.h"
#include "preview/VaHostApiMessage.h"

#include <QStringList>

#include <exception>

enum class TVaArgKind
{
    Bool,
    Int,
    Text
};

// Words the kinds as the sender of the JSON knows them, for the error text of ExpectParams.
static const char* KindName(TVaArgKind aKind)
{
    switch (aKind) {
    case TVaArgKind::Bool:
        return "true/false";
    case TVaArgKind::Int:
        return "integer";
    case TVaArgKind::Text:
        return "string";
    }
    return "?";
}

// Checks the arguments against the operation's declared list before anything is called, so
// a malformed request never reaches the registry.
static void ExpectParams(const QString& aOperation, const TVaApiValues& aParams,
                         std::initializer_list<TVaArgKind> aKinds)
{
    // The count is compared first, so the indexing below stays within aParams; the first mismatch
    // ends the loop.
    bool fits = aParams.size() == aKinds.size();
    size_t i = 0;
    for (TVaArgKind kind : aKinds) {
        if (!fits)
            break;
        const TVaApiValue& value = aParams[i++];
        // The held type must match exactly and nothing is converted: 1 does not pass for true, nor
        // "7" for 7.
        fits = (kind == TVaArgKind::Bool && std::holds_alternative<bool>(value)) ||
               (kind == TVaArgKind::Int && std::holds_alternative<qint64>(value)) ||
               (kind == TVaArgKind::Text && std::holds_alternative<QString>(value));
    }
    if (fits)
        return;
    // Built only on failure. GetEditorTextContentById with ["7", true] is answered by
    // "GetEditorTextContentById expects the arguments (integer, true/false)".
    QStringList expected;
    for (TVaArgKind kind : aKinds)
        expected << QLatin1String(KindName(kind));
    throw EVaHostApiError(QStringLiteral("%1 expects the arguments (%2)")
                              .arg(aOperation, expected.join(QStringLiteral(", "))));
}

// Returns a reference into aParams, so the list must outlive its use. The index and type must have
// passed ExpectParams: the index is not checked here.
static const QString& Text(const TVaApiValues& aParams, size_t aIndex)
{
    return std::get<QString>(aParams[aIndex]);
}

std::string TVaHostApiDispatcher::Serve(std::string_view aRequest) const
{
    TVaApiRequest request = DecodeVaRequest(aRequest);
    const QString prefix = QLatin1String(VaServiceMethodPrefix);
    // The comparison is case-sensitive. "root/EditorContentService.IsFileLoadedInEditor" passes
    // and leaves "IsFileLoadedInEditor" as the operation.
    if (!request.Method.startsWith(prefix))
        throw EVaHostApiError(QStringLiteral("Unknown service in \"%1\"").arg(request.Method));
    const QString operation = request.Method.mid(prefix.size());
    const TVaApiValues& p = request.Params;
    using K = TVaArgKind;

    if (operation == QLatin1String(VaOpGetEditorTextContentByFileName)) {
        ExpectParams(operation, p, {K::Text, K::Bool});
        return EncodeVaResult(
            {FService.GetEditorTextContentByFileName(Text(p, 0), std::get<bool>(p[1]))});
    }
    if (operation == QLatin1String(VaOpGetEditorTextContentById)) {
        ExpectParams(operation, p, {K::Int, K::Bool});
        return EncodeVaResult(
            {FService.GetEditorTextContentById(std::get<qint64>(p[0]), std::get<bool>(p[1]))});
    }
    if (operation == QLatin1String(VaOpIsFileLoadedInEditor)) {
        ExpectParams(operation, p, {K::Text});
        return EncodeVaResult({FService.IsFileLoadedInEditor(Text(p, 0))});
    }
    if (operation == QLatin1String(VaOpRegisterEditorContent)) {
        ExpectParams(operation, p, {K::Int, K::Text, K::Text, K::Text});
        FService.RegisterEditorContent(std::get<qint64>(p[0]), Text(p, 1), Text(p, 2), Text(p, 3));
        // An empty list still makes a reply, {"result":[]}, which tells the client that the call
        // has finished.
        return EncodeVaResult({});
    }
    if (operation == QLatin1String(VaOpUnregisterEditorContent)) {
        ExpectParams(operation, p, {K::Int, K::Text});
        FService.UnregisterEditorContent(std::get<qint64>(p[0]), Text(p, 1));
        return EncodeVaResult({});
    }
    throw EVaHostApiError(QStringLiteral("Unknown operation \"%1\"").arg(operation));
}

// The inner handlers allocate while they build the error reply and may throw themselves; the outer
// try catches that, since an exception leaving a noexcept function would end the process.
std::string TVaHostApiDispatcher::HandleRequest(std::string_view aRequest) const noexcept
{
    try {
        try {
            std::string reply = Serve(aRequest);
            // Escaping can make a reply longer than the request that stored its text.
            if (reply.size() > VaMaxFrameSize)
                throw EVaHostApiError(
                    QStringLiteral("The reply is larger than one message may be"));
            return reply;
        } catch (const EVaHostApiError& e) {
            // This handler must precede the one for std::exception, which is a base of
            // EVaHostApiError and would otherwise take these errors and add its own prefix.
            return EncodeVaError(e.Message());
        } catch (const std::exception& e) {
            return EncodeVaError(
                QStringLiteral("The request failed: %1").arg(QString::fromUtf8(e.what())));
        }
    } catch (...) {
        // Not even an error reply could be built (memory): the caller drops the connection.
        return std::string();
    }
}
