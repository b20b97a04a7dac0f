#pragma once

#include <chrono>
#include <variant>

namespace base {

// The local time of day.
struct TimeOfDay {
    int hour = 0;   // 0 to 23
    int minute = 0; // 0 to 59
    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// The seconds countdown's count, said as a bare number.
struct SecondsLeft {
    int count = 0;
    friend bool operator==(const SecondsLeft&, const SecondsLeft&) = default;
};

// The minutes countdown's count, said as the minutes that are left.
struct MinutesLeft {
    int count = 0;
    friend bool operator==(const MinutesLeft&, const MinutesLeft&) = default;
};

// One thing to say: the engines make it, the voice says it.
using Announcement = std::variant<TimeOfDay, SecondsLeft, MinutesLeft>;

// Takes one announcement and returns at once; what it is said through is the
// announcer's business.
class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(const Announcement& announcement) = 0;
    // An announcement is due in `dueIn`: get the sound ready just before it,
    // so that it does not wait for the device to open. Returns at once.
    virtual void prepare(std::chrono::milliseconds dueIn) { (void)dueIn; }
};

} // namespace base
