// The tests on the Windows API: GoogleTest, or, started with "--child <role> ...",
// one part of a test in a process of its own.

#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide != nullptr && count >= 3 && std::wstring(wide[1]) == L"--child") {
        const std::string role = siloma::wintest::narrow(wide[2]);
        std::vector<std::string> arguments;
        for (int i = 3; i < count; ++i)
            arguments.push_back(siloma::wintest::narrow(wide[i]));
        ::LocalFree(wide);
        const auto found = siloma::wintest::childRoles().find(role);
        if (found == siloma::wintest::childRoles().end()) {
            std::fprintf(stderr, "no child role %s\n", role.c_str());
            return 2;
        }
        return found->second(arguments);
    }
    ::LocalFree(wide);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
