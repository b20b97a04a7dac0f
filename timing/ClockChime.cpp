#include "ClockChime.h"

bool ClockChime::due(int minute) const
{
    return (controls_.onTheHour() && minute == 0) || (controls_.onTheHalfHour() && minute == 30);
}

void ClockChime::tick()
{
    const TimeOfDay t = Clock::current().now();
    if (due(t.minute))
        announcer_.announce(1, t.hour, t.minute);
    // The next tick is a minute on: when it speaks, the sound is made ready
    // just before it.
    if (due((t.minute + 1) % 60))
        announcer_.prepare(timer_.period());
}
