/*
 * Builds a fixed-size notice with two labels and accepts itself a set delay after it is first
 * shown. The constructor fills in the texts; the show event starts the one timer, so a dialog that
 * is made but not shown does not count down.
 */
#include "app/SingleInstanceAlertForm.h"

#include "foundation/ZoOneTimeExec.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

TfrmSingleInstanceAlert::TfrmSingleInstanceAlert(QWidget* aOwner, const QString& aAppName)
    : QDialog(aOwner), lblNotice(new QLabel(this)), lblCountDown(new QLabel(this))
{
    setObjectName(QStringLiteral("frmSingleInstanceAlert"));
    setWindowTitle(FormatWithAppName(QStringLiteral("% Notification"), aAppName));
    setFixedSize(698, 297);

    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setAlignment(Qt::AlignCenter);
    lblNotice->setWordWrap(true);
    lblNotice->setTextFormat(Qt::PlainText);
    lblNotice->setText(FormatWithAppName(QStringLiteral("Another instance of % is already running."), aAppName));
    QFont noticeFont = lblNotice->font();
    noticeFont.setPixelSize(27);
    lblNotice->setFont(noticeFont);

    lblCountDown->setObjectName(QStringLiteral("lblCountDown"));
    lblCountDown->setAlignment(Qt::AlignCenter);
    // Fixed text, not a running count: its 4 seconds must be kept in step with CloseDelayMs
    // (4000).
    lblCountDown->setText(QStringLiteral("This window will be closed in 4 seconds."));
    QFont countDownFont = lblCountDown->font();
    countDownFont.setPixelSize(22);
    lblCountDown->setFont(countDownFont);
    QPalette pal = lblCountDown->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 128, 0));
    lblCountDown->setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    // The stretch of 1 gives the notice all spare height and leaves the second label at the
    // bottom.
    layout->addWidget(lblNotice, 1);
    layout->addWidget(lblCountDown);
}

QString TfrmSingleInstanceAlert::FormatWithAppName(const QString& aStr, const QString& aAppName)
{
    // QString::replace works in place, so it needs a copy: "% Notification" with "Demo" gives
    // "Demo Notification".
    QString result = aStr;
    return result.replace(QLatin1Char('%'), aAppName);
}

void TfrmSingleInstanceAlert::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // A dialog hidden and shown again gets another show event; the flag keeps the first timer the
    // only one.
    if (FCloseQueued)
        return;
    FCloseQueued = true;
    OneTimeExec([self = QPointer<TfrmSingleInstanceAlert>(this)] {
        if (self)
            self->accept();
    }, CloseDelayMs);
}
