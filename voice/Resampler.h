#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace voice {

// A whole clip converted for a device: signed 16-bit little-endian samples
// at `rate` with `channels` (1 or 2) in, the machine's own byte order at
// `toRate` with `toChannels` out. Resampled through a windowed sinc, the
// same samples on every call and on every platform, so that tests can find
// what a device was handed. Empty for a format it does not take.
std::vector<std::uint8_t> convertClip(const std::uint8_t* samples, std::size_t bytes, int rate, int channels,
                                      int toRate, int toChannels);

} // namespace voice
