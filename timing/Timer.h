#pragma once

#include "base/Error.h"

#include <QObject>

#include <chrono>
#include <functional>

namespace timing {

// Raised when the system has no timer left to give.
class OutOfTimers : public base::Error {
public:
    using Error::Error;
};

// The enabled flag is the whole state of a periodic timer: setting the value
// it already has changes nothing, false to true starts a fresh period.
class PeriodicTimer {
public:
    virtual ~PeriodicTimer() = default;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool on) = 0;
    // The time between ticks.
    virtual std::chrono::milliseconds period() const = 0;
};

// A periodic timer on the thread that owns it; ticks arrive as events.
// Precise, because a coarse timer may drift by up to 5% and give a one-minute
// chime two ticks in one minute, or none.
class Timer : public QObject, public PeriodicTimer {
    Q_OBJECT
public:
    explicit Timer(int intervalMs, QObject* parent = nullptr);
    ~Timer() override;

    bool enabled() const override { return enabled_; }
    // Throws OutOfTimers when no timer can be had; the flag is then set
    // all the same and no ticks come until it is switched off and on again.
    void setEnabled(bool on) override;
    int interval() const { return interval_; }
    std::chrono::milliseconds period() const override;
    void setInterval(int ms);

    // Called at every tick.
    std::function<void()> onTick;

    // Test-only: every period is multiplied by this factor (soak tests).
    static void setTimeScale(double factor);
    static double timeScale();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void startTicking();
    void stopTicking();

    int interval_;
    int timerId_ = 0;
    bool enabled_ = false;
};

} // namespace timing
