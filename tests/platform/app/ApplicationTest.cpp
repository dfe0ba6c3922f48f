// The application object: its title, the loop that only Terminate() ends, and
// the end of Run(): every window hidden, then the forms destroyed, newest first;
// the end of the desktop session: what ends the program, what only saves, and
// that no box waits for the learner meanwhile.
// Each test makes its own application object, since Terminate() is final.

#include "Application.h"
#include "ErrorDisplay.h"
#include "ModalBoxRecorder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Takes an application object through its life from inside its own loop. Run() blocks, so the
// tests queue timers before calling it, and those callbacks look at the forms or call Terminate().
// The forms, created through the application, write to the fixture's log as they die, which puts
// loop events and destruction in one ordered list. References to forms are dead once Run() has
// returned, so the later checks use only the log and the application.
char programName[] = "application_tests";

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<siloma::Application>(programName);
        app->setTitle(QStringLiteral("Siloma"));
        // Held boxes are the process's state: each test starts as the program does.
        siloma::setReportingWithoutBoxes(false);
        QObject::connect(app.get(), &siloma::Application::saveBeforeSessionEnds, [this] {
            log.push_back(siloma::reportingWithoutBoxes() ? "saved, boxes held" : "saved, boxes shown");
        });
    }
    void TearDown() override
    {
        app.reset();
        siloma::setReportingWithoutBoxes(false);
    }

    std::unique_ptr<siloma::Application> app;
    std::vector<std::string> log;
};

// A form that logs its destruction and whether it was still shown then.
class ProbeForm : public QWidget {
public:
    ProbeForm(std::vector<std::string>& log, std::string name, bool failOnDestroy = false)
        : log_(log), name_(std::move(name)), failOnDestroy_(failOnDestroy)
    {
    }
    ~ProbeForm() override
    {
        // The QWidget part is still whole in this destructor, so isVisible() gives the state that
        // Run() left.
        log_.push_back(name_ + (isVisible() ? " destroyed shown" : " destroyed hidden"));
        // Destructors are noexcept by default: without guard() the exception would end the process
        // instead of showing a box.
        if (failOnDestroy_)
            siloma::guard([] { throw std::runtime_error("Unable to write to ./siloma.ini"); });
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
    bool failOnDestroy_;
};

TEST_F(ApplicationTest, TheTitleIsTheDisplayNameThatCaptionsMessageBoxes)
{
    app->setTitle(QStringLiteral("Siloma"));
    EXPECT_EQ(app->title(), QStringLiteral("Siloma"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Siloma"));
    EXPECT_EQ(siloma::Application::instance(), app.get());
}

TEST_F(ApplicationTest, RunShowsTheMainFormUntilTerminateThenHidesAllAndDestroysNewestFirst)
{
    auto& main = app->CreateForm<ProbeForm>(log, "main");
    // Shown by hand, as Run() shows only the main form, the first one created. Otherwise
    // "destroyed hidden" would prove nothing for this form.
    app->CreateForm<ProbeForm>(log, "second").show();
    EXPECT_EQ(app->mainForm(), &main);

    QTimer::singleShot(0, [&] {
        log.push_back(main.isVisible() ? "main shown in loop" : "main hidden in loop");
        app->Terminate();
        // Logged after Terminate(), which shows that the call returns and the running handler
        // finishes before the loop ends.
        log.push_back("handler finished");
    });
    app->Run();

    EXPECT_TRUE(app->Terminated());
    EXPECT_EQ(log, (std::vector<std::string>{"main shown in loop", "handler finished", "second destroyed hidden",
                                             "main destroyed hidden"}));
    EXPECT_EQ(app->mainForm(), nullptr);
}

TEST_F(ApplicationTest, ClosingTheLastWindowDoesNotEndTheLoop)
{
    auto& main = app->CreateForm<ProbeForm>(log, "main");
    QTimer::singleShot(0, [&] { main.close(); });
    // Falls between the close at 0 ms and Terminate() at 60 ms. Had the close ended the loop, this
    // entry would be absent from the log.
    QTimer::singleShot(30, [&] { log.push_back(main.isVisible() ? "loop runs, shown" : "loop runs, closed"); });
    QTimer::singleShot(60, [&] { app->Terminate(); });
    app->Run();
    EXPECT_EQ(log, (std::vector<std::string>{"loop runs, closed", "main destroyed hidden"}));
}

TEST_F(ApplicationTest, TerminateBeforeRunEndsAtOnceWithoutShowingTheMainForm)
{
    auto& main = app->CreateForm<ProbeForm>(log, "main");
    bool shownInLoop = false;
    // The flag stays false whether this timer never fires or fires with the form hidden; both
    // satisfy the test.
    QTimer::singleShot(0, [&] { shownInLoop = main.isVisible(); });
    app->Terminate();
    app->Run();
    EXPECT_FALSE(shownInLoop);
    EXPECT_EQ(log, std::vector<std::string>{"main destroyed hidden"});
}

TEST_F(ApplicationTest, AnErrorBoxWhileTheFormsAreDestroyedIsShownUntilClosed)
{
    app->setTitle(QStringLiteral("Siloma"));
    app->CreateForm<ProbeForm>(log, "main", true);
    // Must exist before Run(), since the box comes up inside it, after the loop has ended and the
    // form is being destroyed.
    siloma::test::ModalBoxRecorder recorder;
    QTimer::singleShot(0, [&] { app->Terminate(); });
    app->Run();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].title, QStringLiteral("Siloma"));
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("Unable to write to ./siloma.ini."));
}

