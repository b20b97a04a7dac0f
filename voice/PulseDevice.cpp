#include "voice/AudioDevice.h"

#include "voice/LateLoading.h"

#include <pulse/pulseaudio.h>
#include <sys/time.h>

#include <algorithm>
#include <mutex>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace voice {

// A playback stream on the session's PulseAudio server, PulseAudio itself or
// PipeWire's. Unlike a device that is handed a buffer at a time, the server
// is handed each clip well ahead of its sound (about a tenth of a second),
// so a busy machine does not starve it; it holds no silence ahead of a clip, so
// a clip sounds as soon as it is written; and a cut drops what it holds.
// libpulse is loaded on the first open.
class PulseDevice final : public AudioDevice {
public:
    // Null, with the reason, when there is no server or no libpulse.
    static std::unique_ptr<PulseDevice> open(ClipSource& source, int rate, int channels, std::string& error);
    ~PulseDevice() override;

    int rate() const override { return rate_; }
    int channels() const override { return channels_; }
    // With the stream's buffering as the server granted it.
    std::string description() const override;
    // Sends what is due at once: a cut, or the start of a clip.
    void kick() override;
    // The server went away or dropped the stream.
    bool lost() override;

private:
    explicit PulseDevice(ClipSource& source) : source_(source) {}
    bool connect(int rate, int channels, std::string& error);
    void feed();    // mainloop lock held
    void padTail(); // mainloop lock held
    void underflow();

    ClipSource& source_;
    int rate_ = 0;
    int channels_ = 0;
    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_time_event* padTimer_ = nullptr;
    std::size_t queueBytes_ = 0;
    std::string granted_;
    std::size_t bytesPerMs_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::vector<std::uint8_t> silence_;
};


namespace {

#define VANTOLI_PULSE_FUNCTIONS(X)                                                                                     \
    X(pa_threaded_mainloop_new)                                                                                        \
    X(pa_threaded_mainloop_free)                                                                                       \
    X(pa_threaded_mainloop_start)                                                                                      \
    X(pa_threaded_mainloop_stop)                                                                                       \
    X(pa_threaded_mainloop_lock)                                                                                       \
    X(pa_threaded_mainloop_unlock)                                                                                     \
    X(pa_threaded_mainloop_wait)                                                                                       \
    X(pa_threaded_mainloop_signal)                                                                                     \
    X(pa_threaded_mainloop_get_api)                                                                                    \
    X(pa_context_new)                                                                                                  \
    X(pa_context_unref)                                                                                                \
    X(pa_context_connect)                                                                                              \
    X(pa_context_disconnect)                                                                                           \
    X(pa_context_get_state)                                                                                            \
    X(pa_context_set_state_callback)                                                                                   \
    X(pa_context_errno)                                                                                                \
    X(pa_strerror)                                                                                                     \
    X(pa_stream_new)                                                                                                   \
    X(pa_stream_unref)                                                                                                 \
    X(pa_stream_connect_playback)                                                                                      \
    X(pa_stream_disconnect)                                                                                            \
    X(pa_stream_get_state)                                                                                             \
    X(pa_stream_set_state_callback)                                                                                    \
    X(pa_stream_set_write_callback)                                                                                    \
    X(pa_stream_set_underflow_callback)                                                                                \
    X(pa_stream_writable_size)                                                                                         \
    X(pa_stream_write)                                                                                                 \
    X(pa_stream_flush)                                                                                                 \
    X(pa_stream_get_buffer_attr)                                                                                       \
    X(pa_operation_unref)

struct PulseApi {
#define VANTOLI_PULSE_MEMBER(name) decltype(&::name) name = nullptr;
    VANTOLI_PULSE_FUNCTIONS(VANTOLI_PULSE_MEMBER)
#undef VANTOLI_PULSE_MEMBER
};

PulseApi pa;
std::string loadError;

// Loaded once and kept, as SDL is: nothing of it is mapped until the first
// clip.
bool loadPulse()
{
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] {
        void* library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = dlerror();
            loadError = why != nullptr ? why : "libpulse.so.0 cannot be loaded";
            return;
        }
        std::string missing;
#define VANTOLI_PULSE_BIND(name) bindLate(library, pa.name, #name, missing);
        VANTOLI_PULSE_FUNCTIONS(VANTOLI_PULSE_BIND)
#undef VANTOLI_PULSE_BIND
        if (!missing.empty()) {
            loadError = "libpulse.so.0 lacks " + missing;
            return;
        }
        loaded = true;
    });
    return loaded;
}

