#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace voice {

// What a device asks of the sound channel, on the device's own thread: the
// channel's clips, copied from what it has ready, nothing allocated. One way
// for every device: it pulls what sounds next, as much as it has room for.
class ClipSource {
public:
    struct Piece {
        std::size_t bytes = 0;
        bool cut = false;   // what the device still holds is to be dropped first
        bool fresh = false; // a clip that starts now, not after what is queued
        bool ended = false; // the last clip's end went out, nothing after it
    };
    // Up to `room` bytes of what sounds next, or up to `prefill` for a clip
    // that starts afresh; copied into out, which holds at least both. The
    // rest of a device's buffer is its own to fill with silence.
    virtual Piece take(std::uint8_t* out, std::size_t room, std::size_t prefill) = 0;
    // The clip that ended has had its grace for a clip to follow it without
    // a gap: true if its tail is now to be let out. A device that holds
    // nothing back calls it as soon as a piece has ended.
    virtual bool closeTail() = 0;
    // The device's queue ran out: after a clip, as it does after each, or
    // inside one, when a clip was not handed over in time. Only for a device
    // that holds clips ahead.
    virtual void ranOut() {}

protected:
    ~ClipSource() = default;
};

// An open output for the channel's clips, at the rate and channels it
// reports, in signed 16-bit samples of the machine's byte order. Closed when
// destroyed; the source's lock is not held then, since the device's thread
// may be waiting for it.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual int rate() const = 0;
    virtual int channels() const = 0;
    // What it is and how it buffers, for the voice log.
    virtual std::string description() const = 0;
    // Starts asking the source for clips.
    virtual void start() {}
    // Acts at once on what is due (a cut, a clip's start) where the device
    // holds clips ahead. Not called with the source's lock held.
    virtual void kick() {}
    // The device went away: its server, its card.
    virtual bool lost() = 0;

    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
};

// Opens the output this platform speaks through, asking for `rate` and
// `channels`: the choice of back end is made here and nowhere else. Null,
// with the reason, when there is none.
std::unique_ptr<AudioDevice> openAudioDevice(ClipSource& source, int rate, int channels, std::string& why);

// For tests: devices are opened by `opener` instead, until it is reset with
// an empty one.
using AudioDeviceOpener = std::function<std::unique_ptr<AudioDevice>(ClipSource&, int, int, std::string&)>;
void setAudioDeviceOpener(AudioDeviceOpener opener);

} // namespace voice
