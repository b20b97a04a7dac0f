/*
 * Counts thread_local destructor registrations made on threads other than the first one, by
 * wrapping the registration function at link time on Windows.
 */
#include "ThreadExitGuard.h"

#include <atomic>
#include <thread>

namespace {

// Set during static initialization, which runs on the first thread.
const std::thread::id mainThread = std::this_thread::get_id();
std::atomic<int> offMainThread{0};

} // namespace

int threadLocalDestructorsOffMainThread() { return offMainThread; }

#ifdef _WIN32
extern "C" int __real___cxa_thread_atexit(void (*destructor)(void*), void* object, void* dso);
extern "C" int __wrap___cxa_thread_atexit(void (*destructor)(void*), void* object, void* dso)
{
    if (std::this_thread::get_id() != mainThread)
        ++offMainThread;
    return __real___cxa_thread_atexit(destructor, object, dso);
}
#endif
