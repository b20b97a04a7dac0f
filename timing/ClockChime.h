#pragma once

#include "base/Announcement.h"
#include "timing/Clock.h"
#include "timing/Timer.h"

namespace timing {

// The chime's two check boxes, read at every tick.
class ChimeControls {
public:
    virtual ~ChimeControls() = default;
    virtual bool onTheHour() const = 0;
    virtual bool onTheHalfHour() const = 0;
};

// Speaks the time at minute 0 and, if chosen, at minute 30. The timer runs
// freely while either box is ticked; nothing remembers what was announced.
class ClockChime {
public:
    ClockChime(const ChimeControls& controls, PeriodicTimer& timer, base::Announcer& announcer)
        : controls_(controls), timer_(timer), announcer_(announcer) {}

    // The timer runs exactly while either box is ticked.
    void arm();
    void tick();

private:
    bool due(int minute) const;
    void prepareForNextTick(const base::TimeOfDay& now);

    const ChimeControls& controls_;
    PeriodicTimer& timer_;
    base::Announcer& announcer_;
};

} // namespace timing