// Qt's own buttons speak Russian: the question "Итоги" asks before "Сбросить".
// Qt's Russian words keep "OK" as it is, so the error box is as it was.
TEST_F(ApplicationTest, QtsOwnButtonsAreRussian)
{
    siloma::test::ModalBoxRecorder recorder;
    QMessageBox::question(nullptr, QStringLiteral("Итоги"), QStringLiteral("Сбросить?"),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    siloma::showErrorBox(QStringLiteral("Unable to write to ./siloma.ini"));
    ASSERT_EQ(recorder.boxes.size(), 2u);
    QStringList question = recorder.boxes[0].buttons; // in the order of the desktop's layout
    question.sort();
    EXPECT_EQ(question, (QStringList{QStringLiteral("&Да"), QStringLiteral("&Нет"), QStringLiteral("Отмена")}));
    EXPECT_EQ(recorder.boxes[1].buttons, QStringList{QStringLiteral("OK")});
}

// What ends the program and what only saves: each row is what the session's end
// does, then whether the program ended, whether the forms were asked to save
// (and whether boxes were held then), and whether boxes are held afterwards.
struct SessionEndCase {
    const char* name;
    void (*act)(siloma::Application&);
    bool ended;
    std::vector<std::string> saves;
    bool boxesHeldAfter;
};

TEST_F(ApplicationTest, WhatTheSessionsEndDoes)
{
    // clang-format off
    const SessionEndCase cases[] = {
        {"the session manager's save request: a checkpoint",
         [](siloma::Application& a) { a.CheckpointSession(); },
         false, {"saved, boxes held"}, false},
        {"the session manager's word to die",
         [](siloma::Application& a) { QEvent quit(QEvent::Quit); QCoreApplication::sendEvent(&a, &quit); },
         true, {}, true},
        {"WM_QUERYENDSESSION",
         [](siloma::Application& a) { a.SessionMayEnd(); },
         false, {"saved, boxes held"}, true},
        {"WM_QUERYENDSESSION, then WM_ENDSESSION with FALSE",
         [](siloma::Application& a) { a.SessionMayEnd(); a.SessionContinues(); },
         false, {"saved, boxes held"}, false},
        {"WM_QUERYENDSESSION, then WM_ENDSESSION with TRUE",
         [](siloma::Application& a) { a.SessionMayEnd(); a.EndSession(); a.SaveBeforeSessionEnds(); },
         true, {"saved, boxes held", "saved, boxes held"}, true},
        {"Выход, then WM_QUERYENDSESSION and WM_ENDSESSION with FALSE",
         [](siloma::Application& a) { a.Terminate(); a.SessionMayEnd(); a.SessionContinues(); },
         true, {"saved, boxes held"}, false},
        {"the session's end, then WM_ENDSESSION with FALSE",
         [](siloma::Application& a) { a.EndSession(); a.SessionContinues(); },
         true, {}, true},
        {"SIGTERM",  [](siloma::Application&) { std::raise(SIGTERM); }, true, {}, true},
        {"SIGHUP",   [](siloma::Application&) { std::raise(SIGHUP); },  true, {}, true},
        {"SIGINT",   [](siloma::Application&) { std::raise(SIGINT); },  true, {}, true},
        {"SIGQUIT",  [](siloma::Application&) { std::raise(SIGQUIT); }, true, {}, true},
    };
    // clang-format on
    for (const SessionEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        log.clear();
        app->CreateForm<ProbeForm>(log, "main");
        QTimer::singleShot(0, [&] { c.act(*app); });
        // A program that runs on is ended after a while, as by "Выход".
        QTimer::singleShot(300, [&] {
            if (!app->Terminated()) {
                log.push_back("ran on");
                app->Terminate();
            }
        });
        app->Run();
        std::vector<std::string> expected = c.saves;
        if (!c.ended)
            expected.push_back("ran on");
        expected.push_back("main destroyed hidden");
        EXPECT_EQ(log, expected);
        // Ended through Terminate(), not by a loop made to return.
        EXPECT_TRUE(app->Terminated());
        EXPECT_EQ(siloma::reportingWithoutBoxes(), c.boxesHeldAfter);
    }
}

// At the session's end a failure to write shows no box: its text goes to standard
// error (and the system's log), and the end goes on. A normal end keeps the box
// (AnErrorBoxWhileTheFormsAreDestroyedIsShownUntilClosed).
TEST_F(ApplicationTest, AnErrorAtTheSessionsEndShowsNoBoxAndGoesToStandardError)
{
    app->CreateForm<ProbeForm>(log, "main", true);
    siloma::test::ModalBoxRecorder recorder;
    QTimer::singleShot(0, [&] { app->EndSession(); });
    testing::internal::CaptureStderr();
    app->Run();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(err, "siloma: Unable to write to ./siloma.ini.\n");
    EXPECT_EQ(log, std::vector<std::string>{"main destroyed hidden"});
}

// A checkpoint's failure to write shows no box either; the boxes come back once
// the save is over.
TEST_F(ApplicationTest, ACheckpointHoldsBoxesOnlyWhileItSaves)
{
    app->CreateForm<ProbeForm>(log, "main");
    QObject::connect(app.get(), &siloma::Application::saveBeforeSessionEnds,
                     [] { siloma::guard([] { throw std::runtime_error("Unable to write to ./siloma.ini"); }); });
    siloma::test::ModalBoxRecorder recorder;
    std::string err;
    QTimer::singleShot(0, [&] {
        testing::internal::CaptureStderr();
        app->CheckpointSession();
        err = testing::internal::GetCapturedStderr();
        log.push_back(recorder.boxes.empty() ? "no box at the checkpoint" : "a box at the checkpoint");
        siloma::showErrorBox(QStringLiteral("Unable to write to ./siloma.ini"));
        app->Terminate();
    });
    app->Run();
    EXPECT_EQ(err, "siloma: Unable to write to ./siloma.ini.\n");
    EXPECT_EQ(log, (std::vector<std::string>{"saved, boxes held", "no box at the checkpoint", "main destroyed hidden"}));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("Unable to write to ./siloma.ini."));
}

