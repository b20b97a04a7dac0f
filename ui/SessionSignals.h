#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C) handed to the event
// loop: the handler only writes a byte, and `onSignal` runs on the loop's
// thread. One instance at a time; where there are no such signals it does
// nothing.
class SessionSignals : public QObject {
    Q_OBJECT
public:
    explicit SessionSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~SessionSignals() override;

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};
