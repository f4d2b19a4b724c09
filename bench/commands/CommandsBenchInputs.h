// The inputs of the command search benchmark: what a new user types to find a command,
// with the command meant, and the keystrokes that typing it makes.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct TCommandQuery
{
    QString Query;
    QString IntendedId;
};

const std::vector<TCommandQuery>& CommandQueries();

// Every prefix of every query, one per keystroke ("s", "sa", "sav", "save", ...).
QStringList KeystrokeTexts();
