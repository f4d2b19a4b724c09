// What a second start of the program shows before it ends: the running instance is left
// alone, and this window closes itself after a few seconds.
#pragma once

#include <QDialog>

class QLabel;

class TfrmSingleInstanceAlert : public QDialog
{
    Q_OBJECT

public:
    TfrmSingleInstanceAlert(QWidget* aOwner, const QString& aAppName);

    static constexpr int CloseDelayMs = 4000;

    // Each "%" of aStr takes the application name.
    static QString FormatWithAppName(const QString& aStr, const QString& aAppName);

    QLabel* lblNotice;
    QLabel* lblCountDown;

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    bool FCloseQueued = false;
};
