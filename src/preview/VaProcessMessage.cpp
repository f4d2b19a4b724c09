/*
 * Reads message arguments leniently: an index past the end, or a value that does not convert,
 * gives an empty string or 0.
 */
#include "preview/VaProcessMessage.h"

QString TVaProcessMessage::StrArg(int aIndex) const
{
    return aIndex < Args.size() ? Args.at(aIndex).toString() : QString();
}

qint64 TVaProcessMessage::IntArg(int aIndex) const
{
    return aIndex < Args.size() ? Args.at(aIndex).toLongLong() : 0;
}

EUnknownCefMessage::EUnknownCefMessage(const QString& aName)
    : std::runtime_error(
          QStringLiteral("Unknown CEF messages received: %1").arg(aName).toStdString())
{}
