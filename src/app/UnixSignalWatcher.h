// Turns SIGTERM, SIGINT and SIGHUP into an orderly close of the program on the UI thread:
// the handler only writes a byte to a socket pair, and the UI thread reads it.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

class TUnixSignalWatcher final : public QObject
{
    Q_OBJECT

public:
    // aOnSignal runs on the UI thread for each signal received. One watcher at a time.
    TUnixSignalWatcher(std::function<void(int aSignal)> aOnSignal, QObject* aParent = nullptr);
    ~TUnixSignalWatcher() override;

private:
    void ReadSignal();

    std::function<void(int)> FOnSignal;
    QSocketNotifier* FNotifier = nullptr;
};
