/*
 * Checks the wave parser against images built by hand: both accepted formats, a table of one-field
 * corruptions that must each be rejected, and an odd-length data chunk cut to whole frames. It
 * also checks the shipped clips for format, a bare 44-byte header, distinct contents, a short
 * quiet lead-in and matching loudness. makeWave builds a valid 16-bit PCM image with zeroed
 * samples, and each malformed case spoils its own fresh copy of one.
 */
#include "Capture.h"
#include "voice/Wave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace voice;

namespace {

std::vector<std::uint8_t> makeWave(int rate, int channels, int frames)
{
    // Two bytes per sample per channel. For example, 100 stereo frames give 400 data bytes and a
    // 444-byte image.
    const std::uint32_t data = std::uint32_t(frames * channels * 2);
    std::vector<std::uint8_t> w(44 + data);
    // Both writers store little-endian, low byte first.
    auto put32 = [&](std::size_t at, std::uint32_t v) { for (int i = 0; i < 4; ++i) w[at + i] = std::uint8_t(v >> (8 * i)); };
    auto put16 = [&](std::size_t at, std::uint16_t v) { w[at] = std::uint8_t(v); w[at + 1] = std::uint8_t(v >> 8); };
    std::memcpy(&w[0], "RIFF", 4);
    // The RIFF size counts everything after its own 8-byte id and size field: 44 + data − 8 = 36 +
    // data.
    put32(4, 36 + data);
    std::memcpy(&w[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, std::uint16_t(channels));
    put32(24, std::uint32_t(rate));
    // Byte rate and block align must agree with rate and channels. For 44100 Hz stereo these are
    // 176400 and 4.
    put32(28, std::uint32_t(rate * channels * 2));
    put16(32, std::uint16_t(channels * 2));
    put16(34, 16);
    std::memcpy(&w[36], "data", 4);
    put32(40, data);
    return w;
}

// A named mutation applied to a valid image. The name is printed when the image is wrongly
// accepted.
struct Malformed {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
};

} // namespace

TEST(Wave, AcceptsBothShippedFormats)
{
    for (auto [rate, channels] : {std::pair{22050, 1}, std::pair{44100, 2}}) {
        const auto image = makeWave(rate, channels, 100);
        const auto view = voice::parseWave(image.data(), image.size());
        ASSERT_TRUE(view) << rate;
        EXPECT_EQ(view->rate, rate);
        EXPECT_EQ(view->channels, channels);
        EXPECT_EQ(view->bytes, std::size_t(100 * channels * 2));
        // The view points into the caller's buffer right after the header, so the image must
        // outlive the view.
        EXPECT_EQ(view->samples, image.data() + 44);
    }
}

TEST(Wave, RejectsMalformedImages)
{
    auto put32 = [](std::vector<std::uint8_t>& w, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) w[at + i] = std::uint8_t(v >> (8 * i));
    };
    // Each case breaks exactly one field or the length of a valid 22050 Hz mono image of 50 frames
    // (100 data bytes), so each rejection pins down a single check. 0xFFFFFFF0 plus the 44-byte
    // header wraps past 2^32, which catches a size check done in 32 bits. A block align of 4 and a
    // byte rate of 1 contradict mono 16-bit at 22050 Hz.
    const Malformed cases[] = {
        {"riff id", [](auto& w) { w[0] = 'X'; }},
        {"wave id", [](auto& w) { w[8] = 'X'; }},
        {"fmt id", [](auto& w) { w[12] = 'X'; }},
        {"data id", [](auto& w) { w[36] = 'X'; }},
        {"riff size overruns", [&](auto& w) { put32(w, 4, std::uint32_t(w.size())); }},
        {"data size overruns", [&](auto& w) { put32(w, 40, std::uint32_t(w.size())); }},
        {"data size near 4 GiB", [&](auto& w) { put32(w, 40, 0xFFFFFFF0u); }},
        {"fmt size", [&](auto& w) { put32(w, 16, 18); }},
        {"not pcm", [](auto& w) { w[20] = 3; }},
        {"zero channels", [](auto& w) { w[22] = 0; }},
        {"three channels", [](auto& w) { w[22] = 3; }},
        {"8-bit samples", [](auto& w) { w[34] = 8; }},
        {"24-bit samples", [](auto& w) { w[34] = 24; }},
        {"zero rate", [&](auto& w) { put32(w, 24, 0); }},
        {"byte rate", [&](auto& w) { put32(w, 28, 1); }},
        {"block align", [](auto& w) { w[32] = 4; }},
        {"header cut short", [](auto& w) { w.resize(43); }},
        {"samples cut short", [](auto& w) { w.resize(w.size() - 2); }},
        {"empty", [](auto& w) { w.clear(); }},
    };
    for (const auto& c : cases) {
        // A fresh image for each case, so one spoil never carries into the next.
        auto image = makeWave(22050, 1, 50);
        c.spoil(image);
        EXPECT_FALSE(voice::parseWave(image.data(), image.size())) << c.name;
    }
    // A null pointer must be rejected even with a nonzero size.
    EXPECT_FALSE(voice::parseWave(nullptr, 100));
}

