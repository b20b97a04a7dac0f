#pragma once

#include "base/Announcement.h"
#include "timing/Timer.h"

#include <QString>

#include <cstdint>

namespace timing {

// The controls one countdown reads and writes.
class CountdownControls {
public:
    virtual ~CountdownControls() = default;
    virtual QString editText() const = 0;
    virtual void setDisplay(const QString& text) = 0;
    virtual bool fiveSelected() const = 0;
    virtual bool tenSelected() const = 0;
    virtual bool loopTicked() const = 0;
    virtual void setButtonCaption(const QString& caption) = 0;
};

// What a countdown counts, and so how its counts are said.
enum class CountUnit { Seconds, Minutes };

// One countdown: a click starts or stops it, every tick shows the count, hands
// the last five or ten units to the announcer and counts down; with the loop
// box ticked it starts again from the edit's value.
class Countdown {
public:
    Countdown(std::int32_t& counter, CountdownControls& controls, PeriodicTimer& timer,
              base::Announcer& announcer, CountUnit unit)
        : counter_(counter), controls_(controls), timer_(timer), announcer_(announcer), unit_(unit) {}

    void click();
    void tick();

    static const QString& startCaption();
    static const QString& stopCaption();

private:
    bool spoken(std::int32_t count) const;
    bool nextTickSpeaks() const;
    void prepareNextCount(bool spokeNow);

    std::int32_t& counter_;
    CountdownControls& controls_;
    PeriodicTimer& timer_;
    base::Announcer& announcer_;
    CountUnit unit_;
};

} // namespace timing
