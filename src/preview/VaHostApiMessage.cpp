/*
 * Converts between the protocol's JSON text and lists of typed values. Decoding runs the library's
 * event parser over the text with TVaMessageReader as the receiver: each event either stores a
 * value in the slot of the current member or refuses the message, which stops the parse.
 * DecodeVaRequest and DecodeVaReply then check that the right combination of members was present.
 * Encoding goes the other way, building a small JSON object and dumping it as compact text.
 */
#include "preview/VaHostApiMessage.h"

#include "interfaces/IEditorContentService.h"
#include "preview/VaHostApiError.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>

using TJson = nlohmann::json;

// Streams the parser's events straight into the few shapes the protocol has, so garbage
// (deep nesting, huge arrays of objects) is refused at its first wrong token instead of
// being built into a document first, and large texts are converted once.
class TVaMessageReader final : public nlohmann::json_sax<TJson>
{
public:
    // The optionals tell an absent member from an empty one: "params":[] gives a list without
    // elements, while a missing "params" gives no list.
    std::optional<QString> Method;
    std::optional<QString> Error;
    std::optional<TVaApiValues> Params;
    std::optional<TVaApiValues> Result;
    // The reason for a refusal, which Read puts into the exception; empty while nothing is wrong.
    QString Problem;

    // Returning false from a handler ends the parse, here and in the handlers below.
    bool null() override { return Refuse(QStringLiteral("null is not a value of this protocol")); }
    bool boolean(bool aVal) override { return AddValue(aVal); }
    bool number_integer(number_integer_t aVal) override { return AddValue(qint64(aVal)); }
    bool number_unsigned(number_unsigned_t aVal) override
    {
        // Checked before the cast, which would turn larger numbers negative: 9223372036854775807
        // passes, 9223372036854775808 is refused.
        if (aVal > number_unsigned_t(std::numeric_limits<qint64>::max()))
            return Refuse(QStringLiteral("an integer is beyond 64 bits"));
        return AddValue(qint64(aVal));
    }
    // Quotes the number as the sender wrote it. A fraction part or an exponent is enough to land
    // here, so 1.0 and 1e3 are refused as well.
    bool number_float(number_float_t, const string_t& aText) override
    {
        return Refuse(QStringLiteral("%1 is not an integer").arg(QString::fromStdString(aText)));
    }
    bool string(string_t& aVal) override
    {
        // Texts arrive whole, a leading U+FEFF included (QString::fromUtf8 drops it).
        QString text = IEditorContentService::DecodeUtf8Text(
            QByteArrayView(aVal.data(), qsizetype(aVal.size())));
        // Inside an array the text is an element. Outside the object AddValue refuses it, so only
        // depth 1 continues to the text members.
        if (FDepth != 1)
            return AddValue(std::move(text));
        std::optional<QString>* slot = TextSlot();
        // key() has already accepted the name, so a member without a text slot is "params" or
        // "result".
        if (!slot)
            return Refuse(QStringLiteral("\"%1\" must be an array").arg(Key()));
        *slot = std::move(text);
        return true;
    }
    // JSON text does not produce binary values; the base class requires the override.
    bool binary(binary_t&) override { return Refuse(QStringLiteral("binary values are refused")); }
    bool start_object(std::size_t) override
    {
        if (FDepth != 0)
            return Refuse(QStringLiteral("nested objects are refused"));
        FDepth = 1;
        return true;
    }
    // Runs before the member's value is read, so an unknown or repeated name is refused without
    // converting what follows. FKey stays set for the value handlers, which find their slot
    // through it.
    bool key(string_t& aVal) override
    {
        FKey = std::move(aVal);
        std::optional<QString>* text = TextSlot();
        std::optional<TVaApiValues>* list = ListSlot();
        if (!text && !list)
            return Refuse(QStringLiteral("unknown member \"%1\"").arg(Key()));
        // A known name has exactly one of the two slots. An earlier "params":[] counts as present
        // too, since start_array fills the optional before any element arrives.
        if ((text && text->has_value()) || (list && list->has_value()))
            return Refuse(QStringLiteral("member \"%1\" appears twice").arg(Key()));
        return true;
    }
    bool end_object() override
    {
        FDepth = 0;
        return true;
    }
    bool start_array(std::size_t) override
    {
        // Refuses both an array as the whole message and an array within an array.
        if (FDepth != 1)
            return Refuse(QStringLiteral("the message must be a JSON object of flat arrays"));
        // Points into this reader and is used by AddValue until end_array clears it.
        FList = ListSlot();
        if (!FList)
            return Refuse(QStringLiteral("\"%1\" must be a string").arg(Key()));
        FList->emplace();
        FDepth = 2;
        return true;
    }
    bool end_array() override
    {
        FDepth = 1;
        FList = nullptr;
        return true;
    }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& aError) override
    {
        // Keeps a reason that was set earlier, as it says more than the parser's own message.
        if (Problem.isEmpty())
            Problem = QStringLiteral("not valid JSON (%1)").arg(QString::fromUtf8(aError.what()));
        return false;
    }

