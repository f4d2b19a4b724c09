/*
 * Turns a caught exception into a TBoundaryError and passes it to the installed handler, or to
 * stderr when there is none. The handler is one process-wide value, read and replaced under
 * HandlerLock. Both reporting functions are noexcept, so whatever fails while reporting ends here.
 */
#include "foundation/ZoErrorBoundary.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <typeinfo>

#include <cxxabi.h>

namespace {

std::mutex& HandlerLock()
{
    static std::mutex lock;
    return lock;
}

TBoundaryErrorHandler& InstalledHandler()
{
    // Built on first use, so a handler can be installed even during static initialization.
    static TBoundaryErrorHandler handler;
    return handler;
}

QString DemangledName(const std::type_info* aType)
{
    if (!aType)
        return QStringLiteral("unknown exception");
    int status = 0;
    char* name = abi::__cxa_demangle(aType->name(), nullptr, nullptr, &status);
    const QString result = QString::fromUtf8(status == 0 && name ? name : aType->name());
    std::free(name);
    return result;
}

void WriteToStderr(const TBoundaryError& aError)
{
    // The three-argument arg() fills all places in one pass, so a "%1" inside a message is left as
    // it is.
    const QByteArray text = QStringLiteral("Unhandled %1 in %2: %3\n")
                                .arg(aError.ExceptionClass, aError.Where, aError.Message)
                                .toLocal8Bit();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
}

} // namespace

TBoundaryErrorHandler SetBoundaryErrorHandler(TBoundaryErrorHandler aHandler)
{
    std::lock_guard guard(HandlerLock());
    // An empty previous handler means stderr was in use; installing it again restores that.
    TBoundaryErrorHandler previous = std::move(InstalledHandler());
    InstalledHandler() = std::move(aHandler);
    return previous;
}

TBoundaryError DescribeException(std::exception_ptr aError, const QString& aWhere)
{
    TBoundaryError result;
    result.Where = aWhere;
    const QCoreApplication* app = QCoreApplication::instance();
    result.OnMainThread = app && QThread::currentThread() == app->thread();
    if (!aError) {
        result.ExceptionClass = QStringLiteral("unknown exception");
        return result;
    }
    try {
        // An exception_ptr cannot be inspected directly, so it is thrown again here and sorted by
        // the catch clauses.
        std::rethrow_exception(aError);
    } catch (const std::exception& e) {
        result.ExceptionClass = DemangledName(&typeid(e));
        result.Message = QString::fromUtf8(e.what());
    } catch (...) {
        // Reached for types outside std::exception, such as a thrown int; they have a class name
        // but no message.
        result.ExceptionClass = DemangledName(abi::__cxa_current_exception_type());
    }
    return result;
}

void ReportBoundaryException(const QString& aWhere) noexcept
{
    // Needs to be called from within a catch block; elsewhere current_exception() is null and the
    // report says "unknown exception".
    ReportBoundaryException(std::current_exception(), aWhere);
}

void ReportBoundaryException(std::exception_ptr aError, const QString& aWhere) noexcept
{
    try {
        const TBoundaryError error = DescribeException(aError, aWhere);
        TBoundaryErrorHandler handler;
        {
            std::lock_guard guard(HandlerLock());
            // Copied so that it runs unlocked: a handler may then install another one without
            // deadlock, and one just replaced may still get this error.
            handler = InstalledHandler();
        }
        if (handler)
            handler(error);
        else
            WriteToStderr(error);
    } catch (...) {
        // Reporting must never become a second failure at the same boundary.
        std::fputs("Unhandled exception, and it could not be reported\n", stderr);
    }
}
