#pragma once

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

// What a PulseOutput sends: the sound channel's clips. Called on the output's
// own thread.
class PulseSource {
public:
    struct Piece {
        std::size_t bytes = 0;
        bool cut = false;   // what the server still holds is to be dropped first
        bool fresh = false; // a clip that starts now, not after what is queued
        bool ended = false; // the last clip's end went out, nothing after it
    };
    // Up to `room` bytes of what sounds next, or up to `prefill` for a clip
    // that starts afresh; copied into out, which holds at least both.
    virtual Piece take(std::uint8_t* out, std::size_t room, std::size_t prefill) = 0;
    // The clip that ended has had its grace for a clip to follow it without
    // a gap: true if its tail is now to be let out.
    virtual bool closeTail() = 0;
    // The server's queue for the stream ran out: after a clip, as it does
    // after each, or inside one, when a clip was not handed over in time.
    virtual void ranOut() = 0;

protected:
    ~PulseSource() = default;
};

// A playback stream on the session's PulseAudio server, PulseAudio itself or
// PipeWire's. Unlike a device that is handed a buffer at a time, the server
// is handed each clip well ahead of its sound (about a tenth of a second),
// so a busy machine does not starve it; it holds no silence ahead of a clip, so
// a clip sounds as soon as it is written; and a cut drops what it holds.
// libpulse is loaded on the first open.
class PulseOutput {
public:
    // Null, with the reason, when there is no server or no libpulse.
    static std::unique_ptr<PulseOutput> open(PulseSource& source, int rate, int channels, std::string& error);
    ~PulseOutput();

    // Sends what is due at once: a cut, or the start of a clip. Not to be
    // called with the source's lock held (the output's thread takes it).
    void kick();
    // The server went away or dropped the stream.
    bool lost() const;
    // The stream's buffering as the server granted it, for the voice log.
    const std::string& granted() const { return granted_; }

    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

private:
    explicit PulseOutput(PulseSource& source) : source_(source) {}
    bool connect(int rate, int channels, std::string& error);
    void feed();    // mainloop lock held
    void padTail(); // mainloop lock held
    void underflow();

    PulseSource& source_;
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