private:
    int FDepth = 0; // 0 outside the object, 1 in it, 2 in one of its arrays
    std::string FKey;
    std::optional<TVaApiValues>* FList = nullptr;

    QString Key() const { return QString::fromStdString(FKey); }

    // Where the value of the current member goes, by the member's kind.
    std::optional<QString>* TextSlot()
    {
        // Returns nullptr for names that take no text; key() uses this together with ListSlot to
        // recognise unknown members.
        return FKey == "method" ? &Method : FKey == "error" ? &Error : nullptr;
    }
    std::optional<TVaApiValues>* ListSlot()
    {
        return FKey == "params" ? &Params : FKey == "result" ? &Result : nullptr;
    }

    bool Refuse(const QString& aProblem)
    {
        Problem = aProblem;
        return false;
    }

    // Takes elements of an array only. Depth 2 is entered in start_array after FList is set, so
    // the pointer is valid here. At depth 1 the value belongs to a member of another kind, as in
    // {"method":5}.
    bool AddValue(TVaApiValue aValue)
    {
        if (FDepth != 2)
            return Refuse(FDepth == 0 ? QStringLiteral("the message must be a JSON object")
                                      : QStringLiteral("\"%1\" has the wrong type").arg(Key()));
        (*FList)->push_back(std::move(aValue));
        return true;
    }
};

// aWhat names the message in the error text: {"method":5} as a request gives: The request is
// refused: "method" has the wrong type.
static void Read(std::string_view aJson, TVaMessageReader& aReader, const char* aWhat)
{
    if (!TJson::sax_parse(aJson.begin(), aJson.end(), &aReader) || !aReader.Problem.isEmpty())
        throw EVaHostApiError(QStringLiteral("The %1 is refused: %2")
                                  .arg(QLatin1String(aWhat), aReader.Problem.isEmpty()
                                                                 ? QStringLiteral("not valid JSON")
                                                                 : aReader.Problem));
}

TVaApiRequest DecodeVaRequest(std::string_view aJson)
{
    TVaMessageReader reader;
    Read(aJson, reader, "request");
    // The parse accepts all four members in any order and combination, so whether they make up a
    // request is decided here.
    if (!reader.Method || !reader.Params || reader.Error || reader.Result)
        throw EVaHostApiError(
            QStringLiteral("The request is refused: it needs exactly \"method\" and \"params\""));
    return {std::move(*reader.Method), std::move(*reader.Params)};
}

TVaApiReply DecodeVaReply(std::string_view aJson)
{
    TVaMessageReader reader;
    Read(aJson, reader, "reply");
    // The comparison is true when both members are present and when both are absent, so exactly
    // one of them gets through.
    if (reader.Method || reader.Params || reader.Error.has_value() == reader.Result.has_value())
        throw EVaHostApiError(
            QStringLiteral("The reply is refused: it needs either \"result\" or \"error\""));
    TVaApiReply reply;
    if (reader.Error) {
        reply.IsError = true;
        reply.Error = std::move(*reader.Error);
    } else {
        reply.Result = std::move(*reader.Result);
    }
    return reply;
}

static TJson ToJsonArray(const TVaApiValues& aValues)
{
    // Created explicitly as an array, because a default TJson is null and an empty list has to be
    // written as [].
    TJson array = TJson::array();
    for (const TVaApiValue& value : aValues) {
        // The types are tested one by one so that each keeps its JSON form; what is neither bool
        // nor qint64 can only be the QString.
        if (const bool* flag = std::get_if<bool>(&value))
            array.push_back(*flag);
        else if (const qint64* number = std::get_if<qint64>(&value))
            array.push_back(*number);
        else
            array.push_back(std::get<QString>(value).toStdString());
    }
    return array;
}

static std::string Dump(const TJson& aJson)
{
    // Our texts come from QString and are valid UTF-8 already; replace keeps a stray
    // sequence from turning a reply into an exception.
    return aJson.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

// The method goes out as given, so the caller supplies the full name with the service prefix that
// TVaHostApiDispatcher looks for.
std::string EncodeVaRequest(const QString& aMethod, const TVaApiValues& aParams)
{
    TJson message = TJson::object();
    message["method"] = aMethod.toStdString();
    message["params"] = ToJsonArray(aParams);
    return Dump(message);
}

// A single true gives {"result":[true]}; even one value is wrapped in the array, as DecodeVaReply
// expects.
std::string EncodeVaResult(const TVaApiValues& aResult)
{
    TJson message = TJson::object();
    message["result"] = ToJsonArray(aResult);
    return Dump(message);
}

std::string EncodeVaError(const QString& aMessage)
{
    TJson message = TJson::object();
    message["error"] = aMessage.toStdString();
    return Dump(message);
}
