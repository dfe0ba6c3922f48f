#pragma once
// The two clocks the session reads: the calendar, for when an answer was given,
// and a steady clock, for how long the learner took. Tests give a clock of their
// own that they move by hand.

#include <cstdint>

namespace siloma {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since 1970-01-01 UTC.
    virtual std::int64_t wallMs() const = 0;
    // Milliseconds on a clock that never goes back.
    virtual std::int64_t steadyMs() const = 0;
};

// The system's clocks.
Clock& systemClock();

} // namespace siloma
