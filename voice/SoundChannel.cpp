#include "voice/SoundChannel.h"

#include "voice/Resampler.h"
#include "voice/Wave.h"

#include <QDateTime>

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>

namespace voice {
namespace {

// The rate most desktop sound servers run at, so that they do not convert
// again.
constexpr int kDeviceRate = 48000;
constexpr int kDeviceChannels = 2;

// How often an open device is checked for having gone away.
constexpr std::chrono::milliseconds kLossCheck{200};
// A device that would not open is tried again by a play this much later.
constexpr std::chrono::milliseconds kRetryAfter{500};

} // namespace

Q_LOGGING_CATEGORY(lcVoice, "vantoli.voice", QtWarningMsg)

SoundChannel& SoundChannel::instance()
{
    static SoundChannel channel;
    return channel;
}

SoundChannel::~SoundChannel() { shutdown(); }

std::optional<SoundChannel::Clock::time_point> SoundChannel::play(const std::uint8_t* image, std::size_t size)
{
    const auto wave = parseWave(image, size);
    if (!wave) {
        stop();
        return std::nullopt;
    }
    // Twice: the idle closer may shut the device between opening and taking it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ensureOpen()) {
            stop();
            return std::nullopt;
        }
        std::unique_lock conversion(convertMutex_);
        int rate = 0;
        int channels = 0;
        {
            std::lock_guard lock(m_);
            if (closed_)
                return std::nullopt;
            if (!open_)
                continue;
            rate = deviceRate_;
            channels = deviceChannels_;
        }
        // Little-endian clips play in place when the device takes their format.
        const bool inPlace =
            wave->rate == rate && wave->channels == channels && std::endian::native == std::endian::little;
        if (!inPlace) {
            spare_ = convertClip(wave->samples, wave->bytes, wave->rate, wave->channels, rate, channels);
            if (spare_.empty() && wave->bytes > 0) {
                qCWarning(lcVoice, "a clip could not be converted for the device (%d Hz, %d channels to %d Hz, %d)",
                          wave->rate, wave->channels, rate, channels);
                stop();
                return std::nullopt;
            }
        }
        std::unique_lock lock(m_);
        if (closed_)
            return std::nullopt;
        if (!open_ || deviceRate_ != rate || deviceChannels_ != channels)
            continue;
        const bool draining = drainingLocked();
        // The server still holds the end of the last clip, which ended a
        // moment ago: this one follows it there without a gap.
        const bool follows = !draining && tailQueued_;
        if (!draining && !follows)
            cutLocked();
        const std::uint64_t mine = ++lastId_;
        if ((inPlace ? wave->bytes : spare_.size()) == 0)
            qCDebug(lcVoice, "clip %llu has no samples", static_cast<unsigned long long>(mine));
        if (draining) {
            // The current clip's player has gone on and its last buffer is
            // going out: follow it without a gap. A clip already waiting
            // there is cut off.
            if (nextId_ != 0)
                releaseLocked(nextId_);
            if (inPlace) {
                nextSource_ = wave->samples;
                nextBytes_ = wave->bytes;
            } else {
                queued_.swap(spare_);
                nextSource_ = queued_.data();
                nextBytes_ = queued_.size();
            }
            nextId_ = nextBytes_ > 0 ? mine : 0;
        } else {
            if (inPlace) {
                source_ = wave->samples;
                sourceBytes_ = wave->bytes;
            } else {
                // The callback stopped reading playing_ at the cut above.
                playing_.swap(spare_);
                source_ = playing_.data();
                sourceBytes_ = playing_.size();
            }
            sourcePos_ = 0;
            currentId_ = mine;
            active_ = sourceBytes_ > 0;
            freshStart_ = !follows;
            tailQueued_ = false;
        }
        conversion.unlock();
        lastSound_ = Clock::now();
        if (!active_ || (nextId_ != mine && currentId_ != mine))
            releaseLocked(mine);
        // The stream does not wait for its next request to take the clip.
        kickLocked(lock);
        cv_.wait(lock, [&] { return closed_ || released_ >= mine; });
        if (startedId_ == mine)
            return clipStart_;
        return std::nullopt;
    }
    return std::nullopt;
}

void SoundChannel::stop()
{
    std::unique_lock lock(m_);
    // A clip whose player has gone on is over for its caller; its last
    // buffer goes out whole, or a missing clip in a phrase would clip the
    // end of the one before it. Whatever follows it is dropped.
    if (drainingLocked()) {
        nextId_ = 0;
        nextSource_ = nullptr;
        releaseLocked(lastId_);
        return;
    }
    if (tailQueued_)
        return;
    cutLocked();
    kickLocked(lock);
}