// The server's queue for the stream (it grants a little over 100 ms of the
// 200 asked): a stall of the machine shorter than that does not reach the
// ear. It costs nothing in delay, as the queue holds only clips, never
// silence ahead of them.
constexpr int kQueueMs = 200;
// How much the server asks for at a time once a clip is under way. Not less
// than a PipeWire graph's usual cycle (1024 frames at 48 kHz): a stream that
// asks for less pulls every other stream on the desktop to shorter cycles.
constexpr int kRequestMs = 25;
// A clip that ends with nothing after it is followed by a queue's length of
// silence, since the server plays only whole cycles of its graph and would
// keep the clip's last part back. Written a little after the end, so that a
// phrase's next clip that comes late still follows without a gap.
constexpr int kTailGraceMs = 40;
// A server that neither answers nor refuses.
constexpr int kConnectTimeoutMs = 3000;

timeval after(int ms)
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    const long long usec = tv.tv_usec + static_cast<long long>(ms) * 1000;
    tv.tv_sec += static_cast<time_t>(usec / 1000000);
    tv.tv_usec = static_cast<suseconds_t>(usec % 1000000);
    return tv;
}

} // namespace

std::unique_ptr<PulseDevice> PulseDevice::open(ClipSource& source, int rate, int channels, std::string& error)
{
    if (!loadPulse()) {
        error = loadError;
        return nullptr;
    }
    std::unique_ptr<PulseDevice> output(new PulseDevice(source));
    if (!output->connect(rate, channels, error))
        return nullptr;
    output->rate_ = rate;
    output->channels_ = channels;
    return output;
}

bool PulseDevice::connect(int rate, int channels, std::string& error)
{
    mainloop_ = pa.pa_threaded_mainloop_new();
    if (mainloop_ == nullptr) {
        error = "no PulseAudio main loop";
        return false;
    }
    pa_mainloop_api* api = pa.pa_threaded_mainloop_get_api(mainloop_);
    context_ = pa.pa_context_new(api, "Vantoli");
    if (context_ == nullptr) {
        error = "no PulseAudio context";
        return false;
    }
    auto signal = [](auto*, void* loop) { pa.pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); };
    pa.pa_context_set_state_callback(context_, signal, mainloop_);
    // No server is started for us: with none, the channel turns elsewhere.
    if (pa.pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error = pa.pa_strerror(pa.pa_context_errno(context_));
        return false;
    }
    pa.pa_threaded_mainloop_lock(mainloop_);
    if (pa.pa_threaded_mainloop_start(mainloop_) < 0) {
        pa.pa_threaded_mainloop_unlock(mainloop_);
        error = "the PulseAudio main loop did not start";
        return false;
    }
    bool timedOut = false;
    struct Timeout {
        pa_threaded_mainloop* loop;
        bool* flag;
    } timeout{mainloop_, &timedOut};
    const timeval deadline = after(kConnectTimeoutMs);
    pa_time_event* timer = api->time_new(
        api, &deadline,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
            auto* t = static_cast<Timeout*>(data);
            *t->flag = true;
            pa.pa_threaded_mainloop_signal(t->loop, 0);
        },
        &timeout);
    auto settled = [&] {
        while (!timedOut) {
            const pa_context_state_t c = pa.pa_context_get_state(context_);
            if (!PA_CONTEXT_IS_GOOD(c))
                return false;
            if (c == PA_CONTEXT_READY) {
                if (stream_ == nullptr)
                    return true;
                const pa_stream_state_t s = pa.pa_stream_get_state(stream_);
                if (!PA_STREAM_IS_GOOD(s))
                    return false;
                if (s == PA_STREAM_READY)
                    return true;
            }
            pa.pa_threaded_mainloop_wait(mainloop_);
        }
        return false;
    };
    bool ok = settled();
    if (ok) {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(rate), static_cast<uint8_t>(channels)};
        bytesPerMs_ = static_cast<std::size_t>(rate) * static_cast<std::size_t>(channels) * 2 / 1000;
        stream_ = pa.pa_stream_new(context_, "speech", &spec, nullptr);
        ok = stream_ != nullptr;
    }
    if (ok) {
        pa.pa_stream_set_state_callback(stream_, signal, mainloop_);
        pa.pa_stream_set_write_callback(
            stream_, [](pa_stream*, size_t, void* self) { static_cast<PulseDevice*>(self)->feed(); }, this);
        pa.pa_stream_set_underflow_callback(
            stream_, [](pa_stream*, void* self) { static_cast<PulseDevice*>(self)->underflow(); }, this);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(kQueueMs * bytesPerMs_);
        attr.minreq = static_cast<uint32_t>(kRequestMs * bytesPerMs_);
        // A clip starts once a request's worth is there, not a whole queue.
        attr.prebuf = attr.minreq;
        attr.fragsize = static_cast<uint32_t>(-1);
        ok = pa.pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) == 0 &&
             settled();
    }
    api->time_free(timer);
    if (!ok) {
        error = timedOut ? "the sound server did not answer" : pa.pa_strerror(pa.pa_context_errno(context_));
        pa.pa_threaded_mainloop_unlock(mainloop_);
        return false;
    }
    const pa_buffer_attr* granted = pa.pa_stream_get_buffer_attr(stream_);
    queueBytes_ = granted != nullptr ? granted->tlength : kQueueMs * bytesPerMs_;
    if (granted != nullptr)
        granted_ = "a queue of " + std::to_string(granted->tlength) + " bytes, requests of " +
                   std::to_string(granted->minreq) + ", starting at " + std::to_string(granted->prebuf);
    // Room for a whole queue at a clip's start and for the largest request.
    buffer_.resize(std::max<std::size_t>(queueBytes_, kQueueMs * bytesPerMs_) * 4);
    silence_.assign(queueBytes_ - queueBytes_ % static_cast<std::size_t>(channels * 2), 0);
    padTimer_ = api->time_new(
        api, nullptr, [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
            static_cast<PulseDevice*>(self)->padTail();
        },
        this);
    pa.pa_threaded_mainloop_unlock(mainloop_);
    return true;
}

