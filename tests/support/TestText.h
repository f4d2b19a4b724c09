// Test text written as UTF-8 literals, spelled short: S("é").
#pragma once

#include <QString>

inline QString S(const char* aUtf8)
{
    return QString::fromUtf8(aUtf8);
}
