// Tells a page whose renderer has stopped answering from one that is only slow, at the moment
// it matters: when the user asks the page for something (an edit, a reload, Abort), a tiny
// script goes to the page, and if it has not run HungAfterMs later, the page is hung. Its
// renderer runs the page's own scripts and ours on one thread, so a script that never ends
// keeps ours from running too. A page that is busy with nobody asking is left alone.
#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QTimer;

class TVaHungPageWatch final : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultHungAfterMs = 5000;

    // aSendProbe runs a script in the page that calls Answered(aTicket) once it has run; it
    // answers false when the page has no renderer yet, which cannot hang then.
    using TSendProbe = std::function<bool(quint64 aTicket)>;
    TVaHungPageWatch(TSendProbe aSendProbe, QObject* aParent);

    // The user asked the page for something: a probe goes to it, unless one is on its way.
    void UserAsked();
    void Answered(quint64 aTicket);
    // No probe waits any more: the page finished loading (its renderer is alive, and a probe
    // sent to the document it replaced may never come back), or its renderer is gone.
    void DropProbe();

    // How long the probe on its way has waited; -1 when none is.
    qint64 ProbeWaitingMs() const;
    void SetHungAfterMs(int aMs) { FHungAfterMs = aMs; }

signals:
    // The probe did not come back in time; it is given up.
    void Hung();

private:
    TSendProbe FSendProbe;
    QTimer* FDeadline;
    QElapsedTimer FClock;
    quint64 FLastTicket = 0;
    quint64 FProbeTicket = 0;
    qint64 FProbeSentAtMs = -1;
    int FHungAfterMs = DefaultHungAfterMs;
};
