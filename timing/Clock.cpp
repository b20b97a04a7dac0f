/*
 * Reports the local hour and minute through a swappable clock; an atomic pointer holds the
 * installed one, starting at the system clock.
 */
#include "timing/Clock.h"

#include <QTime>

#include <atomic>

namespace timing {
namespace {
const Clock systemClock;
std::atomic<const Clock*> installed{&systemClock};
} // namespace

base::TimeOfDay Clock::now() const
{
    const QTime t = QTime::currentTime();
    return {t.hour(), t.minute()};
}

const Clock& Clock::current() { return *installed.load(); }

void Clock::setCurrent(const Clock* clock) { installed = clock != nullptr ? clock : &systemClock; }

} // namespace timing
