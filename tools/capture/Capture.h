#pragma once

#include "voice/ClipTable.h"

#include <string>

#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// What a sound server's graph reports of its own cycles (pw-profiler's log):
// how many there were, and how many of them a stream in the graph lost,
// its node not done in time while the graph went on without it. A node's
// first cycles as it joins, when the graph restarts around it, are not
// losses: nothing of it was due yet.
struct GraphLosses {
    long cycles = 0;
    long lost = 0;
};
GraphLosses graphLosses(const QString& profilerLog);

// The process's real sound output, written to a file for as long as the
// object lives (the channel is reset on both ends): by SDL's disk driver, or,
// with VANTOLI_TEST_MONITOR naming a sound server's monitor source, by parec
// from that monitor while the channel plays to the server.
class Capture {
public:
    Capture();
    ~Capture();
    // Closes the device and returns the stream: 16-bit stereo frames at the
    // device rate, interleaved.
    std::vector<std::int16_t> finish();
    // A sound server's recorder: what the channel has handed over is heard
    // only later, and what it still holds may yet be cut.
    bool fromServer() const { return recorder_ != 0; }
    // Waits until the recording holds `sound`; false at a deadline that only
    // catches a hang.
    bool waitToHear(const std::vector<std::int16_t>& sound) const;

    // From a sound server, after finish(): what the channel handed over, in
    // the captured format; how often the server's queue for it ran out
    // inside a clip (the channel late); and the graph's own lost cycles
    // (-1 when the graph could not be watched).
    const std::vector<std::int16_t>& handed() const;
    std::uint64_t ranDry() const { return ranDry_; }
    long graphLost() const { return graphLost_; }
    // Whether what was heard may differ from what was handed over: only
    // when the graph itself lost cycles meanwhile. Says so on stdout, as
    // "server loss: ...", for the script that bounds how often.
    bool excusedByServer(bool heardAsHanded, const std::string& what) const;

private:
    QString path_;
    bool finished_ = false;
    long recorder_ = 0; // parec's pid
    long profiler_ = 0; // pw-profiler's pid
    QString profilerDir_;
    long long recordingFrom_ = 0; // ms, steady clock: the recorder's first bytes
    struct Tap;
    std::unique_ptr<Tap> tap_;
    std::vector<std::int16_t> handed_;
    std::uint64_t ranDryBefore_ = 0;
    std::uint64_t ranDry_ = 0;
    long graphLost_ = -1;
};

constexpr int kCaptureRate = 48000;

// The clip as SDL converts it to the captured format.
std::vector<std::int16_t> convertedClip(const voice::ClipImage& clip);

// Index (in samples) where `needle` occurs in `hay` at or after `from`,
// allowing each sample to differ by `tolerance`; -1 when it does not occur.
long findSamples(const std::vector<std::int16_t>& hay, const std::vector<std::int16_t>& needle,
                 long from = 0, int tolerance = 2);

// The clips of the table that the stream holds, in the order they start.
struct Found {
    int clip;
    long at; // sample index
};
std::vector<Found> clipsInStream(const std::vector<std::int16_t>& stream, const voice::ClipTable& table);

// The shipped clip table.
const voice::ClipTable& shippedClips();

// The embedded resources, less the named clips ("WAV13").
class WithoutClips : public voice::ResourceSet {
public:
    explicit WithoutClips(QSet<QString> left) : left_(std::move(left)) {}
    voice::ClipImage find(const QString& type, const QString& name) const override
    {
        return left_.contains(name.toUpper()) ? voice::ClipImage{} : all_.find(type, name);
    }

private:
    voice::EmbeddedResources all_;
    QSet<QString> left_;
};

