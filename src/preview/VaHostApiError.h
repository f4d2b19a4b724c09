// The error every part of the editor-content service's socket transport raises: a server
// that cannot start, no server to connect to, a broken connection, an error reply.
#pragma once

#include <QString>

#include <stdexcept>

class EVaHostApiError : public std::runtime_error
{
public:
    explicit EVaHostApiError(const QString& aMessage) : std::runtime_error(aMessage.toStdString())
    {}
    QString Message() const { return QString::fromUtf8(what()); }
};
