#pragma once

// MinGW emulates thread-local storage and frees a thread's block before the
// thread_local destructors registered on that thread run: such a destructor
// reads freed memory, and crashes once the heap has reused it. No thread but
// the first may register one. Counted where the test binary is linked with
// --wrap=__cxa_thread_atexit (the Windows build); elsewhere always 0.
int threadLocalDestructorsOffMainThread();
