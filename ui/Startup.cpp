#include "ui/Startup.h"

#include "base/WorkerThread.h"
#include "ui/Accessibility.h"
#include "ui/AccessibilityEvents.h"
#include "ui/ErrorReport.h"
#include "ui/MainWindow.h"
#include "ui/Picture.h"
#include "ui/SessionSignals.h"
#include "ui/TimerApplication.h"
#include "voice/SoundChannel.h"

#include <QFontDatabase>

#include <future>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace ui {

bool silenceWorkers()
{
    // Every clip under way returns at once, so the workers end within
    // milliseconds; the bound is for a worker stuck elsewhere.
    voice::SoundChannel::instance().shutdown();
    return base::WorkerThread::waitForAll(std::chrono::milliseconds(1000));
}

int runTimer(int argc, char** argv)
{
    // The program has no options, and Qt's own (-platform, -stylesheet,
    // -reverse ...) are not offered to the user either.
    char fallbackName[] = "vantoli-timer";
    char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    // Work that needs neither the display nor the application object is done
    // on a second core while Qt connects to both.
    const auto prepared = TimerApplication::prepareFonts(decodeFramePictures);
    joinAccessibilityBus();
    TimerApplication app(qtArgc, qtArgv);
    // The system's fonts are listed on the second core while the window's
    // first parts are made (the database is shared, and safe on any thread).
    const auto fontsListed = std::async(std::launch::async, [] { QFontDatabase::families(); });
#ifdef Q_OS_WIN
    // Held while any copy runs: the installer and the uninstaller look for
    // it and ask for the timer to be closed first (the same name there).
    const HANDLE running = ::CreateMutexW(nullptr, FALSE, L"VantoliTimerRunning");
#endif
    installAccessibility();
    MainWindow* window = nullptr;
    // A logout or kill ends the run as a close does, but opens no page.
    SessionSignals sessionEnd([&window] {
        // Speech stops first: the session may end the process right after.
        voice::SoundChannel::instance().shutdown();
        if (window != nullptr)
            window->endSession();
    });
    try {
        window = new MainWindow;
        SkinnedFrame::setApplicationMainWindow(window);
        window->show();
        app.exec();
    } catch (...) {
        reportException(std::current_exception());
    }
    // A worker still speaking after a second is stuck somewhere: the process
    // ends around it, and the window with the process.
    if (silenceWorkers()) {
        SkinnedFrame::setApplicationMainWindow(nullptr);
        delete window;
        window = nullptr;
    }
#ifdef Q_OS_WIN
    if (running != nullptr)
        ::CloseHandle(running);
#endif
    return 0;
}

} // namespace ui
