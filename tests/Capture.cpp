/*
 * Records what the shared sound channel plays during a test and finds known clips in that
 * recording. Construction gives the capture a fresh file in one temporary directory and restarts
 * the channel in one of two ways: behind a parec recorder of the monitor device named by
 * VANTOLI_TEST_MONITOR, or with SDL's disk driver writing to that file. finish stops the
 * recording, puts the channel back on a short idle timeout and returns the raw interleaved stereo
 * samples. convertedClip turns a clip into that same form, findSamples locates one sample run
 * inside another within a tolerance, and clipsInStream combines the two to list every clip heard,
 * in order.
 */
#include "Capture.h"

#include "SoundChannel.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "SdlLibrary.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#ifdef __unix__
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

#include "Phrases.h"
#include "Wave.h"

namespace {
// Gives each capture its own file name in the shared directory, even across threads.
std::atomic<int> serial{0};

qint64 fileSize(const QString& path) { return QFileInfo(path).size(); }

// Waits for the recording to reach `bytes`; the deadline only catches a hang.
bool waitForRecording(const QString& path, qint64 bytes)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fileSize(path) < bytes) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
} // namespace

Capture::Capture()
{
    // Static, so every capture shares one directory that lasts until program exit.
    static QTemporaryDir dir;
    path_ = dir.filePath(QStringLiteral("capture-%1.raw").arg(serial++));
    auto& channel = voice::SoundChannel::instance();
    // Shut down first so that the reopen at the end starts from the recorder or disk driver set up
    // in between.
    channel.shutdown();
#ifdef __unix__
    if (const char* monitor = std::getenv("VANTOLI_TEST_MONITOR")) {
        const std::string device = std::string("--device=") + monitor;
        const std::string file = path_.toStdString();
        // Raw signed 16-bit little-endian stereo, four bytes per frame, which is the layout
        // readSamples and finish assume.
        const char* argv[] = {"parec",          device.c_str(), "--raw", "--format=s16le", "--rate=48000",
                              "--channels=2",   "--latency-msec=20", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The recorder's standard output, fd 1, goes into the capture file, truncated and readable
        // only by the owner.
        posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        // recorder_ stays zero when the spawn fails, which skips both the wait here and the
        // recorder branch in finish.
        if (posix_spawnp(&pid, "parec", &actions, nullptr, const_cast<char**>(argv), environ) == 0)
            recorder_ = pid;
        posix_spawn_file_actions_destroy(&actions);
        // The monitor carries silence from the start: recording has begun
        // once the file grows.
        if (recorder_ != 0)
            waitForRecording(path_, 1);
    } else
#endif
    {
        // Otherwise SDL's disk driver is pointed at the capture file through these variables
        // before the reopen below.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.toLocal8Bit().constData(), 1);
    }
    channel.setIdleTimeout(std::chrono::minutes(10));
    channel.reopen();
}

Capture::~Capture()
{
    // A capture that was never finished by hand is finished here and its samples are dropped, so
    // the recorder is reaped and the channel is restored.
    if (!finished_)
        finish();
}

namespace {
std::vector<std::int16_t> readSamples(const QString& path)
{
    QFile file(path);
    std::vector<std::int16_t> samples;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // Rounds down to whole stereo frames so that a frame still being written is left out. For
        // example, 10 bytes give 2 frames, which is 4 samples and 8 bytes copied.
        samples.resize(static_cast<std::size_t>(bytes.size()) / 4 * 2); // whole frames
        std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    }
    return samples;
}
} // namespace

