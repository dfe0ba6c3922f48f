#pragma once
// The end of the desktop session ends the program as "Выход" does: SIGTERM (sent
// at logout and shutdown), SIGHUP, SIGINT and SIGQUIT (each unless the program
// was started with it ignored) and the session manager's word to die on POSIX
// systems, WM_ENDSESSION on Windows. The session manager's request to save (a
// checkpoint, or the first step of a logout: Qt does not tell them apart) and
// Windows' WM_QUERYENDSESSION save what changed and leave the program running.
// Nothing is written from a signal handler: the handler only wakes the event loop
// through a pipe, and the program then ends in its orderly way, writing what
// "Выход" writes. Further signals while it ends do nothing. While the session
// ends no box waits for the learner (see Application::EndSession).

#include <QObject>

#include <memory>

namespace siloma {

class Application;

class SessionEnd : public QObject {
    Q_OBJECT

public:
    // Watches for the session's end for application from now until it is destroyed
    // (the signals stay caught after that: the program is ending anyway).
    explicit SessionEnd(Application& application);
    ~SessionEnd() override;

private:
    void followSessionManager(Application& application);

    struct Watchers;
    std::unique_ptr<Watchers> watchers_;
};

} // namespace siloma
