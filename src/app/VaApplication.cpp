/*
 * Wraps Qt's event delivery in a catch-all: an exception is reported with the event's type number
 * and the receiver's class name, and the event counts as unhandled.
 */
#include "app/VaApplication.h"

#include "foundation/ZoErrorBoundary.h"

TVaApplication::TVaApplication(int& aArgc, char** aArgv) : QApplication(aArgc, aArgv)
{
}

bool TVaApplication::notify(QObject* aReceiver, QEvent* aEvent)
{
    try {
        return QApplication::notify(aReceiver, aEvent);
    } catch (...) {
        const QString receiver = aReceiver ? QString::fromLatin1(aReceiver->metaObject()->className()) : QString();
        ReportBoundaryException(QStringLiteral("event %1 for %2").arg(int(aEvent->type())).arg(receiver));
        return false;
    }
}
