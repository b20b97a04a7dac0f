#include "voice/SpokenAnnouncer.h"
#include "Capture.h"
#include "voice/Phrases.h"
#include "voice/SoundChannel.h"
#include "base/WorkerThread.h"

#include <gtest/gtest.h>

#include <QTest>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace base;
using namespace voice;

using namespace std::chrono;
using Clock = steady_clock;

namespace {

std::vector<int> clipOrder(const std::vector<Found>& found)
{
    std::vector<int> order;
    for (const auto& f : found)
        order.push_back(f.clip);
    return order;
}

// Converted once each, on the test's own thread.
const std::vector<std::int16_t>& converted(int clip)
{
    static std::vector<std::int16_t> cache[kClipCount];
    auto& c = cache[clip - 1];
    if (c.empty())
        c = convertedClip(shippedClips()[std::size_t(clip - 1)]);
    return c;
}

// Where the first `ms` of a clip's sound begin and end, in samples of the
// converted clip: from its first loud sample on.
std::pair<std::size_t, std::size_t> openingSpan(int clip, int ms)
{
    const auto& all = converted(clip);
    std::size_t from = 0;
    while (from < all.size() && std::abs(all[from]) < 2000)
        ++from;
    from &= ~std::size_t(1);
    return {from, std::min(all.size(), from + std::size_t(kCaptureRate * 2 * ms / 1000))};
}

std::vector<std::int16_t> opening(int clip, int ms)
{
    const auto [from, to] = openingSpan(clip, ms);
    const auto& all = converted(clip);
    return {all.begin() + long(from), all.begin() + long(to)};
}

// How long the clip sounds; a player that waited for it to end would return
// no sooner than one device buffer before that.
Clock::duration playingTime(int clip)
{
    const auto frames = converted(clip).size() / 2;
    return microseconds(frames * 1000000 / kCaptureRate) - milliseconds(20);
}

// Waits until the device has taken the first `ms` of the clip's sound,
// counted from `base` (bytesOut() before the clip was played); from a sound
// server, until they have been heard.
bool waitForOpening(const Capture& capture, std::uint64_t base, int clip, int ms)
{
    if (capture.fromServer())
        return capture.waitToHear(opening(clip, ms));
    auto& channel = voice::SoundChannel::instance();
    const std::uint64_t want = base + 2 * openingSpan(clip, ms).second;
    const auto deadline = Clock::now() + seconds(20);
    while (channel.bytesOut() < want) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

void playClip(int n) { playClip(shippedClips(), n); }

// Through a sound server, what the channel answers for: every clip handed
// over whole and in order, and in time, the server's queue never running
// out inside one.
void expectHandedInTime(const Capture& capture, const std::vector<int>& order)
{
    if (!capture.fromServer())
        return;
    EXPECT_EQ(clipOrder(clipsInStream(capture.handed(), shippedClips())), order) << "as handed over to the server";
    EXPECT_EQ(capture.ranDry(), 0u) << "the server's queue ran out inside a clip";
}

// A clip cut off by another: its opening sounds, its end does not, and the
// cutting clip (0: none) sounds whole after it. What went wrong, or empty.
std::string cutFault(const std::vector<std::int16_t>& stream, int cut, int openingMs, int cutter)
{
    const long cutAt = findSamples(stream, opening(cut, openingMs));
    if (cutAt < 0)
        return "the cut clip did not begin";
    if (findSamples(stream, converted(cut)) >= 0)
        return "the cut clip sounded to its end";
    if (cutter != 0 && findSamples(stream, converted(cutter), cutAt) <= cutAt)
        return "the cutting clip did not sound whole after it";
    return {};
}

// Both the handed-over stream and what was heard, for a cut.
void expectCut(const Capture& capture, const std::vector<std::int16_t>& heard, int cut, int openingMs, int cutter)
{
    if (capture.fromServer()) {
        EXPECT_EQ(cutFault(capture.handed(), cut, openingMs, cutter), "") << "as handed over to the server";
        EXPECT_EQ(capture.ranDry(), 0u) << "the server's queue ran out inside a clip";
    }
    const std::string fault = cutFault(heard, cut, openingMs, cutter);
    if (!capture.excusedByServer(fault.empty(), "a cut: " + fault)) {
        EXPECT_EQ(fault, "") << "as heard";
    }
}

} // namespace

// Both formats back to back, in phrase order, with nothing between clips but
// the recordings' own silence and at most one device buffer.
TEST(SoundChannel, PhrasePlaysInOrderWithTightJoins)
{
    Capture capture;
    const voice::Phrase phrase = voice::timePhrase(11, 0);
    voice::speak(shippedClips(), phrase);
    const auto stream = capture.finish();
    const std::vector<int> order{11, 12, 10, 13, 10, 1, 14, 15};
    expectHandedInTime(capture, order);

    const auto found = clipsInStream(stream, shippedClips());
    if (capture.excusedByServer(clipOrder(found) == order, "the time phrase of 11:00"))
        return;
    ASSERT_EQ(clipOrder(found), order);
    for (std::size_t i = 0; i + 1 < found.size(); ++i) {
        const long end = found[i].at + long(converted(found[i].clip).size());
        const double gapMs = 1000.0 * double(found[i + 1].at - end) / (2.0 * kCaptureRate);
        EXPECT_GE(gapMs, 0) << "join " << i;
        EXPECT_LT(gapMs, 50) << "join " << i;
    }
}

// Every phrase the program speaks, through the real channel: the time of day
// at each full and half hour, every count and every minutes-left phrase, each
// clip heard whole and in order. Order and wholeness only: the disk driver
// writes here without pacing itself, so its file is no clock.
TEST(SoundChannel, EveryPhraseIsHeardWholeAndInOrder)
{
    qputenv("SDL_DISKAUDIODELAY", "0");
    std::vector<std::pair<std::string, voice::Phrase>> phrases;
    for (int hour = 0; hour < 24; ++hour)
        for (int minute : {0, 30})
            phrases.emplace_back("time " + std::to_string(hour) + ":" + std::to_string(minute),
                                 voice::timePhrase(hour, minute));
    for (int n = 1; n <= 10; ++n) {
        phrases.emplace_back("seconds " + std::to_string(n), voice::secondsPhrase(n));
        phrases.emplace_back("minutes " + std::to_string(n), voice::minutesPhrase(n));
    }
    for (const auto& [name, phrase] : phrases) {
        Capture capture;
        voice::speak(shippedClips(), phrase);
        const auto stream = capture.finish();
        EXPECT_EQ(clipOrder(clipsInStream(stream, shippedClips())), std::vector<int>(phrase.begin(), phrase.end()))
            << name;
    }
    qunsetenv("SDL_DISKAUDIODELAY");
}

TEST(SoundChannel, PlayFromAnotherThreadCutsOffAndBothReturn)
{
    Capture capture;
    auto& channel = voice::SoundChannel::instance();
    const auto base = channel.bytesOut();
    std::atomic<bool> firstReturned{false};
    Clock::time_point firstReturn, secondReturn;
    std::thread first([&] {
        playClip(15);
        firstReturn = Clock::now();
        firstReturned = true;
    });
    const bool heard = waitForOpening(capture, base, 15, 50);
    const auto firstBegan = channel.lastClipStart();
    playClip(5);
    secondReturn = Clock::now();
    first.join();
    const auto stream = capture.finish();

    EXPECT_TRUE(firstReturned);
    EXPECT_LT(firstReturn, secondReturn) << "the cut-off play returns before the new clip ends";
    if (heard) {
        EXPECT_LT(firstReturn, firstBegan + playingTime(15)) << "and without waiting for its own clip";
    }
    expectCut(capture, stream, 15, 50, 5);
}

TEST(SoundChannel, NullImageStopsWhatIsSoundingAndReturnsAtOnce)
{
    Capture capture;
    auto& channel = voice::SoundChannel::instance();
    const auto base = channel.bytesOut();
    std::thread speaker([] { playClip(15); });
    const bool heard = waitForOpening(capture, base, 15, 30);
    const auto began = channel.lastClipStart();
    ClipTable empty{};
    playClip(empty, 3);
    const auto nullReturned = Clock::now();
    speaker.join();
    const auto speakerReturned = Clock::now();
    const auto stream = capture.finish();

    if (heard) {
        EXPECT_LT(nullReturned, began + playingTime(15)) << "the null image waits for nothing";
        EXPECT_LT(speakerReturned, began + playingTime(15)) << "and the clip it stopped returns";
    }
    expectCut(capture, stream, 15, 30, 0);
}

TEST(SoundChannel, MissingClipIsSilentAtItsPlaceOnly)
{
    ClipTable table{};
    loadClips(table, WithoutClips({"WAV13"}));
    Capture capture;
    voice::speak(table, voice::timePhrase(13, 0));
    const auto stream = capture.finish();
    const std::vector<int> order{11, 12, 10, 1, 14, 15};
    expectHandedInTime(capture, order);
    const auto heard = clipOrder(clipsInStream(stream, shippedClips()));
    if (!capture.excusedByServer(heard == order, "the time phrase of 13:00 without clip 13")) {
        EXPECT_EQ(heard, order);
    }
}

TEST(SoundChannel, ShutdownEndsPlaysUnderWayAndSilencesLaterOnes)
{
    Capture capture;
    auto& channel = voice::SoundChannel::instance();
    const auto base = channel.bytesOut();
    std::thread speaker([] { playClip(15); });
    const bool heard = waitForOpening(capture, base, 15, 10);
    const auto began = channel.lastClipStart();
    channel.shutdown();
    speaker.join();
    if (!heard) {
        capture.finish();
        EXPECT_TRUE(capture.excusedByServer(false, "the clip before a shutdown")) << "the clip was never heard";
        return;
    }
    EXPECT_LT(Clock::now(), began + playingTime(15)) << "the play under way returned at the shutdown";
    const auto start = Clock::now();
    playClip(14);
    EXPECT_LT(Clock::now(), start + playingTime(14)) << "a later play is silent and waits for nothing";
    EXPECT_FALSE(channel.deviceOpen());
    channel.reopen();
}

namespace {

int silenceReports = 0;

void countSilenceReports(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("speaking in silence")))
        ++silenceReports;
}

} // namespace

