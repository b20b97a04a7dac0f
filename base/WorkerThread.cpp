/*
 * Runs each worker's run() on a detached system thread that is made in the constructor and then
 * held at a gate until start() or destruction. A Gate shared by the object and its thread holds
 * the started, finished and abandoned states under its own mutex, so either side may go first. A
 * global live count is raised before the thread is made and lowered as the thread's last step,
 * which lets waitForAll() block until every system thread has ended.
 */
#include "base/WorkerThread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace base {
namespace {

std::mutex liveMutex;
std::condition_variable liveChanged;
int live = 0;
// The next constructor consumes this error code by exchange, so one injected failure hits exactly
// one construction; 0 means none.
std::atomic<int> injectedFailure{0};

void liveAdd(int delta)
{
    std::lock_guard lock(liveMutex);
    live += delta;
    liveChanged.notify_all();
}

} // namespace

// Shared by the object and its thread, so that a worker destroyed before it
// was started can still let its waiting thread go.
struct WorkerThread::Gate {
    std::mutex m;
    std::condition_variable cv;
    WorkerThread* worker = nullptr; // null once abandoned
    bool started = false;
    bool finished = false;
};

WorkerThread::WorkerThread() : gate_(std::make_shared<Gate>())
{
    gate_->worker = this;
    try {
        if (const int code = injectedFailure.exchange(0))
            throw std::system_error(code, std::system_category());
        // Counted before the thread exists, so waitForAll() cannot see zero while a thread is
        // being made; undone below if std::thread throws.
        liveAdd(1);
        try {
            std::thread(&WorkerThread::main, gate_).detach();
        } catch (...) {
            liveAdd(-1);
            throw;
        }
    } catch (const std::system_error& e) {
        throw ThreadError(QStringLiteral("Thread creation error: %1")
                          .arg(QString::fromLocal8Bit(e.code().message().c_str())));
    }
}

WorkerThread::~WorkerThread()
{
    std::unique_lock lock(gate_->m);
    // Never started: clearing worker wakes the held thread, which skips run() and only lowers the
    // live count, since the object is going away.
    if (!gate_->started) {
        gate_->worker = nullptr;
        gate_->cv.notify_all();
        return;
    }
    // Deleted by someone else while running: let run() end first.
    if (!gate_->finished && !autoDelete_)
        gate_->cv.wait(lock, [this] { return gate_->finished; });
}

void WorkerThread::start()
{
    std::lock_guard lock(gate_->m);
    gate_->started = true;
    gate_->cv.notify_all();
}

void WorkerThread::main(std::shared_ptr<Gate> gate)
{
    WorkerThread* self = nullptr;
    {
        std::unique_lock lock(gate->m);
        // Wakes on start() or on abandonment; worker is read under the lock so that a racing
        // destructor and start() agree on the outcome.
        gate->cv.wait(lock, [&] { return gate->started || gate->worker == nullptr; });
        self = gate->worker;
    }
    if (self != nullptr) {
        try {
            self->run();
        } catch (...) {
            self->failure_ = std::current_exception();
        }
        bool freeSelf = false;
        {
            std::lock_guard lock(gate->m);
            gate->finished = true;
            // Read under the lock, because once finished is set an owner without autoDelete may
            // destroy the object, and self must not be touched after that.
            freeSelf = self->autoDelete_;
            gate->cv.notify_all();
        }
        if (freeSelf)
            delete self;
    }
    // The Gate share is dropped before the count falls, so a waiter that sees zero has no thread
    // still holding a Gate.
    gate.reset();
    liveAdd(-1);
}

int WorkerThread::liveCount()
{
    std::lock_guard lock(liveMutex);
    return live;
}

bool WorkerThread::waitForAll(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(liveMutex);
    return liveChanged.wait_for(lock, timeout, [] { return live == 0; });
}

void WorkerThread::failNextCreation(int errorCode) { injectedFailure = errorCode; }

} // namespace base
