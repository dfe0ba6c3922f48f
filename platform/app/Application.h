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

    // The desktop session is ending: the program ends as after "Выход", and a
    // modal window (whose own loop would keep the program running) is closed
    // first. Once the program is ending, further calls do nothing, so a second
    // signal never cuts short what the end writes.
    void EndSession();
    // The system may end the process as soon as this returns (Windows, at the end
    // of a session): the forms are asked to write now what their destruction
    // writes (saveBeforeSessionEnds), once.
    void SaveBeforeSessionEnds();

signals:
    // Emitted by each call of Terminate().
    void terminateRequested();
    void saveBeforeSessionEnds();

private:
    void hideAllWindows();
    void destroyForms();

    std::vector<std::unique_ptr<QWidget>> forms_;
    QEventLoop* loop_ = nullptr;
    bool terminated_ = false;
    bool savedForSessionEnd_ = false;
    std::unique_ptr<SessionEnd> sessionEnd_;
};

} // namespace siloma
