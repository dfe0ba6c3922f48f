// GoogleTest main for the tests that need the program's application object:
// one siloma::Application, titled "Siloma", for the whole run. Qt sees no
// command-line arguments; GoogleTest takes its own.

#include "Application.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as the build does, without a display) needs no window system.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    siloma::Application application(argv[0]);
    application.setTitle(QStringLiteral("Siloma"));
    return RUN_ALL_TESTS();
}
