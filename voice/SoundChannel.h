#pragma once

#include "voice/AudioDevice.h"

#include <QLoggingCategory>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace voice {

// Off but for warnings. QT_LOGGING_RULES="vantoli.voice.debug=true" adds when
// each clip reached the device, by the wall clock, and every failed opening.
Q_DECLARE_LOGGING_CATEGORY(lcVoice)

// The one sound channel of the process. play() is synchronous and takes the
// channel: whatever is sounding is cut off at once, and the cut-off call
// returns at once. The device is opened on demand and closed again after a
// few idle seconds, so an idle program has no audio thread; with no device at
// all every play is silence and a later play tries again.
// What it plays through is an AudioDevice, chosen by openAudioDevice(): the
// rules here hold for all of them.
class SoundChannel : private ClipSource {
public:
    static SoundChannel& instance();

    // Plays a whole wave image in its own format and returns once its last
    // sample has been handed to the device, or once it has been cut off.
    // An image that is not a valid wave only stops what is sounding.
    // Returns when the device took the clip's first samples, if it did.
    std::optional<std::chrono::steady_clock::time_point> play(const std::uint8_t* image, std::size_t size);
    void stop();
    // A clip is due within the idle timeout: opens the device now, so that
    // the clip does not wait for it, and starts the idle time afresh. Blocks
    // while the device opens.
    void prepare();

    // Every play under way returns at once; later plays return at once,
    // silent, until reopen().
    void shutdown();
    void reopen();

    bool deviceOpen() const;
    // A clip is still going out (its player may have returned already), or
    // the server's stream still holds its tail back for a clip to follow.
    bool sounding() const;
    // When the device was last handed the first samples of a clip.
    std::chrono::steady_clock::time_point lastClipStart() const;
    // Bytes of clips handed to the device since the process started.
    std::uint64_t bytesOut() const;
    // Times the server's stream ran out inside a clip since the process
    // started: the channel did not hand the clip over in time.
    std::uint64_t ranDry() const;

    // Sees every byte of clips as it is handed to the device, in order, on
    // the device's thread; for the tests, which hold it against what a
    // sound server let through.
    class Tap {
    public:
        virtual void handed(const std::uint8_t* bytes, std::size_t size) = 0;

    protected:
        ~Tap() = default;
    };
    void setTap(Tap* tap);
    void setIdleTimeout(std::chrono::milliseconds timeout);

    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

private:
    using Clock = std::chrono::steady_clock;

    SoundChannel() = default;
    ~SoundChannel();

    // What the device asks for, on its own thread.
    Piece take(std::uint8_t* out, std::size_t room, std::size_t prefill) override;
    bool closeTail() override;
    void ranOut() override;
    // Device thread: opens, holds open while in use, closes when idle or lost.
    void runDevice();
    void holdOpen(std::unique_lock<std::mutex>& lock, AudioDevice& device);
    // Sends a cut or a clip's start to a device that holds clips ahead at
    // once; m_ is let go meanwhile (the device's thread takes it) and held
    // again after.
    void kickLocked(std::unique_lock<std::mutex>& lock);
    bool ensureOpen();
    bool idleExpired() const; // m_ held
    void freeConversions();
    // m_ held. Every clip not yet released returns to its player; nothing
    // more sounds.
    void cutLocked();
    // The current clip's player has gone on and its last buffer is going out.
    bool drainingLocked() const { return active_ && released_ >= currentId_; }
    void releaseLocked(std::uint64_t id);
    // m_ held: copies up to len bytes of clips into out; the bytes copied.
    std::size_t fillLocked(std::uint8_t* out, std::size_t len);

    // devMutex_ orders opening and closing; convertMutex_ guards the spare
    // buffer; m_ guards the playing state and is the only
    // lock the audio callback takes. Order: devMutex_, convertMutex_, m_.
    std::mutex devMutex_;
    std::mutex convertMutex_;
    mutable std::mutex m_;
    std::condition_variable cv_;

    bool closed_ = false;
    bool opening_ = false;
    bool open_ = false;
    bool stopDevice_ = false;
    // Owned by the device thread, which closes it once no kick is under way.
    AudioDevice* device_ = nullptr;
    int kicking_ = 0; // kicks under way outside m_
    // For a device that holds clips ahead: what it holds is to be dropped; the current
    // clip starts afresh; the last clip has ended and its tail is held back
    // a moment for a clip that follows it.
    bool cutPending_ = false;
    bool freshStart_ = false;
    bool tailQueued_ = false;
    int deviceRate_ = 0;
    int deviceChannels_ = 0;
    // A clip is converted whole into spare_ before it takes the channel, so
    // the callback only copies: playing_ is what it reads, queued_ what it
    // reads next.
    std::vector<std::uint8_t> spare_;
    std::vector<std::uint8_t> playing_;
    std::vector<std::uint8_t> queued_;

    // Clips are numbered as they come; a player waits until its number has
    // been released: at its clip's last buffer, or when it is cut off.
    // Numbers are released in order.
    std::uint64_t lastId_ = 0;
    std::uint64_t released_ = 0;
    bool active_ = false;
    std::uint64_t currentId_ = 0;
    const std::uint8_t* source_ = nullptr;
    std::size_t sourceBytes_ = 0;
    std::size_t sourcePos_ = 0;
    // The clip that follows the current one without a gap: a play that
    // came while the current clip's last buffer was going out.
    std::uint64_t nextId_ = 0;
    const std::uint8_t* nextSource_ = nullptr;
    std::size_t nextBytes_ = 0;

    Clock::time_point lastSound_{};
    Clock::time_point clipStart_{};
    std::uint64_t startedId_ = 0; // the clip clipStart_ belongs to
    std::uint64_t bytesOut_ = 0;
    std::uint64_t ranDry_ = 0;
    Tap* tap_ = nullptr;
    Clock::time_point failedAt_{};
    bool failedOnce_ = false;
    bool outageReported_ = false; // device thread only
    std::chrono::milliseconds idleTimeout_{4000};
    // Opens the device, closes it when idle and then ends.
    std::thread deviceThread_;
};

} // namespace voice
