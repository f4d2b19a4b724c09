// Which role the executable plays in this start.
#pragma once

#include <QStringList>

class TZoCef3Utils
{
public:
    // True for the editor itself: no arguments, or none of them the "--type" switch (in
    // any letter case, alone or as "--type=..."), which browser helper processes carry.
    // A file name that merely contains the text is not the switch.
    static bool IsMainUIProcess(const QStringList& aArguments);
};
