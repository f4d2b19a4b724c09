/*
 * Turns a caught TBoundaryError into a modal dialog, or into text on stderr when no dialog can be
 * shown. The handler set by InstallCrashHandler picks the route: without an application object it
 * prints, on the UI thread it calls ShowReport directly, and from another thread it queues the
 * call to the UI thread. ShowReport runs the dialog and then acts on the button chosen.
 */
#include "app/CrashReportDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<int> GReportsShown{0};
// Needs no lock: ShowReport runs on the UI thread only, either directly or through the queued
// call.
bool GShowing = false;

void ShowReport(const TBoundaryError& aError)
{
    // exec() runs a nested event loop, so a second error can be caught and arrive here while the
    // first dialog is still open.
    if (GShowing) {
        std::fprintf(stderr, "%s\n", qPrintable(TdlgCrashReport::FormatDetails(aError)));
        return;
    }
    GShowing = true;
    // Errors diverted to stderr are not counted, and the count already includes a report whose
    // dialog is still open.
    ++GReportsShown;
    TdlgCrashReport dialog(aError, QApplication::activeWindow());
    dialog.exec();
    GShowing = false;
    if (dialog.CloseProgramChosen())
        QCoreApplication::exit(1);
}

} // namespace

TdlgCrashReport::TdlgCrashReport(const TBoundaryError& aError, QWidget* aParent) : QDialog(aParent)
{
    setObjectName(QStringLiteral("dlgCrashReport"));
    setWindowTitle(QStringLiteral("%1 - Unexpected error").arg(QGuiApplication::applicationDisplayName()));
    auto* layout = new QVBoxLayout(this);

    auto* summary = new QLabel(this);
    // Without this the label guesses the format, and a message holding markup such as "<b>" would
    // be rendered instead of shown literally.
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    summary->setText(QStringLiteral("An unexpected error occurred. You can continue working, but save your "
                                    "work soon.\n\n%1")
                         .arg(aError.Message.isEmpty() ? aError.ExceptionClass : aError.Message));
    layout->addWidget(summary);

    auto* details = new QPlainTextEdit(this);
    details->setObjectName(QStringLiteral("details"));
    details->setReadOnly(true);
    details->setPlainText(FormatDetails(aError));
    layout->addWidget(details);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* continueButton = buttons->addButton(QStringLiteral("Continue"), QDialogButtonBox::AcceptRole);
    QPushButton* closeButton = buttons->addButton(QStringLiteral("Close program"), QDialogButtonBox::DestructiveRole);
    continueButton->setObjectName(QStringLiteral("continueButton"));
    closeButton->setObjectName(QStringLiteral("closeProgramButton"));
    connect(continueButton, &QPushButton::clicked, this, &QDialog::accept);
    // Escape and the window's close button also end in reject() but leave FCloseProgram false, so
    // they count as Continue.
    connect(closeButton, &QPushButton::clicked, this, [this] {
        FCloseProgram = true;
        reject();
    });
    layout->addWidget(buttons);
    continueButton->setDefault(true);
    resize(560, 360);
}

QString TdlgCrashReport::FormatDetails(const TBoundaryError& aError)
{
    // One arg() call with all the values replaces the markers in a single pass, so a "%1" inside
    // the exception's message stays as it is.
    return QStringLiteral("Exception: %1\nMessage: %2\nCaught in: %3\nThread: %4\nProgram: %5 %6\nQt: %7")
        .arg(aError.ExceptionClass, aError.Message, aError.Where,
             aError.OnMainThread ? QStringLiteral("UI thread") : QStringLiteral("background thread"),
             QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
             QString::fromLatin1(qVersion()));
}

void InstallCrashHandler()
{
    SetBoundaryErrorHandler([](const TBoundaryError& aError) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            std::fprintf(stderr, "%s\n", qPrintable(TdlgCrashReport::FormatDetails(aError)));
            return;
        }
        // The queued lambda captures the error by value, because it runs after this handler has
        // returned and the reference may be gone.
        if (QThread::currentThread() == app->thread())
            ShowReport(aError);
        else
            QMetaObject::invokeMethod(app, [aError] { ShowReport(aError); }, Qt::QueuedConnection);
    });
}

int CrashReportsShown()
{
    return GReportsShown;
}
