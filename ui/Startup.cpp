#include "Startup.h"

#include "AccessibilityEvents.h"
#include "ErrorReport.h"
#include "Picture.h"
#include "SessionSignals.h"
#include "SoundChannel.h"
#include "TForm1.h"
#include "TimerApplication.h"
#include "WorkerThread.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

TNeoForm* NeoForm = nullptr;

bool silenceWorkers()
{
    // Every clip under way returns at once, so the workers end within
    // milliseconds; the bound is for a worker stuck elsewhere.
    voice::SoundChannel::instance().shutdown();
    return WorkerThread::waitForAll(std::chrono::milliseconds(1000));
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
#ifdef Q_OS_WIN
    // Held while any copy runs: the installer and the uninstaller look for
    // it and ask for the timer to be closed first (the same name there).
    const HANDLE running = ::CreateMutexW(nullptr, FALSE, L"VantoliTimerRunning");
#endif
    // A logout or kill ends the run as a close does, but opens no page.
    SessionSignals sessionEnd([] {
        // Speech stops first: the session may end the process right after.
        voice::SoundChannel::instance().shutdown();
        if (Form1 != nullptr)
            Form1->endSession();
    });
    try {
        Form1 = new TForm1;
        TNeoForm::setApplicationMainWindow(Form1);
        TMyThread::speaker = Form1;
        NeoForm = new TNeoForm;
        Form1->show();
        app.exec();
    } catch (...) {
        reportException(std::current_exception());
    }
    // Windows go only when no worker can reach them any more; otherwise they
    // are left to the end of the process.
    if (silenceWorkers()) {
        TMyThread::speaker = nullptr;
        TNeoForm::setApplicationMainWindow(nullptr);
        delete NeoForm;
        delete Form1;
        NeoForm = nullptr;
        Form1 = nullptr;
    }
#ifdef Q_OS_WIN
    if (running != nullptr)
        ::CloseHandle(running);
#endif
    return 0;
}
