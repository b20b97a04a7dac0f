#include "Announcer.h"

#include "SoundChannel.h"
#include "TMyThread.h"

#include <QTimer>

namespace {

// Opening a device takes tens of milliseconds, more through a sound server:
// never on the caller's thread.
class DeviceOpener : public WorkerThread {
public:
    DeviceOpener() : WorkerThread(true) {}

protected:
    void Execute() override { voice::SoundChannel::instance().prepare(); }
};

void openDeviceNow()
{
    try {
        auto* worker = new DeviceOpener;
        worker->FreeOnTerminate = true;
        worker->Resume();
    } catch (const EThread&) {
        // Only a head start is lost: the announcement opens the device itself.
    }
}

} // namespace

void WorkerAnnouncer::announce(int mode, int first, int second)
{
    auto* worker = new TMyThread(true);
    worker->mode = mode;
    if (mode == 1) {
        worker->hour = first;
        worker->minute = second;
    } else if (mode == 2) {
        worker->secLeft = first;
    } else if (mode == 3) {
        worker->minLeft = first;
    }
    worker->FreeOnTerminate = true;
    worker->Resume();
}

void WorkerAnnouncer::prepare(std::chrono::milliseconds dueIn)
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
