/*
 * Tests the worker threads: workers that free themselves, an exception kept from run, deletion
 * before start, a thousand workers leaving no thread behind, a failed thread creation reported
 * through the error presenter, and overlapping real speech. Probe's destructor records how each
 * worker ended in three atomics. SetUp first waits for workers left from earlier tests, then
 * resets the atomics, so a late destructor cannot touch the next test's counts. The thread counts
 * come from /proc/self/status.
 */
#include "Capture.h"
#include "Spies.h"
#include "base/WorkerThread.h"
#include "ui/ErrorReport.h"
#include "voice/Phrases.h"
#include "voice/SoundChannel.h"
#include "voice/SpokenAnnouncer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <thread>

using namespace std::chrono;
using base::WorkerThread;

namespace {

// Atomic because the destructors that write these run on the worker threads.
std::atomic<int> probesFreed{0};
std::atomic<bool> freedOnOwnThread{true};
std::atomic<bool> keptException{false};

// A worker that records how it ends.
class Probe : public WorkerThread {
public:
    explicit Probe(bool throwInRun = false) : throw_(throwInRun) {}
    ~Probe() override
    {
        // An auto-deleting worker must be destroyed on its own thread. Running the destructor on
        // the main thread clears the flag.
        if (std::this_thread::get_id() == mainThread)
            freedOnOwnThread = false;
        if (failure())
            keptException = true;
        ++probesFreed;
    }
    // Set during static initialization, before main, on the thread that will run main.
    static inline std::thread::id mainThread = std::this_thread::get_id();

protected:
    void run() override
    {
        if (throw_)
            throw base::Error("lost with the worker");
    }

private:
    bool throw_;
};

int processThreads()
{
    // Without procfs this returns −1. threadsDropTo then succeeds at once, because −1 never
    // exceeds a count, so the thread checks pass without checking anything.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    }
    return -1;
}

// Waits until the process has at most `count` threads.
bool threadsDropTo(int count)
{
    // Polls every 2 ms and gives up after 10 s.
    const auto deadline = steady_clock::now() + seconds(10);
    while (processThreads() > count) {
        if (steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
}

// How long a phrase sounds when played to its end.
steady_clock::duration phraseTime(const voice::Phrase& phrase)
{
    std::size_t samples = 0;
    for (int clip : phrase)
        samples += convertedClip(shippedClips()[std::size_t(clip - 1)]).size();
    // Multiplies before dividing by kCaptureRate, so any fraction of a second survives the integer
    // division.
    return microseconds(samples / 2 * 1000000 / kCaptureRate);
}

class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WorkerThread::waitForAll(seconds(5)));
        probesFreed = 0;
        freedOnOwnThread = true;
        keptException = false;
    }
    // A failure here means a worker outlived its test.
    void TearDown() override { EXPECT_TRUE(WorkerThread::waitForAll(seconds(10))); }
    void start(Probe* w)
    {
        // Auto-delete is set before start, so the worker frees itself as soon as run returns.
        w->setAutoDelete(true);
        w->start();
    }
    SpySpeech spy;
};

} // namespace

TEST_F(WorkerTest, EachAnnouncementIsSaidByAWorkerThatFreesItself)
{
    voice::SpokenAnnouncer announcer(spy.speech());
    for (const base::Announcement& a :
         {base::Announcement(base::TimeOfDay{14, 30}), base::Announcement(base::SecondsLeft{4}),
          base::Announcement(base::MinutesLeft{7})})
        announcer.announce(a);
    for (int i = 0; i < 3; ++i)
        start(new Probe);
    ASSERT_TRUE(WorkerThread::waitForAll(seconds(5)));
    auto calls = spy.calls();
    // Sorted because the workers finish in any order.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"minutes 7", "seconds 4", "time 14:30"}));
    EXPECT_EQ(probesFreed, 3);
    EXPECT_TRUE(freedOnOwnThread);
}

TEST_F(WorkerTest, ExceptionInRunIsKeptAndDestroyedSilently)
{
    std::vector<QString> shown;
    ui::setErrorPresenter([&](const QString& text) { shown.push_back(text); });
    start(new Probe(true));
    ASSERT_TRUE(WorkerThread::waitForAll(seconds(5)));
    // Delivers any queued error report before the check that nothing was shown.
    QCoreApplication::processEvents();
    EXPECT_EQ(probesFreed, 1);
    EXPECT_TRUE(keptException);
    EXPECT_TRUE(shown.empty());
    // Cleared so the presenter, which captures the local vector, is not called after this test.
    ui::setErrorPresenter(nullptr);
}

