/*
 * Binds the SDL functions named in VANTOLI_SDL_FUNCTIONS once, on the first call to sdl() or
 * sdlLoadError(): on Linux from libSDL2 opened at run time, elsewhere from the linked library. A
 * failed load leaves sdl() null for the whole process and keeps its reason for sdlLoadError().
 */
#include "voice/SdlLibrary.h"

#include <mutex>
#include <string>

#ifdef __linux__
#include "voice/LateLoading.h"
#define VANTOLI_SDL_LOADED_LATE 1
#endif

namespace voice {
namespace {

SdlApi api;
bool available = false;
std::string loadError;

void load()
{
#ifdef VANTOLI_SDL_LOADED_LATE
    // Loaded once and kept: its threads and the sound server's client
    // libraries must outlive every device.
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        loadError = why != nullptr ? why : "libSDL2-2.0.so.0 cannot be loaded";
        return;
    }
    std::string missing;
#define VANTOLI_SDL_BIND(name) bindLate(library, api.name, "SDL_" #name, missing);
    VANTOLI_SDL_FUNCTIONS(VANTOLI_SDL_BIND)
#undef VANTOLI_SDL_BIND
    if (!missing.empty()) {
        loadError = "libSDL2-2.0.so.0 lacks " + missing;
        // The functions that did bind are cleared as well, so no half-filled table is kept, and
        // available stays false.
        api = SdlApi{};
        return;
    }
#else
#define VANTOLI_SDL_BIND(name) api.name = &::SDL_##name;
    VANTOLI_SDL_FUNCTIONS(VANTOLI_SDL_BIND)
#undef VANTOLI_SDL_BIND
#endif
    available = true;
}

} // namespace

const SdlApi* sdl()
{
    static std::once_flag once;
    std::call_once(once, load);
    return available ? &api : nullptr;
}

const char* sdlLoadError()
{
    // Runs the load first, so the reason is set before it is read.
    sdl();
    return loadError.c_str();
}

} // namespace voice
