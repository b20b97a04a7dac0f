// The countdown engine on a fake timer and fake controls: no window, no
// sound (timing_tests).
#include "Spies.h"
#include "timing/Conversion.h"
#include "timing/Countdown.h"

#include <gtest/gtest.h>

#include <functional>

using namespace timing;

namespace {

// Stands in for the window. The five and ten buttons share one flag, and display and caption are
// kept as std::string for comparison.
class FakeControls : public CountdownControls {
public:
    QString editText() const override { return edit; }
    void setDisplay(const QString& text) override { display = text.toStdString(); }
    bool fiveSelected() const override { return five; }
    bool tenSelected() const override { return !five; }
    bool loopTicked() const override { return loop; }
    void setButtonCaption(const QString& c) override { caption = c.toStdString(); }

    QString edit = "40";
    // A placeholder that any start overwrites.
    std::string display = "20:00";
    bool five = true;
    bool loop = false;
    // The idle caption, which is restored whenever a run stops.
    std::string caption = "启动";
};

// What one tick showed and handed over ("" when nothing was announced).
struct Tick {
    std::string display;
    std::string said;
    // Defaulted equality and the stream operator below let EXPECT_EQ compare and print whole
    // ticks.
    bool operator==(const Tick&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Tick& t) { return os << "{" << t.display << ", " << t.said << "}"; }

class CountdownTest : public ::testing::Test {
protected:
    std::vector<Tick> ticks(int n)
    {
        std::vector<Tick> out;
        for (int i = 0; i < n; ++i)
            out.push_back(tick());
        return out;
    }
    Tick tick()
    {
        const std::size_t before = spy.said.size();
        engine.tick();
        // A tick's speech is the last said entry only if this tick added one.
        return {controls.display, spy.said.size() > before ? spy.said.back() : ""};
    }
    // The ticks of a running countdown until it stops (at most `limit`).
    std::vector<Tick> untilStopped(int limit = 100)
    {
        std::vector<Tick> out;
        // The limit ends a run that would otherwise loop forever.
        while (timer.enabled() && int(out.size()) < limit)
            out.push_back(tick());
        return out;
    }

