// Lists the clips found in a capture: one line per clip, its number and its
// start in milliseconds from the start of the capture.
//   capture_clips CAPTURE.raw
//   capture_clips --convert N OUT.raw   clip N as the capture holds it (48 kHz
//                                       stereo 16-bit), for other players
//   capture_clips --graph-losses LOG    from pw-profiler's log: "LOST CYCLES",
//                                       the cycles a stream in the graph lost
#include "Capture.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--convert") == 0) {
        const int n = std::atoi(argv[2]);
        if (n < 1 || n > voice::kClipCount)
            return 2;
        const auto samples = convertedClip(shippedClips()[std::size_t(n - 1)]);
        QFile out(QString::fromLocal8Bit(argv[3]));
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        const auto bytes = static_cast<qint64>(samples.size() * 2);
        return out.write(reinterpret_cast<const char*>(samples.data()), bytes) == bytes ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--graph-losses") == 0) {
        const GraphLosses losses = graphLosses(QString::fromLocal8Bit(argv[2]));
        std::printf("%ld %ld\n", losses.lost, losses.cycles);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: capture_clips CAPTURE.raw | --convert N OUT.raw | --graph-losses LOG\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    std::vector<std::int16_t> stream(static_cast<std::size_t>(bytes.size()) / 2);
    std::memcpy(stream.data(), bytes.constData(), stream.size() * 2);
    for (const Found& f : clipsInStream(stream, shippedClips()))
        std::printf("%d %ld\n", f.clip, f.at * 1000 / (2L * kCaptureRate));
    return 0;
}