TEST(Wave, OddDataSizePlaysWholeFramesOnly)
{
    auto image = makeWave(44100, 2, 10);
    // Ten stereo frames are 40 bytes. One extra byte, with both the data size (40→41) and the RIFF
    // size raised by one, keeps the header consistent. The view must then drop the partial frame
    // and report 40.
    image.push_back(0);
    image[40] += 1;
    image[4] += 1;
    const auto view = voice::parseWave(image.data(), image.size());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->bytes, 40u);
}

// The shipped recordings: formats, the exact header, distinct content, a
// short lead-in of near-silence and even loudness.
TEST(Recordings, HeadersFormatsLeadInAndLoudness)
{
    const ClipTable& table = shippedClips();
    std::set<std::string> contents;
    double quietest = 1e9, loudest = 0;
    for (int n = 1; n <= kClipCount; ++n) {
        const ClipImage& clip = table[std::size_t(n - 1)];
        ASSERT_TRUE(clip) << n;
        const auto view = voice::parseWave(clip.data, clip.size);
        ASSERT_TRUE(view) << n;
        // Clips 3 and 14 are 44.1 kHz stereo and every other clip is 22050 Hz mono.
        const bool stereo44 = n == 3 || n == 14;
        EXPECT_EQ(view->rate, stereo44 ? 44100 : 22050) << n;
        EXPECT_EQ(view->channels, stereo44 ? 2 : 1) << n;
        EXPECT_EQ(clip.size, 44 + view->bytes) << "no other chunk, clip " << n;
        // Identical sample data collapses in the set, so a set size of kClipCount proves all clips
        // differ.
        contents.insert(std::string(reinterpret_cast<const char*>(view->samples), view->bytes));

        const auto* s = reinterpret_cast<const std::int16_t*>(view->samples);
        const std::size_t count = view->bytes / 2;
        std::size_t firstLoud = 0;
        while (firstLoud < count && std::abs(s[firstLoud]) < 328) // 1% of full scale
            ++firstLoud;
        // firstLoud counts interleaved samples, so it is divided by channels to get frames. For
        // example, 2205 quiet mono samples at 22050 Hz give 100 ms, inside 20–180.
        const double leadMs = 1000.0 * double(firstLoud / std::size_t(view->channels)) / view->rate;
        EXPECT_GE(leadMs, 20) << n;
        EXPECT_LE(leadMs, 180) << n;
        const double lengthMs = 1000.0 * double(count / std::size_t(view->channels)) / view->rate;
        EXPECT_GT(lengthMs, 200) << n;
        EXPECT_LT(lengthMs, 1000) << n;

        double sum = 0;
        for (std::size_t i = firstLoud; i < count; ++i)
            sum += double(s[i]) * s[i];
        // RMS over the samples from the first loud one to the end, leaving the lead-in out.
        const double rms = std::sqrt(sum / double(count - firstLoud));
        quietest = std::min(quietest, rms);
        loudest = std::max(loudest, rms);
    }
    EXPECT_EQ(contents.size(), std::size_t(kClipCount)) << "all clips differ";
    // The amplitude ratio in decibels. A loudest clip 1.4 times the quietest gives about 2.9 dB
    // and passes.
    EXPECT_LT(20 * std::log10(loudest / quietest), 3.0) << "loudness within 3 dB";
}
