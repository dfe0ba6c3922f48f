#pragma once
// The end of the desktop session ends the program as "Выход" does: SIGTERM (sent
// at logout and shutdown) and the session manager's request to save on POSIX
// systems, WM_QUERYENDSESSION and WM_ENDSESSION on Windows. Nothing is written
// from a signal handler: the handler only wakes the event loop through a pipe, and
// the program then ends in its orderly way, writing what "Выход" writes. Further
// signals while it ends do nothing.

#include <QObject>

#include <memory>

namespace siloma {

class Application;

class SessionEnd : public QObject {
    Q_OBJECT

public:
    // Watches for the session's end for application from now until it is destroyed
    // (SIGTERM stays caught after that: the program is ending anyway).
    explicit SessionEnd(Application& application);
    ~SessionEnd() override;

private:
    void followSessionManager(Application& application);

    struct Watchers;
    std::unique_ptr<Watchers> watchers_;
};

} // namespace siloma
