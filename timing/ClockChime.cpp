#include "timing/ClockChime.h"

namespace timing {

bool ClockChime::due(int minute) const
{
    return (controls_.onTheHour() && minute == 0) || (controls_.onTheHalfHour() && minute == 30);
}

void ClockChime::prepareForNextTick(const base::TimeOfDay& now)
{
    // The next tick is a minute on: when it speaks, the sound is made ready
    // just before it.
    if (due((now.minute + 1) % 60))
        announcer_.prepare(timer_.period());
}

void ClockChime::arm()
{
    const bool wasRunning = timer_.enabled();
    timer_.setEnabled(controls_.onTheHour() || controls_.onTheHalfHour());
    // Started afresh, its first tick is a whole period away.
    if (!wasRunning && timer_.enabled())
        prepareForNextTick(Clock::current().now());
}

void ClockChime::tick()
{
    const base::TimeOfDay t = Clock::current().now();
    if (due(t.minute))
        announcer_.announce(t);
    prepareForNextTick(t);
}

} // namespace timing
