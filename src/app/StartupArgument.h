// What the file argument of the command line names. Desktops hand a program file URLs as
// often as paths, and a user may paste a web address; neither is a path to read as it
// stands.
#pragma once

#include <QString>

struct TStartupArgument
{
    // The path to open (relative paths stay relative); empty when Error is set.
    QString Path;
    // Why the argument names nothing we can open, in words for 'Cannot open "<arg>": ...'.
    QString Error;
};

// A "file:" URL gives its local path; any other "scheme://" address gives an Error; every
// other argument is a path.
TStartupArgument ResolveStartupArgument(const QString& aArgument);
