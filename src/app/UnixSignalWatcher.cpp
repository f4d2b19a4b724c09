/*
 * Carries signals from the handler to a callback through a socket pair, a queue and a retry timer.
 * The handler writes the signal number, the notifier wakes the event loop, and the bytes read join
 * FPending. Delivery holds the queue back while a pop-up, modal window or nested loop remains, and
 * tries again after each interval. The socket pair is global because a signal handler gets no
 * object pointer, which is why only one watcher can exist at a time.
 */
#include "app/UnixSignalWatcher.h"

#include "foundation/ZoErrorBoundary.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler writes to [0] and the notifier reads from [1]; -1 marks a closed end.
int GSignalFds[2] = {-1, -1};
const int WatchedSignals[] = {SIGTERM, SIGINT, SIGHUP};
// How often a signal looks again whether the loops it dismissed have ended.
constexpr int RetryIntervalMs = 20;

void OnSignal(int aSignal)
{
    // A handler may call only async-signal-safe functions; write is one, while Qt calls and memory
    // allocation are not. The watched numbers fit in one byte.
    const unsigned char byte = static_cast<unsigned char>(aSignal);
    [[maybe_unused]] const ssize_t written = ::write(GSignalFds[0], &byte, 1);
}

} // namespace

// Made before the program's loop runs, the watcher sees level 0 and stores 1; a dialog's exec()
// inside that loop then runs at level 2 and counts as nested.
TUnixSignalWatcher::TUnixSignalWatcher(std::function<void(int)> aOnSignal, QObject* aParent)
    : QObject(aParent), FOnSignal(std::move(aOnSignal)), FRetry(new QTimer(this)),
      FOwnLoopLevel(QThread::currentThread()->loopLevel() + 1)
{
    FRetry->setSingleShot(true);
    FRetry->setInterval(RetryIntervalMs);
    connect(FRetry, &QTimer::timeout, this, &TUnixSignalWatcher::DeliverPending);
    // The sockets come before the handlers, so a handler cannot run without them; on failure the
    // signals keep the disposition they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, GSignalFds) != 0)
        return;
    FNotifier = new QSocketNotifier(GSignalFds[1], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { ReadSignal(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : WatchedSignals)
        ::sigaction(sig, &action, nullptr);
}

TUnixSignalWatcher::~TUnixSignalWatcher()
{
    // The default action returns before the sockets close, so no later signal writes to a closed
    // descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int sig : WatchedSignals)
        ::sigaction(sig, &action, nullptr);
    // The notifier is a child and is deleted only after this body, so it must stop watching before
    // its descriptor closes.
    if (FNotifier)
        FNotifier->setEnabled(false);
    for (int& fd : GSignalFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TUnixSignalWatcher::ReadSignal()
{
    unsigned char byte = 0;
    // Several signals may be waiting behind one wake-up. The socket is non-blocking, so the read
    // that finds nothing ends the loop instead of hanging.
    while (::read(GSignalFds[1], &byte, 1) == 1)
        FPending.push_back(byte);
    DeliverPending();
}

void TUnixSignalWatcher::DeliverPending()
{
    if (FPending.empty())
        return;
    if (DismissNestedLoops()) {
        FRetry->start();
        return;
    }
    while (!FPending.empty()) {
        // Taken off the queue before the callback: if that runs an event loop and delivery is
        // entered again, the same signal is not delivered twice.
        const int next = FPending.front();
        FPending.pop_front();
        if (FOnSignal)
            RunGuarded(QStringLiteral("signal handler"), [&] { FOnSignal(next); });
    }
    if (!FEnded && FHasEnded && FHasEnded()) {
        FEnded = true;
        qApp->installEventFilter(this);
    }
}

void TUnixSignalWatcher::SetHasEnded(std::function<bool()> aHasEnded)
{
    FHasEnded = std::move(aHasEnded);
}

bool TUnixSignalWatcher::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Installed on the application, this sees every object's events; it only watches and passes
    // each on.
    if (aEvent->type() == QEvent::Show && aWatched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(aWatched);
        // From the dialog's own loop, which has not started while it is being shown.
        if (widget->isWindow() && widget->isModal())
            QTimer::singleShot(0, this, [this] { DismissNestedLoops(); });
    }
    return QObject::eventFilter(aWatched, aEvent);
}

bool TUnixSignalWatcher::DismissNestedLoops() const
{
    bool inTheWay = QThread::currentThread()->loopLevel() > FOwnLoopLevel;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        inTheWay = true;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // A message box answers what Escape answers: the safe choice its asker named.
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Without an escape button, a message box falls through to reject(), being a QDialog too.
        if (box && box->escapeButton())
            box->escapeButton()->click();
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        inTheWay = true;
    }
    // True even for a window dismissed just now: its loop ends only after control returns to it,
    // so the caller must look again later.
    return inTheWay;
}
