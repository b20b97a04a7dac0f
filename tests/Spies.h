#pragma once

#include "base/Announcement.h"
#include "timing/Timer.h"

#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

// An announcement as the tests write it: "time 14:30", "seconds 5", ...
inline std::string said(const base::Announcement& announcement)
{
    struct Text {
        std::string operator()(const base::TimeOfDay& t) const
        {
            return "time " + std::to_string(t.hour) + ":" + std::to_string(t.minute);
        }
        std::string operator()(const base::SecondsLeft& s) const { return "seconds " + std::to_string(s.count); }
        std::string operator()(const base::MinutesLeft& m) const { return "minutes " + std::to_string(m.count); }
    };
    return std::visit(Text{}, announcement);
}

// Announcements as they were handed over.
class SpyAnnouncer : public base::Announcer {
public:
    void announce(const base::Announcement& announcement) override { said.push_back(::said(announcement)); }
    void prepare(std::chrono::milliseconds in) override
    {
        ++prepared;
        dueIn = in;
    }
    std::vector<std::string> said;
    int prepared = 0;
    std::chrono::milliseconds dueIn{0}; // of the last prepare
};

// What the workers were given to say, from any thread. The workers hold its
// record, so it may go before they do.
class SpySpeech {
public:
    // For voice::SpokenAnnouncer.
    std::function<void(const base::Announcement&)> speech() const
    {
        return [record = record_](const base::Announcement& a) {
            std::lock_guard lock(record->m);
            record->calls.push_back(said(a));
        };
    }
    std::vector<std::string> calls() const
    {
        std::lock_guard lock(record_->m);
        return record_->calls;
    }

private:
    struct Record {
        std::mutex m;
        std::vector<std::string> calls;
    };
    std::shared_ptr<Record> record_ = std::make_shared<Record>();
};

// A timer that only keeps its flag and counts fresh periods.
class FakeTimer : public timing::PeriodicTimer {
public:
    bool enabled() const override { return on; }
    std::chrono::milliseconds period() const override { return every; }
    void setEnabled(bool value) override
    {
        if (value && !on)
            ++periodStarts;
        on = value;
    }
    bool on = false;
    int periodStarts = 0;
    std::chrono::milliseconds every{1000};
};
