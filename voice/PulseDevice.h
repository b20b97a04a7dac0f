#pragma once

#include "voice/AudioDevice.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;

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

} // namespace voice
