#include "voice/Resampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <utility>

// Plain arithmetic on the caller's own buffers and on tables that never
// change once made: ThreadSanitizer has nothing to find in it, and its
// instrumentation made a clip's conversion 40 times slower, which under that
// build put gaps between the clips of a phrase.
#if defined(__SANITIZE_THREAD__)
#define VANTOLI_NO_THREAD_CHECKS __attribute__((no_sanitize("thread")))
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VANTOLI_NO_THREAD_CHECKS __attribute__((no_sanitize("thread")))
#endif
#endif
#ifndef VANTOLI_NO_THREAD_CHECKS
#define VANTOLI_NO_THREAD_CHECKS
#endif

namespace voice {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Zero crossings of the sinc on each side of a sample: about 90 dB down in
// the stop band with the Blackman window, 32 taps a sample when upsampling.
constexpr int kZeroCrossings = 16;
// Past this many phases a rate pair's table would be larger than computing
// the taps for each sample.
constexpr long kMaxPhases = 4096;

// sin(pi x) by its series: the library's sin differs in its last bits from
// one platform to another, and the tables must not.
VANTOLI_NO_THREAD_CHECKS double sinPi(double x)
{
    double r = x - 2.0 * std::floor(x / 2.0 + 0.5); // [-1, 1]
    if (r > 0.5)
        r = 1.0 - r;
    else if (r < -0.5)
        r = -1.0 - r;
    const double z = kPi * r;
    const double z2 = z * z;
    double term = z;
    double sum = z;
    for (int n = 1; n <= 11; ++n) {
        term *= -z2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

VANTOLI_NO_THREAD_CHECKS double cosPi(double x) { return sinPi(x + 0.5); }

// The filter's weight for an input sample `d` input samples away from the
// output's place, with the cut-off `fc` (of the input's Nyquist frequency).
VANTOLI_NO_THREAD_CHECKS double tap(double d, double fc)
{
    const double half = kZeroCrossings / fc;
    if (d <= -half || d >= half)
        return 0.0;
    const double u = d / half;
    const double window = 0.42 + 0.5 * cosPi(u) + 0.08 * cosPi(2.0 * u);
    const double x = fc * d;
    const double sinc = x == 0.0 ? 1.0 : sinPi(x) / (kPi * x);
    return fc * sinc * window;
}

// The taps for each phase of a rate pair: phase p is the output sample that
// falls p / phases of the way past an input sample.
struct Table {
    double fc = 0;   // the cut-off, of the input's Nyquist frequency
    long phases = 0;
    int width = 0;  // taps a phase
    int before = 0; // input samples before the output's place that take part
    std::vector<double> taps;
};

std::shared_ptr<const Table> tableFor(int rate, int toRate)
{
    static std::mutex m;
    static std::map<std::pair<int, int>, std::shared_ptr<const Table>> tables;
    std::lock_guard lock(m);
    auto& slot = tables[{rate, toRate}];
    if (slot)
        return slot;
    auto table = std::make_shared<Table>();
    const long g = std::gcd(rate, toRate);
    table->phases = toRate / g;
    const double fc = std::min(1.0, double(toRate) / double(rate)) * 0.97;
    table->fc = fc;
    const int half = int(std::ceil(kZeroCrossings / fc));
    table->before = half - 1;
    table->width = 2 * half;
    if (table->phases <= kMaxPhases) {
        table->taps.resize(std::size_t(table->phases) * std::size_t(table->width));
        for (long p = 0; p < table->phases; ++p) {
            const double frac = double(p) / double(table->phases);
            for (int k = 0; k < table->width; ++k)
                table->taps[std::size_t(p) * std::size_t(table->width) + std::size_t(k)] =
                    tap(frac + double(table->before - k), fc);
        }
    }
    slot = table;
    return slot;
}

VANTOLI_NO_THREAD_CHECKS std::int16_t sampleAt(const std::uint8_t* samples, std::size_t frame, int channels, int channel)
{
    const std::uint8_t* p = samples + (frame * std::size_t(channels) + std::size_t(channel)) * 2;
    return std::int16_t(std::uint16_t(p[0] | (p[1] << 8)));
}

} // namespace

VANTOLI_NO_THREAD_CHECKS
std::vector<std::uint8_t> convertClip(const std::uint8_t* samples, std::size_t bytes, int rate, int channels,
                                      int toRate, int toChannels)
{
    if (rate <= 0 || toRate <= 0 || channels < 1 || channels > 2 || toChannels < 1 || toChannels > 2)
        return {};
    const std::size_t frames = bytes / (2 * std::size_t(channels));
    const auto table = tableFor(rate, toRate);
    const std::size_t outFrames =
        std::size_t((std::uint64_t(frames) * std::uint64_t(toRate) + std::uint64_t(rate) - 1) / std::uint64_t(rate));

    // Each input channel resampled, from a copy padded with silence on both
    // sides so that every output sample takes all its taps.
    const int width = table->width;
    const std::size_t padded = frames + 2 * std::size_t(width);
    std::vector<double> input(padded * std::size_t(channels), 0.0);
    for (int c = 0; c < channels; ++c) {
        double* x = input.data() + std::size_t(c) * padded + std::size_t(width);
        for (std::size_t i = 0; i < frames; ++i)
            x[i] = double(sampleAt(samples, i, channels, c));
    }
    std::vector<double> computed(static_cast<std::size_t>(width));
    std::vector<std::uint8_t> out(outFrames * std::size_t(toChannels) * 2);
    std::uint8_t* to = out.data();
    for (std::size_t j = 0; j < outFrames; ++j) {
        const std::uint64_t place = std::uint64_t(j) * std::uint64_t(rate);
        const std::size_t at = std::size_t(place / std::uint64_t(toRate));
        const std::uint64_t rest = place % std::uint64_t(toRate);
        const double* taps = nullptr;
        if (!table->taps.empty()) {
            const long phase = long(rest * std::uint64_t(table->phases) / std::uint64_t(toRate));
            taps = table->taps.data() + std::size_t(phase) * std::size_t(width);
        } else {
            const double frac = double(rest) / double(toRate);
            for (int k = 0; k < width; ++k)
                computed[std::size_t(k)] = tap(frac + double(table->before - k), table->fc);
            taps = computed.data();
        }
        // Input sample at - before + k sits at width + at - before + k.
        const std::size_t first = at + std::size_t(width - table->before);
        double in[2] = {0.0, 0.0};
        for (int c = 0; c < channels; ++c) {
            const double* x = input.data() + std::size_t(c) * padded + first;
            double sum = 0.0;
            for (int k = 0; k < width; ++k)
                sum += taps[k] * x[k];
            in[c] = sum;
        }
        for (int c = 0; c < toChannels; ++c) {
            double value;
            if (channels == toChannels)
                value = in[c];
            else if (channels == 1)
                value = in[0]; // mono on both sides
            else
                value = (in[0] + in[1]) / 2.0;
            const auto sample = static_cast<std::int16_t>(std::clamp(std::floor(value + 0.5), -32768.0, 32767.0));
            std::uint16_t u = std::uint16_t(sample);
            if constexpr (std::endian::native == std::endian::big)
                u = std::uint16_t((u >> 8) | (u << 8));
            std::memcpy(to, &u, 2);
            to += 2;
        }
    }
    return out;
}

} // namespace voice