void SoundChannel::kickLocked(std::unique_lock<std::mutex>& lock)
{
    if (!device_)
        return;
    // The device thread closes the device only once no kick is under way,
    // so that it is always closed on the thread that opened it (a back end
    // may keep state for that thread).
    AudioDevice* device = device_;
    ++kicking_;
    lock.unlock();
    device->kick();
    lock.lock();
    if (--kicking_ == 0)
        cv_.notify_all();
}

void SoundChannel::cutLocked()
{
    cutPending_ = true;
    tailQueued_ = false;
    active_ = false;
    source_ = nullptr;
    nextId_ = 0;
    nextSource_ = nullptr;
    releaseLocked(lastId_);
}

void SoundChannel::releaseLocked(std::uint64_t id)
{
    if (id > released_) {
        released_ = id;
        cv_.notify_all();
    }
}

void SoundChannel::shutdown()
{
    {
        std::lock_guard lock(m_);
        closed_ = true;
        stopDevice_ = true;
        cutLocked();
        cv_.notify_all();
    }
    std::thread thread;
    {
        std::lock_guard dev(devMutex_);
        thread = std::move(deviceThread_);
    }
    if (thread.joinable())
        thread.join();
}

void SoundChannel::reopen()
{
    std::lock_guard lock(m_);
    closed_ = false;
    failedOnce_ = false;
}

bool SoundChannel::deviceOpen() const
{
    std::lock_guard lock(m_);
    return open_;
}

bool SoundChannel::sounding() const
{
    std::lock_guard lock(m_);
    return active_ || tailQueued_;
}

std::uint64_t SoundChannel::ranDry() const
{
    std::lock_guard lock(m_);
    return ranDry_;
}

void SoundChannel::setTap(Tap* tap)
{
    std::lock_guard lock(m_);
    tap_ = tap;
}

std::chrono::steady_clock::time_point SoundChannel::lastClipStart() const
{
    std::lock_guard lock(m_);
    return clipStart_;
}

std::uint64_t SoundChannel::bytesOut() const
{
    std::lock_guard lock(m_);
    return bytesOut_;
}

void SoundChannel::prepare()
{
    if (!ensureOpen())
        return;
    std::lock_guard lock(m_);
    lastSound_ = Clock::now();
    cv_.notify_all();
}

void SoundChannel::setIdleTimeout(std::chrono::milliseconds timeout)
{
    std::lock_guard lock(m_);
    idleTimeout_ = timeout;
    cv_.notify_all();
}

bool SoundChannel::ensureOpen()
{
    std::lock_guard dev(devMutex_);
    std::unique_lock lock(m_);
    if (closed_)
        return false;
    if (open_)
        return true;
    if (failedOnce_ && Clock::now() - failedAt_ < kRetryAfter)
        return false;
    // open_ is false: an earlier device thread has closed its device and is
    // ending, or never opened one.
    if (deviceThread_.joinable()) {
        lock.unlock();
        deviceThread_.join();
        lock.lock();
    }
    opening_ = true;
    stopDevice_ = false;
    lock.unlock();
    try {
        deviceThread_ = std::thread(&SoundChannel::runDevice, this);
    } catch (const std::system_error&) {
        lock.lock();
        opening_ = false;
        failedOnce_ = true;
        failedAt_ = Clock::now();
        return false;
    }
    lock.lock();
    cv_.wait(lock, [this] { return !opening_; });
    return open_;
}

bool SoundChannel::idleExpired() const { return !active_ && Clock::now() >= lastSound_ + idleTimeout_; }

void SoundChannel::runDevice()
{
    std::string why;
    std::unique_ptr<AudioDevice> device = openAudioDevice(*this, kDeviceRate, kDeviceChannels, why);
    std::unique_lock lock(m_);
    opening_ = false;
    if (!device) {
        if (!outageReported_) {
            // One line an outage; every later play tries again in silence.
            qCWarning(lcVoice, "no sound device, speaking in silence until one is found (%s)", why.c_str());
            outageReported_ = true;
        }
        qCDebug(lcVoice, "no sound device: %s", why.c_str());
        failedOnce_ = true;
        failedAt_ = Clock::now();
        cv_.notify_all();
        return;
    }
    qCDebug(lcVoice, "device open: %s", device->description().c_str());
    open_ = true;
    failedOnce_ = false;
    outageReported_ = false;
    device_ = device.get();
    deviceRate_ = device->rate();
    deviceChannels_ = device->channels();
    cutPending_ = false;
    freshStart_ = false;
    tailQueued_ = false;
    lastSound_ = Clock::now();
    cv_.notify_all();
    lock.unlock();
    device->start();
    lock.lock();
    holdOpen(lock, *device);
    cv_.wait(lock, [this] { return kicking_ == 0; });
    device_ = nullptr;
    lock.unlock();
    // The device's thread takes m_ until it is closed: not held here.
    device.reset();
    freeConversions();
}