TEST(SoundChannel, NoDeviceIsSilenceAndALaterPlayFindsOne)
{
    auto& channel = voice::SoundChannel::instance();
    channel.shutdown();
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    channel.reopen();
    silenceReports = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countSilenceReports);
    const auto start = Clock::now();
    playClip(1);
    EXPECT_LT(Clock::now(), start + playingTime(1)) << "no device: the play waits for nothing";
    EXPECT_FALSE(channel.deviceOpen());
    playClip(2);
    playClip(3);
    qInstallMessageHandler(previous);
    EXPECT_EQ(silenceReports, 1) << "one line for one outage";

    // A device turns up: speech returns once the retry interval has passed.
    qputenv("SDL_AUDIODRIVER", "dummy");
    const auto deadline = Clock::now() + seconds(20);
    while (!channel.deviceOpen() && Clock::now() < deadline) {
        playClip(1);
        std::this_thread::sleep_for(milliseconds(20));
    }
    EXPECT_TRUE(channel.deviceOpen());
}

namespace {

// Waits for the idle closer; the deadline only catches a hang.
bool closedWhenIdle(const voice::SoundChannel& channel)
{
    const auto deadline = Clock::now() + seconds(5);
    while (channel.deviceOpen() && Clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(20));
    return !channel.deviceOpen();
}

} // namespace

