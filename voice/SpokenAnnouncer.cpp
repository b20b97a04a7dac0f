#include "voice/SpokenAnnouncer.h"

#include "base/WorkerThread.h"
#include "voice/Phrases.h"
#include "voice/SoundChannel.h"

#include <QTimer>

namespace voice {
namespace {

// One announcement, said on its own thread.
class AnnouncementWorker : public base::WorkerThread {
public:
    AnnouncementWorker(SpokenAnnouncer::Speech speech, base::Announcement announcement)
        : speech_(std::move(speech)), announcement_(announcement) {}

protected:
    void run() override { speech_(announcement_); }

private:
    SpokenAnnouncer::Speech speech_;
    base::Announcement announcement_;
};

// Opening a device takes tens of milliseconds, more through a sound server:
// never on the caller's thread.
class DeviceOpener : public base::WorkerThread {
protected:
    void run() override { SoundChannel::instance().prepare(); }
};

void openDeviceNow()
{
    try {
        auto* worker = new DeviceOpener;
        worker->setAutoDelete(true);
        worker->start();
    } catch (const base::ThreadError&) {
        // Only a head start is lost: the announcement opens the device itself.
    }
}

} // namespace

SpokenAnnouncer::SpokenAnnouncer(const ClipTable& clips) : clips_(&clips) {}

SpokenAnnouncer::SpokenAnnouncer(Speech speech) : speech_(std::move(speech)) {}

void SpokenAnnouncer::announce(const base::Announcement& announcement)
{
    Speech speech = speech_;
    if (!speech) {
        speech = [clips = *clips_](const base::Announcement& a) { speak(clips, phraseFor(a)); };
    }
    auto* worker = new AnnouncementWorker(std::move(speech), announcement);
    worker->setAutoDelete(true);
    worker->start();
}

void SpokenAnnouncer::prepare(std::chrono::milliseconds dueIn)
{
    if (dueIn <= kHeadStart) {
        openDeviceNow();
        return;
    }
    // Opened now, the device would sit open for most of a minute with its
    // audio thread waking all the while; opened a moment ahead, it costs
    // nothing until then.
    QTimer::singleShot(dueIn - kHeadStart, Qt::PreciseTimer, &openDeviceNow);
}

} // namespace voice
