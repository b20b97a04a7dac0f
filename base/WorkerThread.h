#pragma once

#include "base/Error.h"

#include <chrono>
#include <exception>
#include <memory>

namespace base {

// Raised when a worker's system thread cannot be had.
class ThreadError : public Error {
public:
    using Error::Error;
};

// A one-shot thread in the manner the workers need: the system thread is made
// with the object and waits (so that a refusal is known before anything is
// handed over), start() lets it run, and with autoDelete the object is
// destroyed on its own thread once run() has returned. An exception escaping
// run() is kept and destroyed with the object.
class WorkerThread {
public:
    // Throws ThreadError when the system gives no thread.
    WorkerThread();
    virtual ~WorkerThread();

    void start();
    void setAutoDelete(bool on) { autoDelete_ = on; }
    bool autoDelete() const { return autoDelete_; }
    std::exception_ptr failure() const { return failure_; }

    // Workers whose system thread has not yet ended.
    static int liveCount();
    // Waits until liveCount() is 0 or the timeout passes; true when none is left.
    static bool waitForAll(std::chrono::milliseconds timeout);

    // Test hook: the next construction fails as if the system had refused a
    // thread with this error code.
    static void failNextCreation(int errorCode);

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

protected:
    virtual void run() = 0;

private:
    struct Gate;
    static void main(std::shared_ptr<Gate> gate);

    std::shared_ptr<Gate> gate_;
    std::exception_ptr failure_;
    bool autoDelete_ = false;
};

} // namespace base
