// The countdowns in the real window: typing, clicking, and ticks arriving
// from its timers.
#include "Spies.h"
#include "WindowParts.h"
#include "ui/ErrorReport.h"
#include "ui/MainWindow.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

using namespace timing;
using namespace ui;

namespace {

// Turns the event loop until `done` holds; the deadline only catches a hang.
void waitUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(5);
}

// The window speaks to a spy, and its timers run faster; both are put back
// even when a test stops early.
class CountdownWindow : public ::testing::Test {
protected:
    void SetUp() override { MainWindow::setAnnouncer(&spy); }
    void TearDown() override
    {
        Timer::setTimeScale(1.0);
        MainWindow::setAnnouncer(nullptr);
    }
    SpyAnnouncer spy;
};

} // namespace

// The real window: typing, clicking, and ticks arriving from its timer.
TEST_F(CountdownWindow, TypedCountRunsDownAndStops)
{
    Timer::setTimeScale(0.02);
    {
        MainWindow window;
        window.show();
        parts(window).secondsEdit->clear();
        QTest::keyClicks(parts(window).secondsEdit, "3");
        QTest::mouseClick(parts(window).secondsStart, Qt::LeftButton);
        EXPECT_EQ(parts(window).secondsCount->text(), "0:3");
        EXPECT_EQ(parts(window).secondsStart->text(), "停止");
        EXPECT_EQ(parts(window).minutesCount->text(), "10:00") << "the other countdown is untouched";
        waitUntil([&] { return parts(window).secondsStart->text() != "停止"; });
        EXPECT_EQ(parts(window).secondsStart->text(), "启动");
        EXPECT_EQ(parts(window).secondsCount->text(), "0:0");
        EXPECT_EQ(spy.said, (std::vector<std::string>{"seconds 3", "seconds 2", "seconds 1", "seconds 0"}));

        // A bad text is reported through the error box and changes nothing.
        std::vector<QString> shown;
        setErrorPresenter([&](const QString& text) { shown.push_back(text); });
        parts(window).secondsEdit->setText("abc");
        QTest::mouseClick(parts(window).secondsStart, Qt::LeftButton);
        setErrorPresenter(nullptr);
        EXPECT_EQ(shown, std::vector<QString>{"'abc' is not a valid integer value."});
        EXPECT_EQ(parts(window).secondsCount->text(), "0:0");
        EXPECT_EQ(parts(window).secondsStart->text(), "启动");
    }
}

// While an error box is open the loop goes on: a failing loop restart reports
// once per tick, but no second box opens over the first, and the other
// countdown keeps counting.
TEST_F(CountdownWindow, FailingLoopRestartWhileABoxIsOpen)
{
    Timer::setTimeScale(0.002);
    {
        MainWindow window;
        window.show();
        parts(window).secondsEdit->setText("1");
        parts(window).secondsLoop->setChecked(true);
        QTest::mouseClick(parts(window).secondsStart, Qt::LeftButton);
        parts(window).minutesEdit->setText("10");
        QTest::mouseClick(parts(window).minutesStart, Qt::LeftButton);
        parts(window).secondsEdit->setText("bad");

        std::vector<QString> shown;
        int minTicksWhileOpen = 0;
        std::size_t saidWhenClosed = 0;
        setErrorPresenter([&](const QString& text) {
            shown.push_back(text);
            if (shown.size() == 1) {
                // The box stays open until the minutes countdown has ticked,
                // many seconds' ticks.
                const QString before = parts(window).minutesCount->text();
                waitUntil([&] { return before != parts(window).minutesCount->text(); });
                minTicksWhileOpen = before != parts(window).minutesCount->text();
                parts(window).secondsEdit->setText("1"); // the user mends the text
                saidWhenClosed = spy.said.size();
            }
        });
        waitUntil([&] { return !shown.empty(); });
        // Two good ticks after the box: anything queued meanwhile has come.
        waitUntil([&] { return !shown.empty() && spy.said.size() >= saidWhenClosed + 2; });
        setErrorPresenter(nullptr);
        EXPECT_EQ(shown.front(), "'bad' is not a valid integer value.");
        EXPECT_EQ(shown.size(), 1u) << "repeats while the box was open are not queued";
        EXPECT_TRUE(minTicksWhileOpen);
        EXPECT_EQ(parts(window).secondsStart->text(), "停止") << "the failing countdown keeps running";
        EXPECT_EQ(parts(window).secondsCount->text(), "0:1");
    }
}
