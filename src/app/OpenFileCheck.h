// Why a path the user asked to open cannot go into an editor, in words for a message. Asked
// before a tab is made, so that a file that cannot be read leaves nothing behind.
#pragma once

#include <QString>

class TOpenFileCheck
{
public:
    // Empty when aPath is a regular file whose first byte can be read; otherwise the reason:
    // "no such file", a name that is not UTF-8, "it is a folder", "it is not a regular file",
    // or the system's own words ("Permission denied"). Reads at most one byte and never
    // waits on a FIFO.
    static QString WhyNot(const QString& aPath);
    // 'Cannot open "<aPath>": <aReason>.'
    static QString Message(const QString& aPath, const QString& aReason);
};