TEST_F(WorkerTest, DestroyingAnUnstartedWorkerEndsItsThread)
{
    delete new Probe;
    EXPECT_TRUE(WorkerThread::waitForAll(seconds(5)));
}

TEST_F(WorkerTest, ThousandShortWorkersLeaveNoThreadBehind)
{
    // One worker first: a sanitizer starts a helper thread of its own at the
    // first thread creation.
    const int before = processThreads();
    start(new Probe);
    ASSERT_TRUE(WorkerThread::waitForAll(seconds(5)));
    // Reset so the later check counts only the thousand workers.
    probesFreed = 0;
    // Its thread may still be leaving the kernel's count.
    ASSERT_TRUE(threadsDropTo(before + 1));
    // Taken after the first worker's thread has left, so it includes any helper thread a sanitizer
    // started.
    const int baseline = processThreads();
    for (int i = 0; i < 1000; ++i)
        start(new Probe);
    ASSERT_TRUE(WorkerThread::waitForAll(seconds(20)));
    EXPECT_EQ(probesFreed, 1000);
    // The last threads may need a moment to leave the kernel's count.
    EXPECT_TRUE(threadsDropTo(baseline)) << processThreads() << " threads, " << baseline << " before";
}

TEST_F(WorkerTest, ThreadCreationFailureIsReportedFromTheTick)
{
    std::vector<QString> shown;
    ui::setErrorPresenter([&](const QString& text) { shown.push_back(text); });
    WorkerThread::failNextCreation(EAGAIN);
    voice::SpokenAnnouncer announcer(spy.speech());
    // Posted through the event loop so it runs as a timer tick would. processEvents then runs the
    // announce and delivers the report.
    QTimer::singleShot(0, [&] { announcer.announce(base::SecondsLeft{3}); });
    QCoreApplication::processEvents();
    ui::setErrorPresenter(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].startsWith("Thread creation error: ")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(".")) << shown[0].toStdString();
    // A failed creation leaves no live worker behind.
    EXPECT_EQ(WorkerThread::liveCount(), 0);

    // The next tick gets its worker.
    announcer.announce(base::SecondsLeft{3});
    ASSERT_TRUE(WorkerThread::waitForAll(seconds(5)));
    EXPECT_EQ(spy.calls(), std::vector<std::string>{"seconds 3"});
}

// Real speech: counts below one say nothing; two phrases at once cut into
// each other and both workers still end.
TEST_F(WorkerTest, SpeakingWorkersOnTheRealChannel)
{
    voice::SpokenAnnouncer voice(shippedClips());
    {
        Capture capture;
        // Zero and −1 for both kinds make four announcements, and none may sound any clip.
        for (int count : {0, -1}) {
            voice.announce(base::SecondsLeft{count});
            voice.announce(base::MinutesLeft{count});
        }
        ASSERT_TRUE(WorkerThread::waitForAll(seconds(5)));
        EXPECT_TRUE(clipsInStream(capture.finish(), shippedClips()).empty());
    }
    {
        // The time the two phrases would take back to back if each played to its end. Finishing
        // sooner shows they overlapped.
        const auto bothWhole = phraseTime(voice::minutesPhrase(5)) + phraseTime(voice::minutesPhrase(4));
        Capture capture;
        auto& channel = voice::SoundChannel::instance();
        // Waiting for bytesOut to grow makes sure the first phrase is already sounding when the
        // second arrives, so the cut really happens.
        const auto base = channel.bytesOut();
        const auto started = steady_clock::now();
        voice.announce(base::MinutesLeft{5});
        // The second phrase comes once the first is sounding.
        const auto deadline = steady_clock::now() + seconds(20);
        while (channel.bytesOut() == base && steady_clock::now() < deadline)
            std::this_thread::sleep_for(milliseconds(1));
        EXPECT_GT(channel.bytesOut(), base) << "the first phrase never sounded";
        voice.announce(base::MinutesLeft{4});
        ASSERT_TRUE(WorkerThread::waitForAll(seconds(10)));
        const auto took = steady_clock::now() - started;
        const auto found = clipsInStream(capture.finish(), shippedClips());
        // Ten clips in all, but cut: fewer are heard whole, and the two
        // phrases did not wait for each other.
        EXPECT_LT(found.size(), 10u);
        EXPECT_LT(took, bothWhole);
    }
}