PulseDevice::~PulseDevice()
{
    if (mainloop_ == nullptr)
        return;
    pa.pa_threaded_mainloop_lock(mainloop_);
    if (padTimer_ != nullptr)
        pa.pa_threaded_mainloop_get_api(mainloop_)->time_free(padTimer_);
    if (stream_ != nullptr) {
        pa.pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa.pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa.pa_stream_disconnect(stream_);
        pa.pa_stream_unref(stream_);
    }
    if (context_ != nullptr) {
        pa.pa_context_set_state_callback(context_, nullptr, nullptr);
        pa.pa_context_disconnect(context_);
        pa.pa_context_unref(context_);
    }
    pa.pa_threaded_mainloop_unlock(mainloop_);
    pa.pa_threaded_mainloop_stop(mainloop_);
    pa.pa_threaded_mainloop_free(mainloop_);
}

std::string PulseDevice::description() const
{
    return "the sound server's stream, " + std::to_string(rate_) + " Hz, " + std::to_string(channels_) +
           " channels, " + granted_;
}

void PulseDevice::kick()
{
    pa.pa_threaded_mainloop_lock(mainloop_);
    feed();
    pa.pa_threaded_mainloop_unlock(mainloop_);
}

bool PulseDevice::lost()
{
    pa.pa_threaded_mainloop_lock(mainloop_);
    const bool gone = pa.pa_context_get_state(context_) != PA_CONTEXT_READY ||
                      pa.pa_stream_get_state(stream_) != PA_STREAM_READY;
    pa.pa_threaded_mainloop_unlock(mainloop_);
    return gone;
}

// On the main loop's thread, or under its lock: copies and writes.
void PulseDevice::feed()
{
    if (pa.pa_stream_get_state(stream_) != PA_STREAM_READY)
        return;
    std::size_t room = pa.pa_stream_writable_size(stream_);
    if (room == static_cast<std::size_t>(-1))
        room = 0;
    // The buffer holds four queues: more room than the server ever grants.
    room = std::min(room, buffer_.size());
    const ClipSource::Piece piece = source_.take(buffer_.data(), room, std::min(queueBytes_, buffer_.size()));
    if (piece.cut)
        pa.pa_operation_unref(pa.pa_stream_flush(stream_, nullptr, nullptr));
    if (piece.bytes > 0) {
        // A fresh clip goes where the server reads now: not behind the
        // silence after the last one.
        pa.pa_stream_write(stream_, buffer_.data(), piece.bytes, nullptr, 0,
                           piece.fresh ? PA_SEEK_RELATIVE_ON_READ : PA_SEEK_RELATIVE);
    }
    if (piece.ended) {
        const timeval at = after(kTailGraceMs);
        pa.pa_threaded_mainloop_get_api(mainloop_)->time_restart(padTimer_, &at);
    }
}

// After every clip's tail; inside a clip, the machine stalled for longer
// than the queue. The server reports it before its next request, so the
// source still holds the rest of a clip it ran out in.
void PulseDevice::underflow() { source_.ranOut(); }

void PulseDevice::padTail()
{
    pa.pa_threaded_mainloop_get_api(mainloop_)->time_restart(padTimer_, nullptr);
    if (source_.closeTail())
        pa.pa_stream_write(stream_, silence_.data(), silence_.size(), nullptr, 0, PA_SEEK_RELATIVE);
}

std::unique_ptr<AudioDevice> openPulseDevice(ClipSource& source, int rate, int channels, std::string& error)
{
    return PulseDevice::open(source, rate, channels, error);
}

} // namespace voice
