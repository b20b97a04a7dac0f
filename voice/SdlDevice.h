#pragma once

#include "voice/AudioDevice.h"

#include <SDL.h>

namespace voice {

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

} // namespace voice
