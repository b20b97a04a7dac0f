#include "voice/AudioDevice.h"

#include "voice/SoundChannel.h"

#include <QtGlobal>

#include <mutex>

namespace voice {

// The back ends, one file each; each gives an open function that returns
// null, with the reason, when it has no device to give.
#ifdef VANTOLI_HAVE_PULSE
// A stream on the session's PulseAudio server (PulseDevice.cpp).
std::unique_ptr<AudioDevice> openPulseDevice(ClipSource& source, int rate, int channels, std::string& error);
#endif
// SDL's audio device (SdlDevice.cpp).
std::unique_ptr<AudioDevice> openSdlDevice(ClipSource& source, int rate, int channels, std::string& error);
namespace {

std::mutex openerMutex;
AudioDeviceOpener testOpener;

} // namespace

void setAudioDeviceOpener(AudioDeviceOpener opener)
{
    std::lock_guard lock(openerMutex);
    testOpener = std::move(opener);
}

std::unique_ptr<AudioDevice> openAudioDevice(ClipSource& source, int rate, int channels, std::string& why)
{
    {
        std::lock_guard lock(openerMutex);
        if (testOpener)
            return testOpener(source, rate, channels, why);
    }
    // SDL_AUDIODRIVER names SDL's way to the sound: the user's choice, and
    // the tests' (its disk driver).
    const bool sdlChosen = !qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER");
#ifdef VANTOLI_HAVE_PULSE
    // The session's sound server where there is one: it is handed each clip
    // well ahead of its sound.
    if (!sdlChosen) {
        if (auto device = openPulseDevice(source, rate, channels, why))
            return device;
        qCDebug(lcVoice, "no PulseAudio server (%s), trying SDL", why.c_str());
    }
#else
    Q_UNUSED(sdlChosen);
#endif
    return openSdlDevice(source, rate, channels, why);
}

} // namespace voice
