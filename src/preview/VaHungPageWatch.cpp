/*
 * One probe at a time is tracked by its ticket, where 0 means none, and a single-shot timer turns
 * a missing answer into Hung.
 */
#include "preview/VaHungPageWatch.h"

#include <QTimer>

TVaHungPageWatch::TVaHungPageWatch(TSendProbe aSendProbe, QObject* aParent)
    : QObject(aParent), FSendProbe(std::move(aSendProbe)), FDeadline(new QTimer(this))
{
    FClock.start();
    FDeadline->setSingleShot(true);
    connect(FDeadline, &QTimer::timeout, this, [this] {
        if (FProbeTicket == 0)
            return;
        DropProbe();
        emit Hung();
    });
}

void TVaHungPageWatch::UserAsked()
{
    if (FProbeTicket != 0)
        return;
    // Ticket and timer are set before the send, so an answer that arrives inside FSendProbe
    // already finds them.
    FProbeTicket = ++FLastTicket;
    FProbeSentAtMs = FClock.elapsed();
    FDeadline->start(FHungAfterMs);
    if (!FSendProbe(FProbeTicket))
        DropProbe();
}

void TVaHungPageWatch::Answered(quint64 aTicket)
{
    // A late answer to a dropped probe carries an older ticket and must not end the current one.
    if (aTicket == FProbeTicket)
        DropProbe();
}

qint64 TVaHungPageWatch::ProbeWaitingMs() const
{
    return FProbeTicket == 0 ? -1 : FClock.elapsed() - FProbeSentAtMs;
}

void TVaHungPageWatch::DropProbe()
{
    FProbeTicket = 0;
    FProbeSentAtMs = -1;
    FDeadline->stop();
}
