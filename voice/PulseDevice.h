#pragma once

#include "voice/AudioDevice.h"

#include <memory>
#include <string>

namespace voice {

// A playback stream on the session's PulseAudio server, PulseAudio itself or
// PipeWire's (PulseDevice.cpp). Null, with the reason, when there is no
// server or no libpulse.
std::unique_ptr<AudioDevice> openPulseDevice(ClipSource& source, int rate, int channels, std::string& error);

} // namespace voice
