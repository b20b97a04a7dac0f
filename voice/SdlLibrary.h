#pragma once

#include <SDL.h>

namespace voice {

// The SDL functions its back end (SdlDevice) uses. On Linux they come from a library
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
    X(TLSCleanup)

struct SdlApi {
#define VANTOLI_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
    VANTOLI_SDL_FUNCTIONS(VANTOLI_SDL_MEMBER)
#undef VANTOLI_SDL_MEMBER
};

// Null when SDL cannot be had on this machine: the back end is then not there.
const SdlApi* sdl();
// Why sdl() is null.
const char* sdlLoadError();

} // namespace voice
