// The start-up trace points: with a hook present (as the start-up benchmark's
// probe provides one), each step of start-up reports its end once, in the order
// start-up runs them. This test program defines the hook itself.

#include "Application.h"
#include "InTemporaryFolder.h"
#include "MainForm.h"
#include "RusSyllables.h"
#include "TestSources.h"

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string>& marks()
{
    static std::vector<std::string> recorded;
    return recorded;
}

// Everything marked since the last call.
std::vector<std::string> takeMarks()
{
    return std::exchange(marks(), {});
}

} // namespace

extern "C" void siloma_startup_mark(const char* phase)
{
    marks().emplace_back(phase);
}

namespace {

using Marks = std::vector<std::string>;

// The test program's main made the application object before any test ran.
TEST(StartupTrace, TheApplicationObjectMarksQtAndThenItsFont)
{
    EXPECT_EQ(takeMarks(), (Marks{"QApplication", "Tahoma font"}));
}

TEST(StartupTrace, TheMainWindowMarksEachStepOfItsCreationInOrder)
{
    const siloma::test::InTemporaryFolder folder; // the window's settings file goes here
    ASSERT_TRUE(folder.entered());
    takeMarks();
    {
        siloma::test::ScriptedSource source = siloma::test::alwaysFirst();
        siloma::ShuffledOrders orders(source);
        TMainFormWnd window(orders);
        EXPECT_EQ(takeMarks(),
                  (Marks{"screen-reader notice", "main window layout", "main window density", "settings read",
                         "controls set", "hiragana table window", "katakana table window"}));
    }
    EXPECT_EQ(takeMarks(), Marks{}) << "destroying the window marks nothing";
}

// Last: Run() ends the application object's forms for good.
TEST(StartupTrace, RunMarksTheMainWindowShownOnce)
{
    auto* application = siloma::Application::instance();
    ASSERT_NE(application, nullptr);
    application->CreateForm<QWidget>();
    takeMarks();
    QTimer::singleShot(0, application, [application] { application->Terminate(); });
    application->Run();
    EXPECT_EQ(takeMarks(), Marks{"main window shown"});
}

} // namespace
