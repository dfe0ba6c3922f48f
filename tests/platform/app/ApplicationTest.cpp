// The application object: its title, the loop that only Terminate() ends, and
// the end of Run(): every window hidden, then the forms destroyed, newest first.
// Each test makes its own application object, since Terminate() is final.

#include "Application.h"
#include "ErrorDisplay.h"
#include "ModalBoxRecorder.h"

#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

char programName[] = "application_tests";

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override { app = std::make_unique<siloma::Application>(programName); }
    void TearDown() override { app.reset(); }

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
        log_.push_back(name_ + (isVisible() ? " destroyed shown" : " destroyed hidden"));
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
    app->CreateForm<ProbeForm>(log, "second").show();
    EXPECT_EQ(app->mainForm(), &main);

    QTimer::singleShot(0, [&] {
        log.push_back(main.isVisible() ? "main shown in loop" : "main hidden in loop");
        app->Terminate();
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
    QTimer::singleShot(30, [&] { log.push_back(main.isVisible() ? "loop runs, shown" : "loop runs, closed"); });
    QTimer::singleShot(60, [&] { app->Terminate(); });
    app->Run();
    EXPECT_EQ(log, (std::vector<std::string>{"loop runs, closed", "main destroyed hidden"}));
}

TEST_F(ApplicationTest, TerminateBeforeRunEndsAtOnceWithoutShowingTheMainForm)
{
    auto& main = app->CreateForm<ProbeForm>(log, "main");
    bool shownInLoop = false;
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

} // namespace
