/*
 * Tells the main program from a browser helper process by its arguments.
 */
#include "app/ZoCef3Utils.h"

bool TZoCef3Utils::IsMainUIProcess(const QStringList& aArguments)
{
    // The first entry is the program itself.
    for (qsizetype i = 1; i < aArguments.size(); ++i) {
        const QString& arg = aArguments.at(i);
        // The "=" is part of the prefix, so "--TYPE=gpu" matches but "--typescript" does not.
        if (arg.compare(QLatin1String("--type"), Qt::CaseInsensitive) == 0
            || arg.startsWith(QLatin1String("--type="), Qt::CaseInsensitive))
            return false;
    }
    return true;
}
