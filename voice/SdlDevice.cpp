#include "voice/AudioDevice.h"

#include "voice/SdlLibrary.h"

#include <SDL.h>

#include <QtGlobal>

#include <cstring>
#include <mutex>

#ifdef __linux__
#include <dlfcn.h>
#endif

namespace voice {
namespace {

#ifdef __linux__
extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

constexpr Uint16 kDeviceFrames = 480;
// The benchmark tries other buffer sizes through VANTOLI_AUDIO_FRAMES.
Uint16 deviceFrames()
{
    bool ok = false;
    const int frames = qEnvironmentVariableIntValue("VANTOLI_AUDIO_FRAMES", &ok);
    return ok && frames >= 64 && frames <= 16384 ? static_cast<Uint16>(frames) : kDeviceFrames;
}

// alsa-lib writes eight lines to stderr each time SDL finds no card: once a
// second while a countdown runs without a sound server. Its errors are
// SDL's to report; the channel says one line an outage instead.
void quietAlsa()
{
#ifdef __linux__
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept loaded, so that SDL's own loading finds the handler in place.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (alsa == nullptr)
            return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&ignoreAlsaError);
    });
#endif
}

} // namespace

// SDL's audio device: handed a buffer at a time from SDL's own thread, the
// buffer VANTOLI_AUDIO_FRAMES frames long (480 unless set: 10 ms, so that a
// cut takes at most that long). SDL_AUDIODRIVER chooses SDL's driver.
class SdlDevice final : public AudioDevice {
public:
    // Null, with SDL's reason, when no device opens.
    static std::unique_ptr<SdlDevice> open(ClipSource& source, int rate, int channels, std::string& error);
    ~SdlDevice() override;

    int rate() const override { return have_.freq; }
    int channels() const override { return have_.channels; }
    std::string description() const override;
    void start() override;
    // A sound server that goes away takes the device with it: SDL stops
    // calling back.
    bool lost() override;

private:
    explicit SdlDevice(ClipSource& source) : source_(source) {}
    static void SDLCALL callback(void* self, Uint8* out, int len);

    ClipSource& source_;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec have_{};
};

std::unique_ptr<SdlDevice> SdlDevice::open(ClipSource& source, int rate, int channels, std::string& error)
{
    if (sdl() == nullptr) {
        error = sdlLoadError();
        return nullptr;
    }
    quietAlsa();
    sdl()->SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Vantoli");
    // SIGINT and SIGTERM stay the program's: SDL would turn them into quit
    // events that nobody reads.
    sdl()->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl()->InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = sdl()->GetError();
        sdl()->TLSCleanup();
        return nullptr;
    }
    std::unique_ptr<SdlDevice> device(new SdlDevice(source));
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = deviceFrames();
    want.callback = &SdlDevice::callback;
    want.userdata = device.get();
    device->device_ = sdl()->OpenAudioDevice(nullptr, 0, &want, &device->have_, 0);
    if (device->device_ == 0) {
        error = sdl()->GetError();
        sdl()->QuitSubSystem(SDL_INIT_AUDIO);
        sdl()->TLSCleanup();
        return nullptr;
    }
    return device;
}

SdlDevice::~SdlDevice()
{
    // Joins SDL's audio thread, whose callback takes the source's lock.
    sdl()->CloseAudioDevice(device_);
    sdl()->QuitSubSystem(SDL_INIT_AUDIO);
    // The channel's device thread made these calls and ends soon: SDL's
    // state for it (its error text) goes now, not with the process.
    sdl()->TLSCleanup();
}

std::string SdlDevice::description() const
{
    return std::string(sdl()->GetCurrentAudioDriver()) + ", " + std::to_string(have_.freq) + " Hz, " +
           std::to_string(int(have_.channels)) + " channels, " + std::to_string(int(have_.samples)) + " frames";
}

void SdlDevice::start() { sdl()->PauseAudioDevice(device_, 0); }

bool SdlDevice::lost() { return sdl()->GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }

// On SDL's audio thread: copies, and allocates nothing.
void SDLCALL SdlDevice::callback(void* self, Uint8* out, int len)
{
    const std::size_t want = static_cast<std::size_t>(len);
    ClipSource& source = static_cast<SdlDevice*>(self)->source_;
    const ClipSource::Piece piece = source.take(out, want, want);
    // Nothing is held back here: a clip's end goes out with this buffer.
    if (piece.ended)
        source.closeTail();
    std::memset(out + piece.bytes, 0, want - piece.bytes);
}

std::unique_ptr<AudioDevice> openSdlDevice(ClipSource& source, int rate, int channels, std::string& error)
{
    return SdlDevice::open(source, rate, channels, error);
}

} // namespace voice
