#pragma once
// The whole density, in device pixels per inch, of the screen a window test runs
// on, as its CMake block states it for that screen (dpi times the window system's
// ratio times QT_SCALE_FACTOR): what the program must arrive at, given to the test
// from outside so that the expected layout is never chosen by the code it checks.

#include <cstdlib>
#include <string>

namespace siloma::test {

// 0 when the test was started without SILOMA_TEST_SCREEN_DENSITY.
inline int statedScreenDensity()
{
    const char* value = std::getenv("SILOMA_TEST_SCREEN_DENSITY");
    if (value == nullptr)
        return 0;
    try {
        return std::stoi(value);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace siloma::test