TEST(SoundChannel, PrepareOpensTheDeviceAheadAndItClosesWhenNothingComes)
{
    auto& channel = voice::SoundChannel::instance();
    channel.setIdleTimeout(milliseconds(100));
    ASSERT_TRUE(closedWhenIdle(channel));
    channel.prepare();
    EXPECT_TRUE(channel.deviceOpen()) << "open on return, before any clip";
    EXPECT_TRUE(closedWhenIdle(channel)) << "and closed again after the idle time";
    channel.setIdleTimeout(seconds(4));
}

// An announcement a minute away has the device opened only a head start
// before it: an idle program keeps no audio thread for the minute between.
TEST(SoundChannel, AnAnnouncementFarAheadOpensTheDeviceOnlyJustBeforeIt)
{
    auto& channel = voice::SoundChannel::instance();
    channel.setIdleTimeout(milliseconds(100));
    ASSERT_TRUE(closedWhenIdle(channel));
    channel.setIdleTimeout(seconds(4)); // stays open while the test looks
    const auto lead = milliseconds(300);
    const auto asked = Clock::now();
    voice::SpokenAnnouncer(shippedClips()).prepare(voice::SpokenAnnouncer::kHeadStart + lead);
    ASSERT_TRUE(QTest::qWaitFor([&] { return channel.deviceOpen(); }, 10000));
    // Qt's precise timers keep whole milliseconds.
    EXPECT_GE(Clock::now() - asked, lead - milliseconds(2)) << "not before the head start";
    ASSERT_TRUE(WorkerThread::waitForAll(seconds(5))) << "the opener ends";
    channel.setIdleTimeout(milliseconds(100));
    EXPECT_TRUE(closedWhenIdle(channel));
    channel.setIdleTimeout(seconds(4));
}

TEST(SoundChannel, ClosesTheDeviceWhenIdle)
{
    auto& channel = voice::SoundChannel::instance();
    channel.setIdleTimeout(milliseconds(100));
    playClip(2);
    EXPECT_TRUE(channel.deviceOpen());
    EXPECT_TRUE(closedWhenIdle(channel));
    // And opens it again for the next clip.
    playClip(2);
    EXPECT_TRUE(channel.deviceOpen());
    channel.setIdleTimeout(seconds(4));
}
