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
// asks whether the session may end: the program writes what changed and says yes,
// since the system may end the process once every program has answered. The
// second says whether the session ends after all: if it does, the program ends
// in order, and has written what changed before it returns; if not, it runs on.
// Each message comes once for each top-level window: what was written is not
// written again.
class EndSessionFilter final : public QAbstractNativeEventFilter {
public:
    explicit EndSessionFilter(Application& application) : application_(application) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_QUERYENDSESSION) {
            application_.SessionMayEnd();
            *result = TRUE;
            return true;
        }
        if (msg->message == WM_ENDSESSION) {
            if (msg->wParam != FALSE) {
                application_.EndSession();
                application_.SaveBeforeSessionEnds();
            } else {
                application_.SessionContinues();
            }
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

// SIGTERM (logout, shutdown), SIGHUP (the terminal closed), SIGINT (Ctrl+C) and
// SIGQUIT (Ctrl+\) end the program as "Выход" does. Of the last three, one that
// the program was started with ignored stays ignored: nohup, or a shell that
// keeps Ctrl+C away from a program it started in the background, asked for that.
constexpr int alwaysCaught[] = {SIGTERM};
constexpr int caughtUnlessIgnored[] = {SIGHUP, SIGINT, SIGQUIT};

// A signal that cannot be caught keeps its own action (the program ends without writing).
void catchSignal(int signalNumber, bool unlessIgnored)
{
    struct sigaction previous {};
    if (unlessIgnored && ::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

// Whether the pipe is there, and with it the signals caught.
bool catchTerminationSignals()
{
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    for (const int signalNumber : alwaysCaught)
        catchSignal(signalNumber, false);
    for (const int signalNumber : caughtUnlessIgnored)
        catchSignal(signalNumber, true);
    return true;
}

} // namespace

struct SessionEnd::Watchers {
    std::unique_ptr<QSocketNotifier> signalNotifier;
};

SessionEnd::SessionEnd(Application& application) : watchers_(std::make_unique<Watchers>())
{
    if (catchTerminationSignals()) {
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
    // The session manager asks each program to save, at a checkpoint as before the
    // session ends, and Qt does not say which: the program saves and runs on. At
    // the session's end the manager's word to die follows (Application::event).
    connect(&application, &QGuiApplication::commitDataRequest, this,
            [&application](QSessionManager&) { application.CheckpointSession(); });
#else
    Q_UNUSED(application);
#endif
}

} // namespace siloma