bool Capture::waitToHear(const std::vector<std::int16_t>& sound) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Re-reads the whole file on each 5 ms poll, so the sound is found wherever it lands. It
    // returns false after 20 seconds.
    while (findSamples(readSamples(path_), sound) < 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<std::int16_t> Capture::finish()
{
    // Set first so the destructor does not run this a second time.
    finished_ = true;
    // Then waits up to 200 × 5 ms, one second, for the channel to stop sounding.
    auto& channel = voice::SoundChannel::instance();
    // The last buffer of the last clip may still be going out.
    for (int i = 0; i < 200 && channel.sounding(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
#ifdef __unix__
    // Waits until the file has grown by kCaptureRate × 4 / 2 bytes, half a second of 16-bit stereo
    // frames, past its present size. Only then is the recorder stopped with SIGINT and reaped by
    // waitpid.
    if (recorder_ != 0) {
        // What the server still holds (a tenth of a second and a tail) is
        // heard within half a second of the recorder's own clock.
        waitForRecording(path_, fileSize(path_) + kCaptureRate * 4 / 2);
        kill(pid_t(recorder_), SIGINT);
        waitpid(pid_t(recorder_), nullptr, 0);
        channel.shutdown();
    } else
#endif
    {
        channel.shutdown();
        // The dummy driver keeps later reopens from writing into this file.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    channel.setIdleTimeout(std::chrono::seconds(4));
    channel.reopen();
    QFile file(path_);
    std::vector<std::int16_t> samples;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // Unlike readSamples, this keeps every whole sample, because nothing is writing the file
        // any more.
        samples.resize(static_cast<std::size_t>(bytes.size()) / 2);
        std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    }
    file.remove();
    return samples;
}

// Gives the clip in the recording's layout: native 16-bit, two channels, at kCaptureRate. An
// unparsable clip or missing SDL gives an empty vector, which findSamples never matches.
std::vector<std::int16_t> convertedClip(const ClipImage& clip)
{
    const auto wave = voice::parseWave(clip.data, clip.size);
    if (!wave)
        return {};
    const voice::SdlApi* sdl = voice::sdl();
    if (sdl == nullptr)
        return {};
    SDL_AudioStream* stream = sdl->NewAudioStream(AUDIO_S16LSB, Uint8(wave->channels), wave->rate,
                                                  AUDIO_S16SYS, 2, kCaptureRate);
    sdl->AudioStreamPut(stream, wave->samples, int(wave->bytes));
    // Flushing pushes out what the converter still holds, so the clip's tail is kept.
    sdl->AudioStreamFlush(stream);
    std::vector<std::int16_t> out(static_cast<std::size_t>(sdl->AudioStreamAvailable(stream)) / 2);
    sdl->AudioStreamGet(stream, out.data(), int(out.size() * 2));
    sdl->FreeAudioStream(stream);
    return out;
}

// Returns the first offset at or after from where every needle sample lies within tolerance of the
// hay sample, or -1 if there is none.
long findSamples(const std::vector<std::int16_t>& hay, const std::vector<std::int16_t>& needle,
                 long from, int tolerance)
{
    if (needle.empty() || hay.size() < needle.size())
        return -1;
    // Anchor on the first loud sample so that silence does not match silence.
    std::size_t anchor = 0;
    // For example, needle {0, 300, 2500, …} anchors at index 2. A needle that stays below 2000
    // throughout never matches.
    while (anchor < needle.size() && std::abs(needle[anchor]) < 2000)
        ++anchor;
    if (anchor == needle.size())
        return -1;
    const long last = long(hay.size() - needle.size());
    // Steps by one stereo frame so the channels never slide against each other. A negative from
    // starts at 0.
    for (long start = std::max(0L, from); start <= last; start += 2) {
        if (std::abs(hay[std::size_t(start) + anchor] - needle[anchor]) > tolerance)
            continue;
        bool match = true;
        for (std::size_t i = 0; i < needle.size() && match; ++i)
            match = std::abs(hay[std::size_t(start) + i] - needle[i]) <= tolerance;
        if (match)
            return start;
    }
    return -1;
}

std::vector<Found> clipsInStream(const std::vector<std::int16_t>& stream, const ClipTable& table)
{
    std::vector<Found> found;
    for (int n = 1; n <= kClipCount; ++n) {
        const auto needle = convertedClip(table[std::size_t(n - 1)]);
        // Each search resumes one frame after the last hit, so repeated plays of a clip are all
        // listed, numbered from 1.
        for (long at = findSamples(stream, needle); at >= 0; at = findSamples(stream, needle, at + 2))
            found.push_back({n, at});
    }
    // std::sort is not stable, so clips found at the same offset come out in no fixed order.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.at < b.at; });
    return found;
}

const ClipTable& shippedClips()
{
    // Loaded once, on first call. Function-local static initialisation is thread-safe, and the
    // reference stays valid until exit.
    static const ClipTable table = [] {
        ClipTable t{};
        loadClips(t, EmbeddedResources());
        return t;
    }();
    return table;
}

void ClipSpeaker::SpeakTime(int hour, int minute) const { voice::speak(shippedClips(), voice::timePhrase(hour, minute)); }
void ClipSpeaker::SpeakSeconds(int n) const { voice::speak(shippedClips(), voice::secondsPhrase(n)); }
void ClipSpeaker::SpeakMinutes(int n) const { voice::speak(shippedClips(), voice::minutesPhrase(n)); }
