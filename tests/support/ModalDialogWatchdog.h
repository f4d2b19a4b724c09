// Dialogs a test did not close: named in failure messages, and closed when left open too long.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

// What a failure message says of a dialog: its class, title and text, so that a dialog no
// one answered can be told from the one the test meant.
inline std::string DescribeDialog(const QWidget& aDialog)
{
    QString text = aDialog.windowTitle();
    if (const auto* box = qobject_cast<const QMessageBox*>(&aDialog))
        text += QStringLiteral(": ") + box->text();
    else if (const auto* files = qobject_cast<const QFileDialog*>(&aDialog))
        text += QStringLiteral(" in ") + files->directory().absolutePath();
    return std::string(aDialog.metaObject()->className()) + " \"" + text.toStdString() + "\"";
}

// Rejects a modal dialog left open for TimeoutMs and fails the running test, naming it: a
// dialog that nothing answers would otherwise keep its loop, and the test, waiting until the
// test runner's own time limit. Lives as long as the test program's application object.
class TModalDialogWatchdog
{
public:
    static constexpr int TimeoutMs = 30000;

    TModalDialogWatchdog()
    {
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != FSeen) {
                FSeen = modal;
                FSince.setRemainingTime(TimeoutMs);
                return;
            }
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (dialog && dialog->isVisible() && FSince.hasExpired()) {
                ADD_FAILURE() << "the " << DescribeDialog(*dialog) << " was left open for "
                              << TimeoutMs / 1000 << " s";
                dialog->reject();
                FSeen = nullptr;
            }
        });
        FPoll.start(250);
    }

private:
    QPointer<QWidget> FSeen;
    QDeadlineTimer FSince;
    QTimer FPoll;
};
