/*
 * Runs a procedure later from a single-shot timer in the application object's thread, with
 * RunGuarded around it.
 */
#include "foundation/ZoOneTimeExec.h"

#include "foundation/ZoErrorBoundary.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

void OneTimeExec(std::function<void()> aProc, int aDelayMs)
{
    if (!aProc)
        return;
    // A negative delay counts as zero, and even zero waits for the event loop.
    QTimer::singleShot(std::max(0, aDelayMs), Qt::PreciseTimer, QCoreApplication::instance(),
                       [proc = std::move(aProc)] { RunGuarded(QStringLiteral("timer procedure"), proc); });
}
