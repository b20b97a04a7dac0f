#pragma once

#include "base/Announcement.h"

namespace timing {

// The local time of day, replaceable in tests.
class Clock {
public:
    virtual ~Clock() = default;
    virtual base::TimeOfDay now() const;

    static const Clock& current();
    // nullptr puts the system clock back.
    static void setCurrent(const Clock* clock);
};

} // namespace timing