void SoundChannel::holdOpen(std::unique_lock<std::mutex>& lock, AudioDevice& device)
{
    while (!stopDevice_) {
        // A lost device is closed and its players let go; the next play
        // opens whatever is there then.
        lock.unlock();
        const bool gone = device.lost();
        lock.lock();
        if (gone) {
            qCDebug(lcVoice, "device lost");
            break;
        }
        if (idleExpired()) {
            // Checked again with devMutex_, so that no play is between
            // finding the device open and taking the channel.
            lock.unlock();
            std::lock_guard dev(devMutex_);
            lock.lock();
            if (stopDevice_ || idleExpired()) {
                open_ = false;
                break;
            }
            continue;
        }
        const auto lossCheck = Clock::now() + kLossCheck;
        cv_.wait_until(lock, active_ ? lossCheck : std::min(lossCheck, lastSound_ + idleTimeout_));
    }
    open_ = false;
    cutLocked();
}

void SoundChannel::freeConversions()
{
    std::lock_guard conversion(convertMutex_);
    std::lock_guard lock(m_);
    std::vector<std::uint8_t>().swap(spare_);
    std::vector<std::uint8_t>().swap(playing_);
}

std::size_t SoundChannel::fillLocked(std::uint8_t* out, std::size_t want)
{
    std::size_t filled = 0;
    while (active_ && filled < want) {
        if (sourcePos_ == 0) {
            clipStart_ = Clock::now();
            startedId_ = currentId_;
        }
        const std::size_t n = std::min(want - filled, sourceBytes_ - sourcePos_);
        std::memcpy(out + filled, source_ + sourcePos_, n);
        sourcePos_ += n;
        filled += n;
        if (sourcePos_ < sourceBytes_)
            continue;
        releaseLocked(currentId_);
        if (nextId_ == 0) {
            active_ = false;
            source_ = nullptr;
            cv_.notify_all(); // the device thread starts counting idle time
            break;
        }
        // The next clip goes on in the same buffer.
        if (nextSource_ == queued_.data())
            playing_.swap(queued_);
        currentId_ = std::exchange(nextId_, 0);
        source_ = std::exchange(nextSource_, nullptr);
        sourceBytes_ = nextBytes_;
        sourcePos_ = 0;
    }
    // The clip's last samples go out with the next buffer: its player may go
    // on now, so that the clip after it is ready in time.
    if (active_ && sourceBytes_ - sourcePos_ <= want)
        releaseLocked(currentId_);
    bytesOut_ += filled;
    if (filled > 0) {
        lastSound_ = Clock::now();
        if (tap_ != nullptr)
            tap_->handed(out, filled);
    }
    return filled;
}

// On the device's thread: copies, and allocates nothing.
ClipSource::Piece SoundChannel::take(std::uint8_t* out, std::size_t room, std::size_t prefill)
{
    std::lock_guard lock(m_);
    Piece piece;
    piece.cut = std::exchange(cutPending_, false);
    // A clip that starts afresh is handed over a whole queue at once.
    piece.fresh = std::exchange(freshStart_, false) && active_;
    const bool wasActive = active_;
    piece.bytes = fillLocked(out, piece.fresh ? std::max(room, prefill) : room);
    piece.ended = wasActive && !active_;
    if (piece.ended)
        tailQueued_ = true;
    return piece;
}

bool SoundChannel::closeTail()
{
    std::lock_guard lock(m_);
    return std::exchange(tailQueued_, false);
}

void SoundChannel::ranOut()
{
    std::lock_guard lock(m_);
    const long long at = QDateTime::currentMSecsSinceEpoch();
    if (!active_) {
        qCDebug(lcVoice, "the server ran out after a clip at %lld ms", at);
        return;
    }
    // The rest of the clip was here all along: its thread did not get to
    // hand it over before the server's queue emptied.
    ++ranDry_;
    qCDebug(lcVoice, "the server ran out inside clip %llu at %lld ms", static_cast<unsigned long long>(currentId_), at);
}

} // namespace voice
