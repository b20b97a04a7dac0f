#pragma once

#include <SDL.h>

namespace voice {

// The SDL functions the sound channel uses. On Linux they come from a library
// loaded at the first clip: a timer that has not spoken yet carries none of
// SDL's sound back ends and what they pull in (about 30 libraries and 3 MB).
#define VANTOLI_SDL_FUNCTIONS(X)                                                                                       \
    X(InitSubSystem)                                                                                                   \
    X(QuitSubSystem)                                                                                                   \
    X(GetError)                                                                                                        \
    X(SetHint)                                                                                                         \
    X(OpenAudioDevice)                                                                                                 \
    X(CloseAudioDevice)                                                                                                \
    X(PauseAudioDevice)                                                                                                \
    X(GetAudioDeviceStatus)                                                                                            \
    X(GetCurrentAudioDriver)                                                                                           \
    X(NewAudioStream)                                                                                                  \
    X(AudioStreamPut)                                                                                                  \
    X(AudioStreamGet)                                                                                                  \
    X(AudioStreamAvailable)                                                                                            \
    X(AudioStreamFlush)                                                                                                \
    X(AudioStreamClear)                                                                                                \
    X(FreeAudioStream)                                                                                                 \
    X(WaitThread)

struct SdlApi {
#define VANTOLI_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
    VANTOLI_SDL_FUNCTIONS(VANTOLI_SDL_MEMBER)
#undef VANTOLI_SDL_MEMBER
    // A macro on some platforms, so not in the list.
    SDL_Thread* (*CreateThread)(SDL_ThreadFunction, const char*, void*) = nullptr;
};

// Null when SDL cannot be had on this machine: the channel is then silent.
const SdlApi* sdl();
// Why sdl() is null.
const char* sdlLoadError();

} // namespace voice
