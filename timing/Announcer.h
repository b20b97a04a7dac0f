#pragma once

// Hands one announcement to a worker and returns at once.
class Announcer {
public:
    virtual ~Announcer() = default;
    // mode 1: first = hour, second = minute; mode 2 and 3: first = the count.
    virtual void announce(int mode, int first, int second = 0) = 0;
    // An announcement is due within seconds: get the sound ready for it, so
    // that it does not wait for the device to open. Returns at once.
    virtual void prepare() {}
};

// The real one: one self-freeing worker thread per announcement.
class WorkerAnnouncer : public Announcer {
public:
    void announce(int mode, int first, int second = 0) override;
    void prepare() override;
};
