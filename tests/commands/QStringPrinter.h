// GoogleTest prints QStrings as text, not as arrays of two-byte objects.
#pragma once

#include <QString>

#include <ostream>

inline void PrintTo(const QString& aText, std::ostream* aStream)
{
    *aStream << '"' << aText.toStdString() << '"';
}
