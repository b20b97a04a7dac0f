#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace ui {

// The session's end handed to the program. On Unix: SIGTERM, SIGINT and
// SIGHUP (a logout, kill, Ctrl+C); the handler only writes a byte, and
// `onSignal` runs on the event loop's thread. On Windows: WM_ENDSESSION (a
// log-off, shut-down or restart), `onSignal` run while Windows waits for the
// answer, so it must end what it ends at once. One instance at a time.
class SessionSignals : public QObject {
    Q_OBJECT
public:
    explicit SessionSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~SessionSignals() override;

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
    class EndFilter;
    std::unique_ptr<EndFilter> filter_;
};

} // namespace ui