// A save is never asked again from within one (a message that comes while it
// runs), nor while the forms are destroyed, which write what they keep.
class SavingForm : public QWidget {
public:
    SavingForm(siloma::Application& app, std::vector<std::string>& log) : app_(app), log_(log) {}
    ~SavingForm() override
    {
        log_.push_back("destroyed");
        app_.SaveBeforeSessionEnds();
    }

private:
    siloma::Application& app_;
    std::vector<std::string>& log_;
};

TEST_F(ApplicationTest, NoSaveIsAskedFromWithinOneNorWhileTheFormsAreDestroyed)
{
    app->CreateForm<SavingForm>(*app, log);
    int depth = 0;
    QObject::connect(app.get(), &siloma::Application::saveBeforeSessionEnds, [&] {
        if (++depth == 1)
            app->SaveBeforeSessionEnds();
        --depth;
    });
    QTimer::singleShot(0, [&] {
        app->SaveBeforeSessionEnds();
        app->SaveBeforeSessionEnds();
        app->Terminate();
    });
    app->Run();
    EXPECT_EQ(log, (std::vector<std::string>{"saved, boxes shown", "saved, boxes shown", "destroyed"}));
}

// Once the program ends, a second signal (or request) changes nothing: an
// error box of the end stays until closed.
TEST_F(ApplicationTest, ASecondSignalWhileTheProgramEndsChangesNothing)
{
    app->CreateForm<ProbeForm>(log, "main");
    bool boxClosedBySignal = false;
    QTimer::singleShot(0, [&] {
        app->Terminate(); // "Выход"
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            std::raise(SIGHUP);
            QTimer::singleShot(50, [&, box] {
                boxClosedBySignal = QApplication::activeModalWidget() != box || !box->isVisible();
                box->close();
            });
        });
        siloma::showErrorBox(QStringLiteral("Unable to write to ./siloma.ini"));
    });
    app->Run();
    EXPECT_FALSE(boxClosedBySignal);
    EXPECT_FALSE(siloma::reportingWithoutBoxes());
}

} // namespace
