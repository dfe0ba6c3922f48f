#pragma once
// The application object: the program's title, the forms it owns, the message
// loop and its end. The program ends only through Terminate(); what happens
// after the loop (every window hidden, then the forms destroyed, newest first)
// is Run()'s last step, so the forms' destruction handlers run before anything
// that the caller destroys after Run().

#include <QApplication>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QEventLoop;
class QWidget;

namespace siloma {

class SessionEnd;

class Application : public QApplication {
    Q_OBJECT

public:
    // Qt gets the program's name only: the program reads no command line. Windows
    // are not ended by closing the last one; the Tahoma font is made available;
    // in the Windows build, the program file's icon is every window's icon.
    // The windows scale themselves for the screen's density: Qt's own scaling
    // is taken over first (see DisplayScaling.h).
    explicit Application(char* programName);
    ~Application() override;

    // The running application object, or nullptr when there is none (or it is a
    // plain QApplication).
    static Application* instance();

    // The title: caption of every message box and the application's display name.
    void setTitle(const QString& title);
    QString title() const;

    // Builds a form (its constructor runs its creation step) and keeps it until
    // the end of Run(). The first form created is the main form.
    template <class Form, class... Args>
    Form& CreateForm(Args&&... args)
    {
        auto form = std::make_unique<Form>(std::forward<Args>(args)...);
        Form& created = *form;
        forms_.push_back(std::move(form));
        return created;
    }

    QWidget* mainForm() const;

    // Shows the main form and dispatches events until Terminate(); then hides
    // every window and destroys the forms, newest first. Returns at once to that
    // last step when Terminate() came first.
    void Run();

    // Asks the message loop to end; the current handler finishes first. There is
    // no way back: a later Run() does not start the loop.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The desktop session is ending (a signal, the session manager's word that the
    // program is to die, Windows' WM_ENDSESSION): the program ends as after
    // "Выход", and a modal window (whose own loop would keep the program running)
    // is closed first. From now on no box waits for the learner: a failure to
    // write goes to the system's log (setReportingWithoutBoxes). Once the program
    // is ending, further calls do nothing, so a second signal never cuts short
    // what the end writes.
    void EndSession();
    // The session manager asks the program to save and may end the session next,
    // or may not (a checkpoint): the forms write what changed now, without a box,
    // and the program runs on. The session's end, if it comes, comes as
    // EndSession().
    void CheckpointSession();
    // Windows asks whether the session may end (WM_QUERYENDSESSION): the forms
    // write what changed now, and boxes stay held until the answer comes, as
    // SessionContinues() or EndSession().
    void SessionMayEnd();
    // The end of the session was called off (WM_ENDSESSION with FALSE): the
    // program runs on and shows its boxes again (unless EndSession() came first).
    void SessionContinues();
    // The system may end the process as soon as this returns: the forms are asked
    // to write now what changed since they last wrote (saveBeforeSessionEnds).
    // Nothing is asked while the forms are being destroyed (their destruction
    // writes) or while an earlier request has not returned.
    void SaveBeforeSessionEnds();

    // The session manager's word to die (XSMP's Die) reaches the program as
    // QEvent::Quit: it is EndSession(), not Qt's own quitting, which would make
    // every later modal loop return at once.
    bool event(QEvent* event) override;

signals:
    // Emitted by each call of Terminate().
    void terminateRequested();
    // The forms write what changed since they last wrote; see SaveBeforeSessionEnds().
    void saveBeforeSessionEnds();

private:
    void hideAllWindows();
    void destroyForms();

    std::vector<std::unique_ptr<QWidget>> forms_;
    QEventLoop* loop_ = nullptr;
    bool terminated_ = false;
    bool endedBySession_ = false; // by EndSession(), not by "Выход"
    bool destroyingForms_ = false;
    bool saving_ = false;
    std::unique_ptr<SessionEnd> sessionEnd_;
};

} // namespace siloma
