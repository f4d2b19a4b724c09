// The program's QApplication: no exception thrown by an event handler, slot or timer ever
// reaches Qt's event loop; each is handed to the crash handler where it was caught.
#pragma once

#include <QApplication>

class TVaApplication final : public QApplication
{
    Q_OBJECT

public:
    TVaApplication(int& aArgc, char** aArgv);

    bool notify(QObject* aReceiver, QEvent* aEvent) override;
};
