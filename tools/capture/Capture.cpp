#include "Capture.h"

#include "voice/SoundChannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "voice/Resampler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#ifdef __unix__
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

#include "voice/Phrases.h"
#include "voice/Wave.h"

using namespace voice;

namespace {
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

#ifdef _WIN32
namespace {
// SDL's disk driver, as the tests use it elsewhere, in the tests' own code:
// on Windows SDL 2.26 reads the file's name into the buffer that its next
// environment lookup overwrites. A buffer of 480 frames every 10 ms (every
// SDL_DISKAUDIODELAY ms when set) from the device's own thread, written to a
// file from the start, silence included.
class FileDevice final : public voice::AudioDevice {
public:
    FileDevice(voice::ClipSource& source, int rate, int channels, const QString& path)
        : source_(source), rate_(rate), channels_(channels), file_(path)
    {
        bool ok = false;
        const int delay = qEnvironmentVariableIntValue("SDL_DISKAUDIODELAY", &ok);
        delay_ = std::chrono::milliseconds(ok ? delay : 10);
    }
    ~FileDevice() override
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    bool open() { return file_.open(QIODevice::WriteOnly | QIODevice::Truncate); }
    int rate() const override { return rate_; }
    int channels() const override { return channels_; }
    std::string description() const override { return "the tests' file device"; }
    void start() override { thread_ = std::thread([this] { run(); }); }
    bool lost() override { return false; }

private:
    void run()
    {
        std::vector<std::uint8_t> buffer(std::size_t(480) * std::size_t(channels_) * 2);
        auto next = std::chrono::steady_clock::now();
        while (!stop_) {
            const auto piece = source_.take(buffer.data(), buffer.size(), buffer.size());
            // As SDL's device: nothing held back, a clip's end goes out now.
            if (piece.ended)
                source_.closeTail();
            std::memset(buffer.data() + piece.bytes, 0, buffer.size() - piece.bytes);
            file_.write(reinterpret_cast<const char*>(buffer.data()), qint64(buffer.size()));
            next += delay_;
            std::this_thread::sleep_until(next);
        }
        file_.close();
    }