    std::int32_t counter = 0;
    FakeControls controls;
    FakeTimer timer;
    SpyAnnouncer spy;
    // Declared after counter, controls, timer and spy, which it holds and which must be
    // constructed first. The tests read counter back.
    Countdown engine{counter, controls, timer, spy, CountUnit::Seconds};
};

Tick t(const char* display, const char* said = "") { return {display, said}; }

} // namespace

TEST_F(CountdownTest, FortySecondsWithTheLastFiveSpoken)
{
    engine.click();
    EXPECT_EQ(controls.display, "0:40");
    EXPECT_EQ(controls.caption, "停止");
    EXPECT_TRUE(timer.enabled());
    // The first tick shows the loaded 40 and each later one shows a second less, down to 0:0.
    // After 41 ticks the count stands at 40 - 41 = -1.
    const auto run = untilStopped();
    ASSERT_EQ(run.size(), 41u);
    for (int k = 1; k <= 35; ++k)
        EXPECT_EQ(run[std::size_t(k - 1)], t(("0:" + std::to_string(41 - k)).c_str())) << "tick " << k;
    EXPECT_EQ(std::vector<Tick>(run.begin() + 35, run.end()),
              (std::vector<Tick>{t("0:5", "seconds 5"), t("0:4", "seconds 4"), t("0:3", "seconds 3"),
                                 t("0:2", "seconds 2"), t("0:1", "seconds 1"), t("0:0", "seconds 0")}));
    EXPECT_EQ(controls.caption, "启动");
    EXPECT_EQ(counter, -1);
}

TEST_F(CountdownTest, ThirtyMinutes)
{
    std::int32_t minutes = 0;
    // Has its own counter and minute unit but shares the fixture's controls, timer and spy. The
    // display is still countText of the count.
    Countdown minuteEngine(minutes, controls, timer, spy, CountUnit::Minutes);
    controls.edit = "30";
    minuteEngine.click();
    EXPECT_EQ(controls.display, "0:30");
    std::vector<Tick> run;
    while (timer.enabled()) {
        const std::size_t before = spy.said.size();
        minuteEngine.tick();
        run.push_back({controls.display, spy.said.size() > before ? spy.said.back() : ""});
    }
    ASSERT_EQ(run.size(), 31u);
    // Index 25 is the 26th tick, showing 31 - 26 = 5, the first count within five.
    EXPECT_EQ(run[25], t("0:5", "minutes 5"));
    EXPECT_EQ(run[24], t("0:6"));
    EXPECT_EQ(run[29], t("0:1", "minutes 1"));
    EXPECT_EQ(run[30], t("0:0", "minutes 0"));
}

TEST_F(CountdownTest, LoopRestartsFromTheEdit)
{
    controls.loop = true;
    engine.click();
    const auto run = ticks(42);
    EXPECT_EQ(run[39], t("0:1", "seconds 1"));
    EXPECT_EQ(run[40], t("0:40")) << "reloaded without speech, never 0:0";
    EXPECT_EQ(run[41], t("0:39"));
    EXPECT_TRUE(timer.enabled());
}

TEST_F(CountdownTest, ThreeLooping)
{
    controls.edit = "3";
    controls.loop = true;
    engine.click();
    // Under the five threshold, 3, 2 and 1 are all spoken, and each reload speaks 3 at once.
    EXPECT_EQ(ticks(7), (std::vector<Tick>{t("0:3", "seconds 3"), t("0:2", "seconds 2"), t("0:1", "seconds 1"),
                                           t("0:3", "seconds 3"), t("0:2", "seconds 2"), t("0:1", "seconds 1"),
                                           t("0:3", "seconds 3")}));
}

TEST_F(CountdownTest, ZeroAndNegativeStarts)
{
    struct Row {
        const char* edit;
        bool loop;
        const char* shown;
    } rows[] = {{"0", false, "0:0"}, {"0", true, "0:0"}, {"-5", false, "0:-5"}, {"-5", true, "0:-5"}};
    for (const Row& row : rows) {
        std::int32_t c = 0;
        FakeControls ctl;
        FakeTimer tm;
        SpyAnnouncer sp;
        Countdown cd(c, ctl, tm, sp, CountUnit::Seconds);
        ctl.edit = row.edit;
        ctl.loop = row.loop;
        cd.click();
        EXPECT_EQ(ctl.display, row.shown) << row.edit;
        for (int i = 0; i < 3 && tm.enabled(); ++i)
            cd.tick();
        EXPECT_EQ(ctl.display, row.shown) << row.edit << row.loop;
        EXPECT_EQ(tm.enabled(), row.loop) << row.edit << row.loop;
        // Whatever was handed over is below one, which says nothing.
        for (const auto& s : sp.said)
            EXPECT_TRUE(s == "seconds 0" || s == "seconds -5") << s;
    }
}

TEST_F(CountdownTest, SevenWithFiveOrTenUnits)
{
    for (bool five : {true, false}) {
        std::int32_t c = 0;
        FakeControls ctl;
        FakeTimer tm;
        SpyAnnouncer sp;
        Countdown cd(c, ctl, tm, sp, CountUnit::Seconds);
        ctl.edit = "7";
        ctl.five = five;
        cd.click();
        while (tm.enabled())
            cd.tick();
        std::vector<std::string> expected;
        // With five, 5 down to 0 are spoken. With ten, 7 is already under the threshold, so 7 down
        // to 0 are spoken.
        for (int n = five ? 5 : 7; n >= 0; --n)
            expected.push_back("seconds " + std::to_string(n));
        EXPECT_EQ(sp.said, expected) << five;
    }
}

// The sound is made ready a tick ahead of every spoken count that would
// otherwise open the device: in a seconds countdown only the first of a run
// down (the device stays open between counts a second apart), in a minutes
// countdown every one. Nothing is prepared for a tick that says nothing.
TEST_F(CountdownTest, MakesTheSoundReadyOneTickAheadOfASpokenCount)
{
    struct Row {
        const char* edit;
        bool five;
        bool loop;
        CountUnit unit;
        int ticks;
        std::vector<int> preparedAt; // 0: at the click, n: at the n-th tick
    } rows[] = {
        {"7", true, false, CountUnit::Seconds, 8, {2}},      {"3", true, false, CountUnit::Seconds, 4, {0}},        {"12", false, false, CountUnit::Seconds, 13, {2}},
        {"7", true, true, CountUnit::Seconds, 10, {2, 9}},   {"5", true, false, CountUnit::Seconds, 6, {0}},        {"0", true, true, CountUnit::Seconds, 3, {}},
        {"3", true, false, CountUnit::Minutes, 4, {0, 1, 2}}, {"7", true, false, CountUnit::Minutes, 8, {2, 3, 4, 5, 6}},
        {"2", true, true, CountUnit::Minutes, 5, {0, 1, 2, 3, 4, 5}},
    };
    // Worked rows: seconds 7 under five shows 7, 6, 5, so the 5 said at tick 3 is prepared at tick
    // 2, and when looping, again at tick 9 for tick 10. Seconds 3 speaks at the first tick, so it
    // is prepared at the click. In minutes every spoken count is prepared, except that the rows
    // expect nothing ahead of the final 0 of a run that does not loop.
    for (const Row& row : rows) {
        std::int32_t c = 0;
        FakeControls ctl;
        FakeTimer tm;
        tm.every = row.unit == CountUnit::Seconds ? std::chrono::seconds(1) : std::chrono::minutes(1);
        SpyAnnouncer sp;
        Countdown cd(c, ctl, tm, sp, row.unit);
        ctl.edit = row.edit;
        ctl.five = row.five;
        ctl.loop = row.loop;
        std::vector<int> preparedAt;
        cd.click();
        if (sp.prepared > 0)
            preparedAt.push_back(0);
        // Stops early once the run ends.
        for (int i = 1; i <= row.ticks && tm.enabled(); ++i) {
            const int before = sp.prepared;
            cd.tick();
            if (sp.prepared > before)
                preparedAt.push_back(i);
        }
        EXPECT_EQ(preparedAt, row.preparedAt) << row.edit << (row.unit == CountUnit::Seconds ? " seconds" : " minutes") << (row.loop ? " looping" : "");
        if (sp.prepared > 0) {
            EXPECT_EQ(sp.dueIn, tm.every) << "due at the next tick";
        }
    }
    // Stopping a run prepares nothing.
    controls.edit = "9";
    // Nine under five says nothing on its first ticks, so neither this start nor the stop that
    // follows prepares anything.
    engine.click();
    engine.click();
    EXPECT_EQ(spy.prepared, 0);
}

TEST_F(CountdownTest, TwelveWithTenFirstSpeaksTenOnTheThirdTick)
{
    controls.edit = "12";
    controls.five = false;
    engine.click();
    // Under ten, 12 and 11 are silent, and 10 is the first count spoken.
    EXPECT_EQ(ticks(3), (std::vector<Tick>{t("0:12"), t("0:11"), t("0:10", "seconds 10")}));
}

TEST_F(CountdownTest, SwitchingTheThresholdMidRun)
{
    controls.edit = "11";
    engine.click();
    // These two ticks show 11 and 10. The threshold is read at every tick, so after the switch to
    // ten the very next count, 8, is spoken.
    ticks(2);
    EXPECT_EQ(tick(), t("0:9"));
    controls.five = false;
    EXPECT_EQ(tick(), t("0:8", "seconds 8"));
}

TEST_F(CountdownTest, EditingWhileRunningWaitsForTheNextReload)
{
    controls.edit = "3";
    controls.loop = true;
    engine.click();
    EXPECT_EQ(tick(), t("0:3", "seconds 3"));
    controls.edit = "2";
    // The loaded run goes on with 2 and 1 from the old 3. Only the reload reads the new edit.
    EXPECT_EQ(ticks(3), (std::vector<Tick>{t("0:2", "seconds 2"), t("0:1", "seconds 1"), t("0:2", "seconds 2")}));
}

TEST_F(CountdownTest, TickingTheLoopBoxInTheLastUnitsRestarts)
{
    controls.edit = "3";
    engine.click();
    ticks(2);
    controls.loop = true;
    // The loop box is read when the run reaches its end, so the tick after 1 reloads 3 instead of
    // showing 0:0 and stopping.
    EXPECT_EQ(ticks(2), (std::vector<Tick>{t("0:1", "seconds 1"), t("0:3", "seconds 3")}));
    EXPECT_TRUE(timer.enabled());
}

TEST_F(CountdownTest, ClickWhileRunningStopsAndShowsTheEdit)
{
    engine.click();
    ticks(10);
    // Ten ticks showed 40 down to 31.
    EXPECT_EQ(controls.display, "0:31");
    engine.click();
    EXPECT_FALSE(timer.enabled());
    EXPECT_EQ(controls.caption, "启动");
    // Stopping shows the edit again, and the next start's first tick shows that loaded value.
    EXPECT_EQ(controls.display, "0:40");
    engine.click();
    EXPECT_EQ(tick(), t("0:40"));
}

TEST_F(CountdownTest, BadTextOnAClickChangesNothing)
{
    engine.click();
    ticks(3);
    for (const char* bad : {"abc", ""}) {
        controls.edit = bad;
        try {
            engine.click();
            ADD_FAILURE() << bad;
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(bad));
        }
        // Three ticks showed 40, 39 and 38 and left the count at 37. The failing click throws
        // before touching the count, display, timer or caption.
        EXPECT_EQ(counter, 37);
        EXPECT_EQ(controls.display, "0:38");
        EXPECT_TRUE(timer.enabled()) << "a running countdown cannot be stopped with a bad text";
        EXPECT_EQ(controls.caption, "停止");
    }
}

TEST_F(CountdownTest, BadTextOnALoopRestartFailsEveryTickWithoutLosingTheCount)
{
    controls.edit = "1";
    controls.loop = true;
    engine.click();
    EXPECT_EQ(tick(), t("0:1", "seconds 1"));
    controls.edit = "x";
    for (int i = 0; i < 3; ++i) {
        // Every tick that needs a reload throws before changing anything. The count stays 0, the
        // display stays 0:1, the timer stays on, and nothing more is said.
        EXPECT_THROW(engine.tick(), ConversionError);
        EXPECT_EQ(counter, 0);
        EXPECT_EQ(controls.display, "0:1");
        EXPECT_TRUE(timer.enabled());
    }
    EXPECT_EQ(spy.said.size(), 1u);
    controls.edit = "2";
    // Once the edit parses, the next tick reloads from it.
    EXPECT_EQ(tick(), t("0:2", "seconds 2"));
}

TEST_F(CountdownTest, LowestCountDoesNotWrapAround)
{
    controls.edit = "-2147483648";
    controls.loop = true;
    engine.click();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tick(), t("-35791394:-8", "seconds -2147483648"));
}
