/*
 * Finds the clip images built into the executable and plays them. loadClips asks a ResourceSet for
 * "wav1" to "wav21" of type "WAV" and stores each result in the table. EmbeddedResources matches
 * the type to a resource folder and the name to a file in it, ignoring case, and hands back the
 * resource's data and size. playClip gives an entry to the process's SoundChannel, or stops the
 * channel when the entry is null or out of range.
 */
#include "voice/ClipTable.h"

#include "base/Resources.h"
#include "voice/SoundChannel.h"

#include <QResource>

#include <chrono>

namespace voice {

namespace {

// The entry of `directory` named `name` regardless of case, or empty.
QString entryIn(const QString& directory, const QString& name)
{
    for (const QString& entry : base::resourceEntries(directory)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

} // namespace

ClipImage EmbeddedResources::find(const QString& type, const QString& name) const
{
    const QString dir = entryIn(QStringLiteral(":/"), type);
    // The file name is searched inside the folder under the folder's own spelling, so a "wav"
    // folder still answers the type "WAV".
    const QString file = dir.isEmpty() ? QString() : entryIn(QStringLiteral(":/") + dir, name);
    if (file.isEmpty())
        return {};
    const QResource resource(QStringLiteral(":/") + dir + u'/' + file);
    // A compressed entry is not a wave image as it stands (and a folder has
    // no data: a null clip).
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    return ClipImage{resource.data(), static_cast<std::size_t>(resource.size())};
}

void loadClips(ClipTable& table, const ResourceSet& resources)
{
    for (int n = 1; n <= kClipCount; ++n)
        table[n - 1] = resources.find(QStringLiteral("WAV"), QStringLiteral("wav") + QString::number(n));
}

void playClip(const ClipTable& table, int n)
{
    auto& channel = SoundChannel::instance();
    // Clip numbers start at 1, so a 0 or a 22 stops the sound instead of reading outside the
    // table.
    if (n < 1 || n > kClipCount || !table[n - 1]) {
        channel.stop();
        return;
    }
    const auto began = channel.play(table[n - 1].data, table[n - 1].size);
    if (began && lcVoice().isDebugEnabled()) {
        using namespace std::chrono;
        // Takes the time elapsed since the clip began off the wall clock's now. If the clip began
        // 30 ms ago, the log shows now minus 30 ms.
        const auto wall = system_clock::now() - (steady_clock::now() - *began);
        qCDebug(lcVoice, "clip %d began at %lld ms", n,
                static_cast<long long>(duration_cast<milliseconds>(wall.time_since_epoch()).count()));
    }
}

} // namespace voice
