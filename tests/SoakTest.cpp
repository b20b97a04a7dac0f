// A simulated day on fast timers: the chime with both boxes ticked and both
// countdowns looping, all three at once through the real window, timers and
// worker threads. Every announcement must be exactly where it belongs, and no
// worker, thread or memory may be left over.
#include "WindowParts.h"
#include "base/WorkerThread.h"
#include "timing/Clock.h"
#include "ui/MainWindow.h"
#include "ui/TimerApplication.h"
#include "voice/SpokenAnnouncer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QTest>

#include <map>

using namespace base;
using namespace timing;
using namespace voice;
using namespace ui;

namespace {

using base::WorkerThread;
using timing::Clock;
using timing::Timer;
using ui::MainWindow;

class SimulatedClock : public Clock {
public:
    base::TimeOfDay now() const override { return {minutes / 60 % 24, minutes % 60}; }
    int minutes = 0;
};

long statusField(const char* field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

// Counts what the workers were asked to say, in order per kind.
class CountingSpeaker {
public:
    voice::SpokenAnnouncer::Speech speech()
    {
        return [this](const base::Announcement& a) {
            if (const auto* t = std::get_if<base::TimeOfDay>(&a))
                add(times, t->hour * 100 + t->minute);
            else if (const auto* s = std::get_if<base::SecondsLeft>(&a))
                add(seconds, s->count);
            else if (const auto* m = std::get_if<base::MinutesLeft>(&a))
                add(minutes, m->count);
        };
    }
    std::vector<int> take(std::vector<int>& v) const
    {
        std::lock_guard lock(m);
        return v;
    }
    mutable std::vector<int> times, seconds, minutes;

private:
    void add(std::vector<int>& v, int n) const
    {
        std::lock_guard lock(m);
        v.push_back(n);
    }
    mutable std::mutex m;
};

struct DayTicks {
    int chimeTicks = 0, secondTicks = 0, minuteTicks = 0;
};

// One simulated day: 1440 chime ticks; the countdowns tick alongside.
DayTicks simulateDay(MainWindow& window, SimulatedClock& clock)
{
    DayTicks run;
    QEventLoop loop;
    const WindowParts controls(window);
    // Each tick counted, then handed to what the window does with it.
    controls.chimeTimer->onTick = [&, chime = controls.chimeTimer->onTick] {
        ++clock.minutes;
        ++run.chimeTicks;
        chime();
        if (run.chimeTicks == 24 * 60) {
            // The day is over: everything stops on this tick.
            controls.secondsStart->click();
            controls.minutesStart->click();
            controls.hourChime->click();
            controls.halfHourChime->click();
            loop.quit();
        }
    };
    controls.secondsTimer->onTick = [&, seconds = controls.secondsTimer->onTick] {
        ++run.secondTicks;
        seconds();
    };
    controls.minutesTimer->onTick = [&, minutes = controls.minutesTimer->onTick] {
        ++run.minuteTicks;
        minutes();
    };
    controls.halfHourChime->click();
    controls.secondsEdit->setText("7");
    controls.lastTenSeconds->setChecked(true);
    controls.secondsLoop->setChecked(true);
    controls.secondsStart->click();
    controls.minutesEdit->setText("30");
    controls.minutesLoop->setChecked(true);
    controls.minutesStart->click();
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    loop.exec();
    return run;
}

} // namespace

TEST(Soak, ADayOfChimesAndLoopingCountdowns)
{
    SimulatedClock clock;
    Clock::setCurrent(&clock);
    CountingSpeaker speaker;
    voice::SpokenAnnouncer workers(speaker.speech());
    MainWindow::setAnnouncer(&workers);
    Timer::setTimeScale(0.00005); // a minute in 3 ms, a second in 1 ms

    auto day = [&] {
        MainWindow window;
        DayTicks run = simulateDay(window, clock);
        EXPECT_TRUE(WorkerThread::waitForAll(std::chrono::seconds(30)));
        EXPECT_EQ(WorkerThread::liveCount(), 0);
        return run;
    };
    day(); // warms up the allocator and Qt's caches
    speaker.times.clear();
    speaker.seconds.clear();
    speaker.minutes.clear();
    clock.minutes = 0;
    const long threadsBefore = statusField("Threads:");
    const long rssBefore = statusField("VmRSS:");
    const DayTicks run = day();

    EXPECT_EQ(run.chimeTicks, 1440);
    // Workers run on their own threads, so they may speak in any order: the
    // counts of each announcement are what must be exact.
    auto histogram = [](const std::vector<int>& said) {
        std::map<int, int> h;
        for (int n : said)
            ++h[n];
        return h;
    };
    auto times = speaker.take(speaker.times);
    std::sort(times.begin(), times.end());
    std::vector<int> everyHalfHour;
    for (int h = 0; h < 24; ++h)
        everyHalfHour.insert(everyHalfHour.end(), {h * 100, h * 100 + 30});
    EXPECT_EQ(times, everyHalfHour) << "every full and half hour exactly once";

    // Looping 7 with ten units: every tick speaks, 7 6 5 4 3 2 1 over and over.
    EXPECT_GT(run.secondTicks, 2000) << "thousands of announcements";
    std::map<int, int> expectedSeconds;
    for (int i = 0; i < run.secondTicks; ++i)
        ++expectedSeconds[7 - i % 7];
    EXPECT_EQ(histogram(speaker.take(speaker.seconds)), expectedSeconds);

    // Looping 30 with five units: 5 4 3 2 1 at the end of every 30 ticks.
    EXPECT_GE(run.minuteTicks, 1400);
    std::map<int, int> expectedMinutes;
    for (int i = 0; i < run.minuteTicks; ++i)
        if (30 - i % 30 <= 5)
            ++expectedMinutes[30 - i % 30];
    EXPECT_EQ(histogram(speaker.take(speaker.minutes)), expectedMinutes);

    EXPECT_EQ(WorkerThread::liveCount(), 0);
    // Ended threads may take a moment to leave the kernel's count; one that
    // was still leaving before the day may be gone too.
    QDeadlineTimer deadline(20000);
    while (statusField("Threads:") > threadsBefore && !deadline.hasExpired())
        QTest::qWait(10);
    EXPECT_LE(statusField("Threads:"), threadsBefore);
    EXPECT_LT(statusField("VmRSS:") - rssBefore, 4096) << "kB grown over a day";

    Timer::setTimeScale(1.0);
    MainWindow::setAnnouncer(nullptr);
    Clock::setCurrent(nullptr);
}
