/*
 * Tests ClockChime with a fake clock, fake hour and half-hour boxes, a FakeTimer and a
 * SpyAnnouncer, with no window or sound. SetUp makes the fake clock current and TearDown removes
 * it. Each test therefore steers time only through clock.t and calls arm and tick itself. The
 * tests check when a time is spoken, when the timer starts or stops, and that the sound is
 * prepared one tick ahead.
 */
#include "timing/ClockChime.h"
#include "Spies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace base;
using namespace timing;

namespace {

class FakeClock : public Clock {
public:
    TimeOfDay now() const override { return t; }
    TimeOfDay t;
};

class Boxes : public ChimeControls {
public:
    bool onTheHour() const override { return hour; }
    bool onTheHalfHour() const override { return half; }
    // These defaults give the hourly-only case that DefaultsSpeakEveryFullHourOnly relies on.
    bool hour = true;
    bool half = false;
};

class ChimeTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setCurrent(&clock); }
    void TearDown() override { Clock::setCurrent(nullptr); }

    // One tick per minute through a whole day, at `second` past each minute.
    void runDay()
    {
        // Runs 1440 ticks, 00:00 to 23:59. A tick is delivered only while the timer is on.
        for (int m = 0; m < 24 * 60; ++m) {
            clock.t = {m / 60, m % 60};
            if (timer.enabled())
                chime.tick();
        }
    }

    FakeClock clock;
    Boxes boxes;
    FakeTimer timer;
    SpyAnnouncer spy;
    // Declared last so the boxes, timer and spy it refers to are constructed before it.
    ClockChime chime{boxes, timer, spy};
};

} // namespace

TEST_F(ChimeTest, OptionsOverADay)
{
    struct Row {
        bool hour, half;
        std::size_t announcements;
        bool running;
    } rows[] = {{true, false, 24, true}, {true, true, 48, true}, {false, true, 24, true}, {false, false, 0, false}};
    for (const Row& row : rows) {
        spy.said.clear();
        boxes.hour = row.hour;
        boxes.half = row.half;
        // arm reads the new boxes, while the timer and chime carry over from the previous row.
        chime.arm();
        runDay();
        EXPECT_EQ(spy.said.size(), row.announcements) << row.hour << row.half;
        EXPECT_EQ(timer.enabled(), row.running) << row.hour << row.half;
    }
}

TEST_F(ChimeTest, DefaultsSpeakEveryFullHourOnly)
{
    chime.arm();
    runDay();
    ASSERT_EQ(spy.said.size(), 24u);
    EXPECT_EQ(spy.said.front(), "time 0:0") << "midnight is hour 0, minute 0";
    EXPECT_EQ(spy.said[14], "time 14:0");
    EXPECT_EQ(spy.said.back(), "time 23:0");
}

TEST_F(ChimeTest, HalfHourSpeaksMinuteThirty)
{
    boxes.half = true;
    chime.arm();
    clock.t = {14, 30};
    chime.tick();
    EXPECT_EQ(spy.said, std::vector<std::string>{"time 14:30"});
}

TEST_F(ChimeTest, BoxesAreReadAtTheTick)
{
    chime.arm();
    clock.t = {10, 0};
    // After these arms the boxes say half-hour only. The tick at 10:00 is not on the half hour, so
    // nothing is said even though the hour box was ticked at the first arm.
    boxes.hour = false; // unticked after 10:00:00, before that minute's tick
    chime.arm();
    boxes.half = true;
    chime.arm();
    chime.tick();
    EXPECT_TRUE(spy.said.empty());
}

TEST_F(ChimeTest, ChangingOneBoxWhileTheOtherStaysTickedKeepsThePeriod)
{
    chime.arm();
    // periodStarts counts how often the timer was started afresh.
    EXPECT_EQ(timer.periodStarts, 1);
    boxes.half = true;
    chime.arm();
    boxes.half = false;
    chime.arm();
    EXPECT_EQ(timer.periodStarts, 1);
    boxes.hour = false;
    chime.arm();
    EXPECT_FALSE(timer.enabled());
    boxes.half = true;
    chime.arm();
    EXPECT_EQ(timer.periodStarts, 2) << "ticking a box while off starts afresh";
}

// The sound is made ready at the tick before each announcement, a minute
// ahead, and at no other tick.
TEST_F(ChimeTest, MakesTheSoundReadyTheTickBeforeEachAnnouncement)
{
    timer.every = std::chrono::minutes(1);
    for (const auto& [hour, half] : {std::pair{true, false}, {true, true}, {false, true}}) {
        boxes.hour = hour;
        boxes.half = half;
        chime.arm();
        std::vector<int> preparedFor, announcedAt; // minutes of the day
        for (int m = 0; m < 24 * 60; ++m) {
            clock.t = {m / 60, m % 60};
            const int prepared = spy.prepared;
            const std::size_t said = spy.said.size();
            chime.tick();
            if (spy.said.size() > said)
                announcedAt.push_back(m);
            if (spy.prepared > prepared)
                preparedFor.push_back((m + 1) % (24 * 60));
        }
        std::sort(preparedFor.begin(), preparedFor.end());
        EXPECT_EQ(preparedFor, announcedAt) << hour << half;
        EXPECT_EQ(spy.dueIn, std::chrono::minutes(1));
    }
    // Ticking a box starts the timer afresh: its first tick, a minute on,
    // is prepared for too; a box ticked while the timer runs changes nothing.
    boxes.hour = false;
    boxes.half = false;
    chime.arm();
    // From 13:59 the timer's first tick is 14:00, which is on the hour.
    clock.t = {13, 59};
    boxes.hour = true;
    const int before = spy.prepared;
    chime.arm();
    EXPECT_EQ(spy.prepared, before + 1);
    boxes.half = true;
    chime.arm();
    EXPECT_EQ(spy.prepared, before + 1);
}
