#include "timing/Timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <thread>

using namespace timing;

namespace {

constexpr qint64 kHang = 10000; // ms: only a hang takes this long

// Runs the event loop until `timer` has ticked `count` times (or a hang's
// deadline), calling `between` on every pass; returns the tick times since
// the start.
std::vector<qint64> waitForTicks(Timer& timer, std::size_t count, const std::function<void()>& between = {})
{
    std::vector<qint64> ticks;
    QElapsedTimer clock;
    clock.start();
    timer.onTick = [&] { ticks.push_back(clock.elapsed()); };
    while (ticks.size() < count && clock.elapsed() < kHang) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (between)
            between();
    }
    timer.onTick = nullptr;
    return ticks;
}

// Runs the event loop for `ms`, counting ticks: for what must not happen.
std::size_t ticksOver(Timer& timer, int ms)
{
    std::size_t ticks = 0;
    timer.onTick = [&] { ++ticks; };
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    timer.onTick = nullptr;
    return ticks;
}

} // namespace

// Enabled again and again, far more often than its period: were each of
// those a fresh start, it would never tick.
TEST(Timer, EnablingWhatIsEnabledKeepsThePeriod)
{
    Timer timer(300);
    timer.setEnabled(true);
    const auto ticks = waitForTicks(timer, 1, [&] { timer.setEnabled(true); });
    ASSERT_EQ(ticks.size(), 1u) << "no tick while being enabled again";
}

TEST(Timer, ReEnablingStartsAFreshPeriod)
{
    Timer timer(300);
    QElapsedTimer clock;
    clock.start();
    timer.setEnabled(true);
    // Off and on halfway through a period; should a slow pass miss the
    // middle of one, the next period serves.
    qint64 periodBegan = 0;
    qint64 restartedAt = -1;
    qint64 tickAfterRestart = -1;
    timer.onTick = [&] {
        if (restartedAt < 0)
            periodBegan = clock.elapsed();
        else
            tickAfterRestart = clock.elapsed();
    };
    while (tickAfterRestart < 0 && clock.elapsed() < kHang) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (restartedAt < 0 && clock.elapsed() - periodBegan >= 150) {
            // Read before the restart: a pause of this thread between the
            // two must not make the fresh period look short.
            restartedAt = clock.elapsed();
            timer.setEnabled(false);
            timer.setEnabled(true);
        }
    }
    timer.onTick = nullptr;
    ASSERT_GE(tickAfterRestart, 0) << "no tick after the restart";
    EXPECT_GE(tickAfterRestart - restartedAt, 300 - 5) << "the tick came a full period after the restart";
}

TEST(Timer, DisabledGivesNoTicksAndEnabledKeepsTicking)
{
    Timer timer(50);
    EXPECT_EQ(ticksOver(timer, 200), 0u);
    timer.setEnabled(true);
    EXPECT_EQ(waitForTicks(timer, 5).size(), 5u);
    timer.setEnabled(false);
    EXPECT_EQ(ticksOver(timer, 200), 0u);
}

TEST(Timer, TestScaleShortensThePeriod)
{
    Timer::setTimeScale(0.001);
    Timer timer(60000);
    timer.setEnabled(true);
    EXPECT_EQ(waitForTicks(timer, 3).size(), 3u) << "three minutes' ticks well inside the deadline";
    Timer::setTimeScale(1.0);
}

TEST(Timer, NoTimerToBeHadRaisesAndCountsAsOn)
{
    // A thread without an event loop has no timers to give.
    std::string message;
    bool flag = false;
    std::thread([&] {
        Timer timer(1000);
        try {
            timer.setEnabled(true);
        } catch (const OutOfTimers& e) {
            message = e.message().toStdString();
        }
        flag = timer.enabled();
    }).join();
    EXPECT_EQ(message, "Not enough timers available");
    EXPECT_TRUE(flag);
}
