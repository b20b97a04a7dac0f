#pragma once

#include <chrono>

// Hands one announcement to a worker and returns at once.
class Announcer {
public:
    virtual ~Announcer() = default;
    // mode 1: first = hour, second = minute; mode 2 and 3: first = the count.
    virtual void announce(int mode, int first, int second = 0) = 0;
    // An announcement is due in `dueIn`: get the sound ready just before it,
    // so that it does not wait for the device to open. Returns at once.
    virtual void prepare(std::chrono::milliseconds dueIn) { (void)dueIn; }
};

// The real one: one self-freeing worker thread per announcement.
class WorkerAnnouncer : public Announcer {
public:
    void announce(int mode, int first, int second = 0) override;
    void prepare(std::chrono::milliseconds dueIn) override;

    // How long before the announcement the device is opened: enough for a
    // slow opening on a busy machine, and well inside the device's idle time.
    static constexpr std::chrono::milliseconds kHeadStart{1000};
};
