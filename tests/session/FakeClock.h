#pragma once
// A clock the test moves by hand.

#include "Clock.h"

#include <cstdint>

namespace siloma::test {

class FakeClock final : public Clock {
public:
    // 2027-01-05 12:00 UTC and a steady clock at 0.
    std::int64_t wall = 1'799'150'400'000;
    std::int64_t steady = 0;

    void advance(std::int64_t ms)
    {
        wall += ms;
        steady += ms;
    }
    std::int64_t wallMs() const override { return wall; }
    std::int64_t steadyMs() const override { return steady; }
};

} // namespace siloma::test
