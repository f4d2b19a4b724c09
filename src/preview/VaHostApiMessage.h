// The messages of the editor-content service's socket protocol, in UTF-8 JSON:
//   request  {"method":"root/EditorContentService.<Operation>","params":[arguments]}
//   reply    {"result":[value]}, {"result":[]} for an operation without a value,
//            or {"error":"text"}
// Arguments and values are JSON strings, integers (64-bit) or true/false; nothing else
// (no null, no fractions, no nesting beyond the one array) is accepted.
#pragma once

#include <QString>
#include <QtGlobal>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

using TVaApiValue = std::variant<bool, qint64, QString>;
using TVaApiValues = std::vector<TVaApiValue>;

inline constexpr char VaServiceMethodPrefix[] = "root/EditorContentService.";

inline constexpr char VaOpGetEditorTextContentByFileName[] = "GetEditorTextContentByFileName";
inline constexpr char VaOpGetEditorTextContentById[] = "GetEditorTextContentById";
inline constexpr char VaOpIsFileLoadedInEditor[] = "IsFileLoadedInEditor";
inline constexpr char VaOpRegisterEditorContent[] = "RegisterEditorContent";
inline constexpr char VaOpUnregisterEditorContent[] = "UnregisterEditorContent";

// The error text of the reply a server sends, unasked, to a client it turns away because
// it serves as many as it may; it closes the connection right after.
inline constexpr char VaTooManyClientsError[] = "too many clients";

struct TVaApiRequest
{
    QString Method;
    TVaApiValues Params;
};

struct TVaApiReply
{
    bool IsError = false;
    QString Error;
    TVaApiValues Result;
};

std::string EncodeVaRequest(const QString& aMethod, const TVaApiValues& aParams);
std::string EncodeVaResult(const TVaApiValues& aResult);
std::string EncodeVaError(const QString& aMessage);

// Raise EVaHostApiError saying what is wrong with the message.
TVaApiRequest DecodeVaRequest(std::string_view aJson);
TVaApiReply DecodeVaReply(std::string_view aJson);
