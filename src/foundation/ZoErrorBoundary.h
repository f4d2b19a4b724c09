// The one place where exceptions caught at a boundary (an event handler, a queued
// procedure, a timer, a task) are handed on. No exception may travel into Qt's event loop
// or out of a worker thread: each boundary catches everything and calls
// ReportBoundaryException, which passes the error to the handler the program installed
// (the crash dialog) or, before one exists, writes it to stderr.
#pragma once

#include <QString>

#include <exception>
#include <functional>

struct TBoundaryError
{
    // Where it was caught ("queued procedure", "event TEventFileOpened", "task ...").
    QString Where;
    // The exception's class as far as it is known, and its message.
    QString ExceptionClass;
    QString Message;
    // Whether it was caught on the thread that runs QCoreApplication's event loop.
    bool OnMainThread = false;
};

// Called on the thread that caught the exception; the handler itself decides whether to
// move to the UI thread. Must not throw.
using TBoundaryErrorHandler = std::function<void(const TBoundaryError&)>;

// Replaces the handler; an empty one restores the stderr default. Returns the previous one.
TBoundaryErrorHandler SetBoundaryErrorHandler(TBoundaryErrorHandler aHandler);

// Describes aError (an exception_ptr that may be null) for a boundary.
TBoundaryError DescribeException(std::exception_ptr aError, const QString& aWhere);

// To be called inside a catch block (or with an exception_ptr); never throws.
void ReportBoundaryException(const QString& aWhere) noexcept;
void ReportBoundaryException(std::exception_ptr aError, const QString& aWhere) noexcept;

// Runs aProc and reports whatever it throws; true when it returned normally.
template <typename TProc>
bool RunGuarded(const QString& aWhere, TProc&& aProc) noexcept
{
    try {
        aProc();
        return true;
    } catch (...) {
        ReportBoundaryException(aWhere);
        return false;
    }
}
