#pragma once

#include <string>
#include <type_traits>

#include <dlfcn.h>

namespace voice {

// Binds `function` to the symbol `name` of a library opened with dlopen (the
// sound libraries are loaded at the first clip); a name the library lacks is
// added to `missing`.
template <typename Function>
void bindLate(void* library, Function& function, const char* name, std::string& missing)
{
    function = reinterpret_cast<std::remove_reference_t<Function>>(dlsym(library, name));
    if (function == nullptr)
        missing += std::string(missing.empty() ? "" : ", ") + name;
}

} // namespace voice
