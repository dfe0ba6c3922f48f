/*
 * Reads the standard calendar and steady clocks as whole milliseconds and hands them out through
 * one shared Clock object.
 */
#include "Clock.h"

#include <chrono>

namespace siloma {

namespace {

class SystemClock final : public Clock {
public:
    std::int64_t wallMs() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    std::int64_t steadyMs() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace

Clock& systemClock()
{
    // Made on the first call and kept, so the returned reference stays valid.
    static SystemClock clock;
    return clock;
}

} // namespace siloma
