#pragma once

#include "base/Announcement.h"
#include "voice/ClipTable.h"

#include <chrono>
#include <functional>

namespace voice {

// Says each announcement on a worker thread of its own, made for it and gone
// with it: the caller returns at once. A newer announcement cuts into one that
// is still sounding (the channel's rule), nothing waits in a queue, and
// shutting the channel silences every worker.
class SpokenAnnouncer : public base::Announcer {
public:
    // What a worker does with its announcement.
    using Speech = std::function<void(const base::Announcement&)>;

    // Speaks with `clips`, read when each announcement is handed over: a
    // worker keeps its own copy and needs nothing of the caller after that.
    explicit SpokenAnnouncer(const ClipTable& clips);
    // Tests: the workers run `speech` instead.
    explicit SpokenAnnouncer(Speech speech);

    // Throws base::ThreadError when no thread can be had.
    void announce(const base::Announcement& announcement) override;
    void prepare(std::chrono::milliseconds dueIn) override;

    // How long before the announcement the device is opened: enough for a
    // slow opening on a busy machine, and well inside the device's idle time.
    static constexpr std::chrono::milliseconds kHeadStart{1000};

private:
    const ClipTable* clips_ = nullptr;
    Speech speech_;
};

} // namespace voice
