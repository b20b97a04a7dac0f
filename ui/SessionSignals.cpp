/*
 * Turns the end of the session into one call of the given callback. On Unix, the signal handler
 * only writes a byte into a socket pair, and a socket notifier reads it on the event loop's thread
 * and runs the callback there. On Windows, a native event filter watches for a confirmed
 * WM_ENDSESSION and runs the callback once. On other platforms nothing is watched.
 */
#include "ui/SessionSignals.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ui {

// Unix needs no native filter; the empty type only lets the unique_ptr member be destroyed.
class SessionSignals::EndFilter {};

namespace {

// File-scope because a C signal handler is given no object; this is why only one instance may
// exist at a time.
int pipeFds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onSessionSignal(int)
{
    // errno is saved and put back because the handler can interrupt any code, and write() may
    // change errno.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const auto written = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

} // namespace

SessionSignals::SessionSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal))
{
    // On failure no notifier is made and no handler is installed, so these signals keep their
    // default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeFds) != 0)
        return;
    ::fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    // One read drains up to 16 bytes, so several signals close together may lead to a single
    // callback.
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        [[maybe_unused]] const auto n = ::read(pipeFds[0], bytes, sizeof bytes);
        if (onSignal_)
            onSignal_();
    });
    struct sigaction action {};
    action.sa_handler = &onSessionSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int sig : kSignals)
        ::sigaction(sig, &action, nullptr);
}

SessionSignals::~SessionSignals()
{
    // The default handlers come back before the descriptors close, so no late signal writes to a
    // closed descriptor.
    for (int sig : kSignals)
        std::signal(sig, SIG_DFL);
    delete notifier_;
    for (int& fd : pipeFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace ui

#elif defined(Q_OS_WIN)
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

namespace ui {


// The session's end as Windows tells it, before Qt takes it (Qt quits by
// closing every window, which is a user's close to the window).
class SessionSignals::EndFilter : public QAbstractNativeEventFilter {
public:
    explicit EndFilter(SessionSignals& owner) : owner_(owner) {}
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
    {
        const MSG* msg = static_cast<const MSG*>(message);
        // Sent to every top-level window: acted on once. A session end that
        // was called off (wParam FALSE) changes nothing.
        if (msg->message == WM_ENDSESSION && msg->wParam != FALSE && !ended_) {
            ended_ = true;
            if (owner_.onSignal_)
                owner_.onSignal_();
        }
        // False lets Qt go on to handle the message as usual.
        return false;
    }

private:
    SessionSignals& owner_;
    bool ended_ = false;
};

SessionSignals::SessionSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)), filter_(std::make_unique<EndFilter>(*this))
{
    // An application object must already exist when an instance is made.
    QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

SessionSignals::~SessionSignals()
{
    // The application object may already be gone when this is destroyed.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(filter_.get());
}

} // namespace ui

#else

namespace ui {

class SessionSignals::EndFilter {};

SessionSignals::SessionSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal))
{
}

SessionSignals::~SessionSignals() = default;

} // namespace ui

#endif
