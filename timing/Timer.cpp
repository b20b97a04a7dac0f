/*
 * Wraps a Qt object timer behind an enabled flag: enabling starts a precise timer, disabling kills
 * it, and each matching timer event calls onTick. The period is the interval times a shared atomic
 * scale, rounded, and at least one millisecond.
 */
#include "timing/Timer.h"

#include <QTimerEvent>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace timing {
namespace {
std::atomic<double> scale{1.0};
}

Timer::Timer(int intervalMs, QObject* parent) : QObject(parent), interval_(intervalMs) {}

Timer::~Timer() { stopTicking(); }

void Timer::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    if (on)
        startTicking();
    else
        stopTicking();
}

void Timer::setInterval(int ms)
{
    if (ms == interval_)
        return;
    interval_ = ms;
    if (enabled_) {
        stopTicking();
        startTicking();
    }
}

std::chrono::milliseconds Timer::period() const
{
    // For example, 1000 ms at scale 0.01 gives 10 ms, and an interval of 0 gives 1 ms.
    return std::chrono::milliseconds(std::max(1L, std::lround(interval_ * scale.load())));
}

void Timer::setTimeScale(double factor) { scale = factor; }
double Timer::timeScale() { return scale; }

void Timer::startTicking()
{
    // A zero or negative interval stays enabled but never ticks.
    if (interval_ <= 0)
        return;
    timerId_ = startTimer(period(), Qt::PreciseTimer);
    if (timerId_ == 0)
        throw OutOfTimers(QStringLiteral("Not enough timers available"));
}

void Timer::stopTicking()
{
    if (timerId_ != 0) {
        killTimer(timerId_);
        timerId_ = 0;
    }
}

void Timer::timerEvent(QTimerEvent* event)
{
    // Events for other timers on this object go to the base handler.
    if (event->timerId() != timerId_) {
        QObject::timerEvent(event);
        return;
    }
    if (onTick)
        onTick();
}

} // namespace timing
