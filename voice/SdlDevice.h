#pragma once

#include "voice/AudioDevice.h"

#include <memory>
#include <string>

namespace voice {

// SDL's audio device (SdlDevice.cpp): handed a buffer at a time from SDL's
// own thread. Null, with SDL's reason, when SDL cannot be loaded or no device
// opens.
std::unique_ptr<AudioDevice> openSdlDevice(ClipSource& source, int rate, int channels, std::string& error);

} // namespace voice