    voice::ClipSource& source_;
    int rate_;
    int channels_;
    QFile file_;
    std::chrono::milliseconds delay_{10};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
} // namespace
#endif

struct Capture::Tap : voice::SoundChannel::Tap {
    void handed(const std::uint8_t* bytes, std::size_t size) override
    {
        std::lock_guard lock(mutex);
        all.insert(all.end(), bytes, bytes + size);
    }
    std::mutex mutex;
    std::vector<std::uint8_t> all;
};

#ifdef __unix__
namespace {
// Starts a program with its output to `out` (its error output dropped), in
// `dir` when given; its pid, or 0.
long spawn(const char* const argv[], const std::string& out, const std::string& dir = {})
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!dir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void interrupt(long pid)
{
    kill(pid_t(pid), SIGINT);
    waitpid(pid_t(pid), nullptr, 0);
}

long long steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace
#endif

Capture::Capture()
{
    static QTemporaryDir dir;
    const int n = serial++;
    path_ = dir.filePath(QStringLiteral("capture-%1.raw").arg(n));
    auto& channel = voice::SoundChannel::instance();
    channel.shutdown();
#ifdef __unix__
    if (const char* monitor = std::getenv("VANTOLI_TEST_MONITOR")) {
        const std::string device = std::string("--device=") + monitor;
        const char* parec[] = {"parec",        device.c_str(),      "--raw", "--format=s16le", "--rate=48000",
                               "--channels=2", "--latency-msec=20", nullptr};
        recorder_ = spawn(parec, path_.toStdString());
        // The monitor carries silence from the start: recording has begun
        // once the file grows.
        if (recorder_ != 0 && waitForRecording(path_, 1))
            recordingFrom_ = steadyMs();
        // The graph's own account of its cycles while the capture lasts.
        profilerDir_ = dir.filePath(QStringLiteral("graph-%1").arg(n));
        QDir().mkpath(profilerDir_);
        const char* profiler[] = {"pw-profiler", nullptr};
        profiler_ = spawn(profiler, "/dev/null", profilerDir_.toStdString());
        if (profiler_ != 0 && !waitForRecording(profilerDir_ + QStringLiteral("/profiler.log"), 1)) {
            interrupt(profiler_);
            profiler_ = 0;
        }
        tap_ = std::make_unique<Tap>();
        channel.setTap(tap_.get());
        ranDryBefore_ = channel.ranDry();
    } else
#endif
    {
#ifdef _WIN32
        voice::setAudioDeviceOpener([path = path_](voice::ClipSource& source, int rate, int channels,
                                                   std::string& why) -> std::unique_ptr<voice::AudioDevice> {
            auto device = std::make_unique<FileDevice>(source, rate, channels, path);
            if (device->open())
                return device;
            why = "the capture file cannot be written";
            return nullptr;
        });
#else
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", path_.toLocal8Bit().constData());
#endif
    }
    channel.setIdleTimeout(std::chrono::minutes(10));
    channel.reopen();
}

Capture::~Capture()
{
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
        samples.resize(static_cast<std::size_t>(bytes.size()) / 4 * 2); // whole frames
        std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    }
    return samples;
}
} // namespace

bool Capture::waitToHear(const std::vector<std::int16_t>& sound) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (findSamples(readSamples(path_), sound) < 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<std::int16_t> Capture::finish()
{
    finished_ = true;
    auto& channel = voice::SoundChannel::instance();
    // The last buffer of the last clip may still be going out.
    for (int i = 0; i < 200 && channel.sounding(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
#ifdef __unix__
    if (recorder_ != 0) {
        // By the recorder's own clock: the recording covers the time until
        // now and half a second more, what the server may still hold (a
        // queue and a tail). A recorder that lags on a busy machine is
        // waited for, not cut short.
        constexpr qint64 bytesPerMs = kCaptureRate * 4 / 1000;
        waitForRecording(path_, (steadyMs() - recordingFrom_ + 500) * bytesPerMs);
        interrupt(recorder_);
        ranDry_ = channel.ranDry() - ranDryBefore_;
        channel.shutdown();
        channel.setTap(nullptr);
        {
            std::lock_guard lock(tap_->mutex);
            handed_.resize(tap_->all.size() / 2);
            std::memcpy(handed_.data(), tap_->all.data(), handed_.size() * 2);
        }
        if (profiler_ != 0) {
            interrupt(profiler_);
            graphLost_ = graphLosses(profilerDir_ + QStringLiteral("/profiler.log")).lost;
        }
    } else
#endif
    {
        channel.shutdown();
#ifdef _WIN32
        voice::setAudioDeviceOpener({});
#endif
        qputenv("SDL_AUDIODRIVER", "dummy");
    }
    channel.setIdleTimeout(std::chrono::seconds(4));
    channel.reopen();
    QFile file(path_);
    std::vector<std::int16_t> samples;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        samples.resize(static_cast<std::size_t>(bytes.size()) / 2);
        std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    }
    file.remove();
    return samples;
}

const std::vector<std::int16_t>& Capture::handed() const { return handed_; }

bool Capture::excusedByServer(bool heardAsHanded, const std::string& what) const
{
    if (heardAsHanded || !fromServer() || graphLost_ <= 0)
        return false;
    std::printf("server loss: %s: not heard as handed over; the graph lost %ld of its cycles meanwhile\n", what.c_str(),
                graphLost_);
    std::fflush(stdout);
    return true;
}

GraphLosses graphLosses(const QString& profilerLog)
{
    // A line a cycle: four columns of the driver, then eight a follower
    // node (blank while it is not in the graph), the seventh its state: 3
    // when it finished in time. A node that finished a cycle and then not
    // the next lost that one and each after it until it finishes again; a
    // node that leaves meanwhile was being taken out, not losing sound.
    QFile file(profilerLog);
    GraphLosses result;
    if (!file.open(QIODevice::ReadOnly))
        return result;
    constexpr int kFinished = 3;
    constexpr int kAbsent = -1;
    std::vector<int> previous; // per follower: its state the cycle before
    std::vector<long> run;     // per follower: cycles lost so far in a row
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().split('\t');
        if (fields.size() < 4)
            continue;
        ++result.cycles;
        const std::size_t followers = std::size_t(fields.size() - 4) / 8;
        previous.resize(std::max(previous.size(), followers), kAbsent);
        run.resize(previous.size(), 0);
        for (std::size_t f = 0; f < previous.size(); ++f) {
            const std::size_t at = 4 + f * 8 + 6;
            const QByteArray state = at < std::size_t(fields.size()) ? fields[qsizetype(at)].trimmed() : QByteArray();
            const int now = state.isEmpty() ? kAbsent : state.toInt();
            if (now == kAbsent)
                run[f] = 0;
            else if (now != kFinished && (previous[f] == kFinished || run[f] > 0))
                ++run[f];
            else if (now == kFinished)
                result.lost += std::exchange(run[f], 0);
            previous[f] = now;
        }
    }
    for (long r : run)
        result.lost += r;
    return result;
}

std::vector<std::int16_t> convertedClip(const ClipImage& clip)
{
    const auto wave = voice::parseWave(clip.data, clip.size);
    if (!wave)
        return {};
    // As the channel converts it for a device at the capture's format.
    const auto bytes = voice::convertClip(wave->samples, wave->bytes, wave->rate, wave->channels, kCaptureRate, 2);
    std::vector<std::int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

long findSamples(const std::vector<std::int16_t>& hay, const std::vector<std::int16_t>& needle,
                 long from, int tolerance)
{
    if (needle.empty() || hay.size() < needle.size())
        return -1;
    // Anchor on the first loud sample so that silence does not match silence.
    std::size_t anchor = 0;
    while (anchor < needle.size() && std::abs(needle[anchor]) < 2000)
        ++anchor;
    if (anchor == needle.size())
        return -1;
    const long last = long(hay.size() - needle.size());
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
        for (long at = findSamples(stream, needle); at >= 0; at = findSamples(stream, needle, at + 2))
            found.push_back({n, at});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.at < b.at; });
    return found;
}

const ClipTable& shippedClips()
{
    static const ClipTable table = [] {
        ClipTable t{};
        loadClips(t, EmbeddedResources());
        return t;
    }();
    return table;
}

