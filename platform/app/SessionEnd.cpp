#include "SessionEnd.h"

#include "Application.h"

#include <QAbstractNativeEventFilter>
#include <QSessionManager>

#ifdef _WIN32
#include <windows.h>
#else
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace siloma {

#ifdef _WIN32

namespace {

// Windows ends a session in two messages to every top-level window. The first
// lets the program end in order; at the second the program must have written what
// it keeps before it returns, since the system may end the process right after.
class EndSessionFilter final : public QAbstractNativeEventFilter {
public:
    explicit EndSessionFilter(Application& application) : application_(application) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_QUERYENDSESSION) {
            application_.EndSession();
            *result = TRUE;
            return true;
        }
        if (msg->message == WM_ENDSESSION && msg->wParam != 0) {
            application_.EndSession();
            application_.SaveBeforeSessionEnds();
            *result = 0;
            return true;
        }
        return false;
    }

private:
    Application& application_;
};

} // namespace

struct SessionEnd::Watchers {
    explicit Watchers(Application& application) : filter(application) {}
    EndSessionFilter filter;
};

SessionEnd::SessionEnd(Application& application) : watchers_(std::make_unique<Watchers>(application))
{
    application.installNativeEventFilter(&watchers_->filter);
    followSessionManager(application);
}

#else

namespace {

// The pipe that the signal handler writes to; made once, kept for the process.
int signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up: losing this one loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

bool catchTerminationSignal()
{
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0;
}

} // namespace

struct SessionEnd::Watchers {
    std::unique_ptr<QSocketNotifier> signalNotifier;
};

SessionEnd::SessionEnd(Application& application) : watchers_(std::make_unique<Watchers>())
{
    if (catchTerminationSignal()) {
        watchers_->signalNotifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        connect(watchers_->signalNotifier.get(), &QSocketNotifier::activated, this, [&application] {
            char bytes[64];
            while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
            }
            application.EndSession();
        });
    }
    followSessionManager(application);
}

#endif

SessionEnd::~SessionEnd() = default;

void SessionEnd::followSessionManager(Application& application)
{
#if QT_CONFIG(sessionmanager)
    // The session manager asks each program to save before the session ends; this
    // program saves by ending.
    connect(&application, &QGuiApplication::commitDataRequest, this,
            [&application](QSessionManager&) { application.EndSession(); });
#else
    Q_UNUSED(application);
#endif
}

} // namespace siloma
