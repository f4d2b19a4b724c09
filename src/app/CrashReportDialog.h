// The crash handler: every exception caught at an event-loop or task boundary ends up here
// and is shown, with its details, in a dialog on the UI thread. Nothing is written to a
// file.
#pragma once

#include "foundation/ZoErrorBoundary.h"

#include <QDialog>

class QPlainTextEdit;

class TdlgCrashReport : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgCrashReport(const TBoundaryError& aError, QWidget* aParent = nullptr);

    // What the details box shows.
    static QString FormatDetails(const TBoundaryError& aError);
    // Whether the user chose to end the program.
    bool CloseProgramChosen() const { return FCloseProgram; }

private:
    bool FCloseProgram = false;
};

// Installs the handler that shows TdlgCrashReport: at once when the error was caught on
// the UI thread, otherwise queued to it. Errors that come while a report is showing are
// written to stderr instead of stacking dialogs. "Close program" ends the event loop
// with exit code 1, so the ordinary shut-down still runs.
void InstallCrashHandler();
// How many reports have been shown (tests).
int CrashReportsShown();
